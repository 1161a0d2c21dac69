// SPDX-License-Identifier: GPL-3.0-or-later
// A history file holds what peers sent. Whatever its bytes and the code
// page: the index read in two steps (as the window follows a growing file)
// equals the index read at once, and so does the index read backwards in
// small pieces (as the window reads it) for every line; every entry lies
// inside the file, and a search finds exactly the lines whose nick or text shows the searched
// text, so the quick look at the bytes never hides one.
#include "codepage.h"
#include "emoticons.h"
#include "historyfile.h"
#include "historyindex.h"
#include "shownpieces.h"

#include <QStringList>

#include <atomic>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  if (size < 3)
    return 0;
  static const TCodePage pages[] = {TCodePage(QStringLiteral("windows-1252")),
                                    TCodePage(QStringLiteral("windows-1251")),
                                    TCodePage(QStringLiteral("windows-1258")), TCodePage(QStringLiteral("UTF-8"))};
  static const TEmoticonStorage emoticons;
  const TCodePage &cp = pages[data[0] % 4];
  const qsizetype queryBytes = data[1] % 5;
  const QByteArrayView bytes(reinterpret_cast<const char *>(data) + 2, static_cast<qsizetype>(size) - 2);
  const QStringList marks{QStringLiteral("(private)")};

  THistoryIndex whole;
  whole.Rebuild(bytes);
  THistoryIndex grown;
  grown.Rebuild(bytes.first(bytes.size() / 2));
  if (grown.Extend(bytes) && grown.Count() != whole.Count())
    std::abort();
  // Read backwards in small pieces from the middle, grown forwards, then
  // backwards to the start: every line as the index read at once has it.
  const int64_t piece = 1 + data[1] / 5;
  THistoryIndex pieces;
  pieces.StartAtEnd(bytes.first(bytes.size() / 2));
  pieces.IndexOlder(bytes.first(bytes.size() / 2), piece);
  if (!pieces.Extend(bytes, piece))
    std::abort();
  while (pieces.IndexOlder(bytes, piece)) {
  }
  if (pieces.Count() != whole.Count())
    std::abort();
  for (qsizetype i = 0; i < whole.Count(); ++i) {
    if (pieces.EntryBytes(bytes, i) != whole.EntryBytes(bytes, i) || pieces.Continued(i) != whole.Continued(i) ||
        pieces.DateOf(i) != whole.DateOf(i))
      std::abort();
  }

  THistoryQuery query;
  query.Text = cp.Decode(bytes.first(std::min(queryBytes, bytes.size())));
  const std::atomic_bool cancel{false};
  // The conversation with a nick (the same text as a nick, private only):
  // what it shows lies in the file, in order.
  THistoryQuery conversation;
  conversation.Nick = query.Text;
  conversation.PrivateOnly = true;
  const THistoryResult talk = SearchHistory(whole, bytes, conversation, cp, marks, cancel);
  for (size_t i = 0; i < talk.Shown.size(); ++i) {
    if (talk.Shown[i] < 0 || talk.Shown[i] >= whole.Count() || (i > 0 && talk.Shown[i] <= talk.Shown[i - 1]))
      std::abort();
  }
  const THistoryResult result = SearchHistory(whole, bytes, query, cp, marks, cancel);
  std::vector<int32_t> expected;
  for (qsizetype i = 0; i < whole.Count(); ++i) {
    const QByteArrayView entry = whole.EntryBytes(bytes, i);
    if (entry.data() < bytes.data() || entry.data() + entry.size() > bytes.data() + bytes.size())
      std::abort();
    const THistoryLine line = ReadHistoryEntry(entry, whole.Continued(i), cp, marks);
    if (MatchesText(line, query.Text))
      expected.push_back(static_cast<int32_t>(i));
    qsizetype at = 0;
    for (const TShownPiece &piece : ShownPieces(emoticons, line.Text)) {
      if (piece.Position != at || piece.Length <= 0)
        std::abort();
      at += piece.Length;
    }
    if (at != line.Text.size())
      std::abort();
  }
  if (result.Matches != expected)
    std::abort();
  return 0;
}
