// SPDX-License-Identifier: GPL-3.0-or-later
#include "historyindex.h"

#include <QString>

#include <algorithm>
#include <cstring>

namespace {

constexpr qsizetype HeadBytes = 64;
// What a marker, a message and a time are read from: a line's head.
constexpr qsizetype LineHead = 48;

// A line's place in its piece and what is known of it by the piece alone.
constexpr uint32_t PlaceMask = 0x00FFFFFF;
constexpr uint32_t EndsInCr = 1u << 24;  // "\r\n"
constexpr uint32_t Continues = 1u << 25; // a further line of a message's text
constexpr uint32_t Leading = 1u << 26;   // before the piece's first message, marker or blank line: continues
                                         // where the line above the piece does
// A multi-line piece spans less than the place can hold.
constexpr int64_t MaxPieceBytes = PlaceMask / 2;

QByteArrayView HeadOf(QByteArrayView line) { return line.first(std::min(line.size(), LineHead)); }

} // namespace

// A stretch of whole lines, indexed by itself.
struct THistoryIndex::TPiece {
  int64_t Begin = 0, End = 0;  // End is after the last line's "\n"
  std::vector<uint32_t> Lines; // each line's start from Begin, and flags
  struct TSession {            // a day starts here
    uint32_t FirstLine = 0;
    bool Relative = false; // days after the day the piece begins in; else Date
    int32_t Days = 0;
    QDate Date;
  };
  std::vector<TSession> Sessions;
  // What flows out of the piece, where the piece decides it.
  bool DecidesMessageAbove = false, EndMessageAbove = false;
  bool HasMarker = false;
  QDate EndDate;    // with a marker
  int LeadDays = 0; // midnights without one
  bool DecidesSeconds = false;
  int EndSeconds = -1;
  int FirstSeconds = -1;                  // of the first message, where no marker comes before it
  uint32_t FirstSecondsLine = UINT32_MAX; // its line: a midnight at the piece's start counts from there
};

namespace {

std::shared_ptr<const THistoryIndex::TPiece> MakePiece(QByteArrayView bytes, int64_t begin, int64_t end) {
  auto piece = std::make_shared<THistoryIndex::TPiece>();
  piece->Begin = begin;
  piece->End = end;
  const char *data = bytes.data();
  bool decided = false, messageAbove = false;
  bool sawMarker = false, secondsDecided = false;
  int lastSeconds = -1, leadDays = 0, firstSeconds = -1;
  QDate lastDate;
  uint32_t number = 0;
  for (int64_t start = begin; start < end; ++number) {
    const auto *found = static_cast<const char *>(std::memchr(data + start, '\n', static_cast<size_t>(end - start)));
    const int64_t newline = found ? found - data : end - 1; // a piece ends with a line's end
    int64_t stop = newline;
    uint32_t flags = 0;
    if (stop > start && data[stop - 1] == '\r') {
      --stop;
      flags |= EndsInCr;
    }
    const QByteArrayView line(data + start, stop - start);
    if (line.isEmpty()) {
      decided = true;
      messageAbove = false;
    } else if (LooksLikeMarker(HeadOf(line))) {
      lastDate = MarkerDate(QString::fromLatin1(line.first(std::min<qsizetype>(line.size(), 40))));
      piece->Sessions.push_back({number, false, 0, lastDate});
      sawMarker = secondsDecided = decided = true;
      lastSeconds = -1;
      messageAbove = false;
    } else if (LooksLikeMessage(line)) {
      const int seconds = SecondsOfDay(HeadOf(line));
      if (seconds >= 0) {
        // Back by more than two hours: the next day (a clock put back is less).
        if (lastSeconds >= 0 && seconds < lastSeconds - 2 * 3600) {
          if (sawMarker) {
            lastDate = lastDate.isValid() ? lastDate.addDays(1) : QDate();
            piece->Sessions.push_back({number, false, 0, lastDate});
          } else {
            piece->Sessions.push_back({number, true, ++leadDays, {}});
          }
        } else if (!secondsDecided) {
          firstSeconds = seconds;
          piece->FirstSecondsLine = number;
          piece->Sessions.push_back({number, true, 0, {}}); // the day may change here
        }
        lastSeconds = seconds;
        secondsDecided = true;
      }
      decided = messageAbove = true;
    } else if (!decided) {
      flags |= Leading;
    } else if (messageAbove) {
      flags |= Continues;
    }
    piece->Lines.push_back(static_cast<uint32_t>(start - begin) | flags);
    start = newline + 1;
  }
  piece->DecidesMessageAbove = decided;
  piece->EndMessageAbove = messageAbove;
  piece->HasMarker = sawMarker;
  piece->EndDate = lastDate;
  piece->LeadDays = leadDays;
  piece->DecidesSeconds = secondsDecided;
  piece->EndSeconds = lastSeconds;
  piece->FirstSeconds = firstSeconds;
  return piece;
}

// After the last "\n" in [from, to) of `data`, or `from`.
int64_t AfterLastNewline(const char *data, int64_t from, int64_t to) {
  const void *found = to > from ? memrchr(data + from, '\n', static_cast<size_t>(to - from)) : nullptr;
  return found ? static_cast<const char *>(found) - data + 1 : from;
}

// Where the piece that ends at `end` begins: the first line that begins
// within maxBytes of the end, or where none does, the last line alone.
int64_t PieceStart(const char *data, int64_t end, int64_t maxBytes) {
  if (end - 1 <= maxBytes)
    return 0;
  const int64_t from = end - 1 - maxBytes;
  const void *found = std::memchr(data + from, '\n', static_cast<size_t>(end - 1 - from));
  return found ? static_cast<const char *>(found) - data + 1 : AfterLastNewline(data, 0, from);
}

int64_t Clamped(int64_t maxBytes) { return std::clamp<int64_t>(maxBytes, 1, MaxPieceBytes); }

} // namespace

void THistoryIndex::Rebuild(QByteArrayView bytes) {
  StartAtEnd(bytes);
  // Newest first, as IndexOlder goes, then put in order once.
  std::vector<std::shared_ptr<const TPiece>> pieces;
  for (int64_t end = EndOffset; end > 0;) {
    const int64_t begin = PieceStart(bytes.data(), end, PieceBytes);
    pieces.push_back(MakePiece(bytes, begin, end));
    end = begin;
  }
  Pieces.assign(pieces.rbegin(), pieces.rend());
  Reflow();
}

void THistoryIndex::StartAtEnd(QByteArrayView bytes) {
  Pieces.clear();
  Head = bytes.first(std::min(bytes.size(), HeadBytes)).toByteArray();
  EndOffset = AfterLastNewline(bytes.data(), 0, bytes.size());
  Reflow();
}

bool THistoryIndex::IndexOlder(QByteArrayView bytes, int64_t maxBytes) {
  const int64_t end = Begin();
  if (end == 0 || end > bytes.size())
    return false;
  const int64_t begin = PieceStart(bytes.data(), end, Clamped(maxBytes));
  Pieces.insert(Pieces.begin(), MakePiece(bytes, begin, end));
  Reflow();
  return true;
}

bool THistoryIndex::Extend(QByteArrayView bytes, int64_t maxBytes) {
  if (bytes.size() < EndOffset || bytes.first(std::min(bytes.size(), Head.size())) != QByteArrayView(Head))
    return false;
  if (Head.size() < HeadBytes)
    Head = bytes.first(std::min(bytes.size(), HeadBytes)).toByteArray();
  maxBytes = Clamped(maxBytes);
  const char *data = bytes.data();
  const int64_t last = AfterLastNewline(data, EndOffset, bytes.size());
  if (last == EndOffset)
    return true;
  int64_t start = EndOffset;
  // A small last piece (the chat appends a line at a time) takes the new
  // lines in, so that pieces stay few.
  if (!Pieces.empty() && Pieces.back()->End == EndOffset && Pieces.back()->End - Pieces.back()->Begin < maxBytes / 2) {
    start = Pieces.back()->Begin;
    Pieces.pop_back();
  }
  while (start < last) {
    int64_t end = last;
    if (last - start > maxBytes) {
      end = AfterLastNewline(data, start, start + maxBytes);
      if (end == start) { // one line longer than a piece
        const void *found = std::memchr(data + start + maxBytes, '\n', static_cast<size_t>(last - start - maxBytes));
        end = static_cast<const char *>(found) - data + 1;
      }
    }
    Pieces.push_back(MakePiece(bytes, start, end));
    start = end;
  }
  EndOffset = last;
  Reflow();
  return true;
}

int64_t THistoryIndex::Begin() const { return Pieces.empty() ? EndOffset : Pieces.front()->Begin; }

void THistoryIndex::Reflow() {
  const size_t count = Pieces.size();
  FirstEntries.resize(count);
  Flows.resize(count);
  StartDays.resize(count);
  Total = 0;
  TFlow flow; // the file's start, or what the oldest piece is taken to follow until it is known
  for (size_t j = 0; j < count; ++j) {
    const TPiece &piece = *Pieces[j];
    FirstEntries[j] = Total;
    Total += static_cast<qsizetype>(piece.Lines.size());
    Flows[j] = flow;
    const bool midnight =
        flow.LastSeconds >= 0 && piece.FirstSeconds >= 0 && piece.FirstSeconds < flow.LastSeconds - 2 * 3600;
    StartDays[j] = midnight ? 1 : 0;
    if (piece.DecidesMessageAbove)
      flow.MessageAbove = piece.EndMessageAbove;
    if (piece.HasMarker) {
      flow.HasSession = true;
      flow.Date = piece.EndDate;
    } else if (flow.HasSession && flow.Date.isValid()) {
      flow.Date = flow.Date.addDays(StartDays[j] + piece.LeadDays);
    }
    if (piece.DecidesSeconds)
      flow.LastSeconds = piece.EndSeconds;
  }
}

THistoryIndex::TPlace THistoryIndex::Find(qsizetype i) const {
  const auto after = std::upper_bound(FirstEntries.begin(), FirstEntries.end(), i);
  const auto piece = static_cast<size_t>(after - FirstEntries.begin() - 1);
  return {piece, i - FirstEntries[piece]};
}

QByteArrayView THistoryIndex::EntryBytes(QByteArrayView bytes, qsizetype i) const {
  if (i < 0 || i >= Total)
    return {};
  const TPlace at = Find(i);
  const TPiece &piece = *Pieces[at.Piece];
  const auto line = static_cast<size_t>(at.Line);
  const uint32_t word = piece.Lines[line];
  const int64_t start = piece.Begin + (word & PlaceMask);
  const int64_t next = line + 1 < piece.Lines.size() ? piece.Begin + (piece.Lines[line + 1] & PlaceMask) : piece.End;
  const int64_t length = next - 1 - start - ((word & EndsInCr) ? 1 : 0);
  if (start + length > bytes.size())
    return {};
  return bytes.sliced(start, length);
}

qsizetype THistoryIndex::EntriesBefore(int64_t offset) const {
  const auto after = std::upper_bound(Pieces.begin(), Pieces.end(), offset,
                                      [](int64_t o, const std::shared_ptr<const TPiece> &p) { return o < p->Begin; });
  if (after == Pieces.begin())
    return 0;
  const auto j = static_cast<size_t>(after - Pieces.begin() - 1);
  const TPiece &piece = *Pieces[j];
  const auto within = std::lower_bound(piece.Lines.begin(), piece.Lines.end(), offset - piece.Begin,
                                       [](uint32_t word, int64_t o) { return int64_t(word & PlaceMask) < o; });
  return FirstEntries[j] + (within - piece.Lines.begin());
}

bool THistoryIndex::ContinuedIn(size_t piece, qsizetype line) const {
  const uint32_t word = Pieces[piece]->Lines[static_cast<size_t>(line)];
  return (word & Continues) || ((word & Leading) && Flows[piece].MessageAbove);
}

bool THistoryIndex::Continued(qsizetype i) const {
  if (i < 0 || i >= Total)
    return false;
  const TPlace at = Find(i);
  return ContinuedIn(at.Piece, at.Line);
}

QDate THistoryIndex::DateIn(size_t piece, qsizetype line) const {
  const std::vector<TPiece::TSession> &sessions = Pieces[piece]->Sessions;
  const auto after = std::upper_bound(sessions.begin(), sessions.end(), static_cast<uint32_t>(line),
                                      [](uint32_t l, const TPiece::TSession &s) { return l < s.FirstLine; });
  if (after != sessions.begin() && !(after - 1)->Relative)
    return (after - 1)->Date;
  const int days = after == sessions.begin() ? 0 : (after - 1)->Days;
  const TFlow &flow = Flows[piece];
  const int midnight = static_cast<uint32_t>(line) >= Pieces[piece]->FirstSecondsLine ? StartDays[piece] : 0;
  return flow.HasSession && flow.Date.isValid() ? flow.Date.addDays(midnight + days) : QDate();
}

QDate THistoryIndex::DateOf(qsizetype i) const {
  if (i < 0 || i >= Total)
    return {};
  const TPlace at = Find(i);
  return DateIn(at.Piece, at.Line);
}

THistoryKind THistoryIndex::KindOf(QByteArrayView bytes, qsizetype i) const {
  const QByteArrayView entry = EntryBytes(bytes, i);
  if (entry.isEmpty())
    return THistoryKind::Blank;
  if (Continued(i))
    return THistoryKind::Continuation;
  return LooksLikeMarker(HeadOf(entry)) ? THistoryKind::Marker : THistoryKind::Message;
}

void THistoryIndex::Walk(QByteArrayView bytes, qsizetype from, const TVisit &visit) const {
  if (from < 0 || from >= Total)
    return;
  const TPlace first = Find(from);
  qsizetype i = from;
  for (size_t p = first.Piece; p < Pieces.size(); ++p) {
    const TPiece &piece = *Pieces[p];
    const auto count = static_cast<qsizetype>(piece.Lines.size());
    qsizetype line = p == first.Piece ? first.Line : 0;
    // The day changes only where a session starts.
    size_t session =
        static_cast<size_t>(std::upper_bound(piece.Sessions.begin(), piece.Sessions.end(), static_cast<uint32_t>(line),
                                             [](uint32_t l, const TPiece::TSession &s) { return l < s.FirstLine; }) -
                            piece.Sessions.begin());
    QDate date = DateIn(p, line);
    for (; line < count; ++line, ++i) {
      if (session < piece.Sessions.size() && piece.Sessions[session].FirstLine == line) {
        date = DateIn(p, line);
        ++session;
      }
      const auto at = static_cast<size_t>(line);
      const uint32_t word = piece.Lines[at];
      const int64_t start = piece.Begin + (word & PlaceMask);
      const int64_t next = line + 1 < count ? piece.Begin + (piece.Lines[at + 1] & PlaceMask) : piece.End;
      const int64_t length = next - 1 - start - ((word & EndsInCr) ? 1 : 0);
      const QByteArrayView entry = start + length <= bytes.size() ? bytes.sliced(start, length) : QByteArrayView();
      if (!visit(i, entry, ContinuedIn(p, line), date))
        return;
    }
  }
}

std::shared_ptr<const THistorySnapshot> THistorySnapshot::Read(const QString &path) {
  auto snapshot = std::make_shared<THistorySnapshot>();
  snapshot->File = std::make_shared<const THistoryBytes>(path);
  snapshot->Index.Rebuild(snapshot->Bytes());
  return snapshot;
}
