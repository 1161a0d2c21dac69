// SPDX-License-Identifier: GPL-3.0-or-later
#include "historyfile.h"

#include "codepage.h"
#include "historyindex.h"
#include "timestamp.h"

#include <QFile>
#include <QLocale>

#include <algorithm>
#include <array>
#include <bitset>
#include <cstring>
#include <string>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

bool IsLetter(char c) { return (c | 0x20) >= 'a' && (c | 0x20) <= 'z'; }

// The length of the date a marker begins with, 0 where none stands: one
// word of digits and two separators ("16.12.2026", "12/16/26",
// "2026-12-16"), or three words, a month's name between two numbers ("16
// Dec 2026", as the C locale writes it). The time follows it.
qsizetype MarkerDateLength(QByteArrayView line) {
  struct TWord {
    qsizetype Digits = 0, Separators = 0, Letters = 0;
  };
  TWord words[3];
  qsizetype i = 0;
  for (int n = 0; n < 3; ++n) {
    TWord &word = words[n];
    const qsizetype start = i;
    for (; i < line.size() && line[i] != ' '; ++i) {
      if (IsDigit(line[i]))
        ++word.Digits;
      else if (IsLetter(line[i]))
        ++word.Letters;
      else if (line[i] == '.' || line[i] == '/' || line[i] == '-')
        ++word.Separators;
      else
        return 0;
    }
    if (i == start)
      return 0;
    const bool timeNext = i + 3 < line.size() && IsDigit(line[i + 1]) &&
                          (line[i + 2] == ':' || line[i + 2] == '.' || IsDigit(line[i + 2]));
    if (n == 0 && timeNext)
      return word.Letters == 0 && word.Digits >= 4 && word.Separators == 2 ? i : 0;
    if (n == 2) {
      const bool numbers = words[0].Letters == 0 && words[0].Separators == 0 && words[2].Letters == 0 &&
                           words[2].Separators == 0 && words[0].Digits + words[2].Digits >= 3;
      const bool month =
          words[1].Digits == 0 && words[1].Letters >= 3 && words[1].Letters <= 9 && words[1].Separators <= 1;
      return timeNext && numbers && month ? i : 0;
    }
    if (i >= line.size())
      return 0;
    ++i; // the blank between the date's words
  }
  return 0;
}

} // namespace

// "date time ...", as markers begin: the date as above, a blank, digits, a
// colon or dot and two digits. The date's own order is the locale's.
bool LooksLikeMarker(QByteArrayView line) {
  qsizetype i = MarkerDateLength(line);
  if (i == 0 || i + 5 > line.size())
    return false;
  ++i;
  qsizetype hour = 0;
  while (i < line.size() && IsDigit(line[i]) && hour < 2) {
    ++i;
    ++hour;
  }
  return hour > 0 && i + 2 < line.size() && (line[i] == ':' || line[i] == '.') && IsDigit(line[i + 1]) &&
         IsDigit(line[i + 2]);
}

bool LooksLikeMessage(QByteArrayView line) {
  if (line.isEmpty() || line[0] != '[')
    return false;
  const qsizetype close = line.first(std::min<qsizetype>(line.size(), 50)).indexOf("] <");
  return close > 0 && close < 48;
}

// The time of day of a message line from the digits of its stamp and an
// "AM" or "PM" after them.
int SecondsOfDay(QByteArrayView line) {
  int parts[3] = {0, 0, 0}, count = 0;
  qsizetype i = 1; // after "["
  while (i < line.size() && count < 3) {
    if (!IsDigit(line[i]))
      return -1;
    // A clock writes one or two digits a part; more is not a time (and
    // would overflow the value).
    int value = 0, digits = 0;
    for (; i < line.size() && IsDigit(line[i]); ++i) {
      if (++digits > 2)
        return -1;
      value = value * 10 + (line[i] - '0');
    }
    parts[count++] = value;
    if (i < line.size() && (line[i] == ':' || line[i] == '.'))
      ++i;
    else
      break;
  }
  if (count < 2 || parts[0] > 23 || parts[1] > 59)
    return -1;
  // A twelve-hour clock writes AM or PM (or a locale's word ending in them) before "]".
  int hour = parts[0];
  for (; i < line.size() && line[i] != ']'; ++i) {
    const char c = static_cast<char>(line[i] | 0x20);
    if ((c == 'p' || c == 'a') && i + 1 < line.size() && (line[i + 1] | 0x20) == 'm') {
      hour = c == 'p' ? hour % 12 + 12 : hour % 12;
      break;
    }
  }
  return hour * 3600 + parts[1] * 60 + parts[2];
}

THistoryBytes::THistoryBytes(const QString &path) {
  const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
  if (fd < 0)
    return;
  struct stat info {};
  if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_size > 0) {
    void *data = ::mmap(nullptr, static_cast<size_t>(info.st_size), PROT_READ, MAP_PRIVATE, fd, 0);
    if (data != MAP_FAILED)
      View = QByteArrayView(static_cast<const char *>(data), static_cast<qsizetype>(info.st_size));
  }
  ::close(fd);
}

THistoryBytes::~THistoryBytes() {
  if (!View.isEmpty())
    ::munmap(const_cast<char *>(View.data()), static_cast<size_t>(View.size()));
}

QDate MarkerDate(const QString &markerLine) {
  // One word, or three where a month's name stands in the middle.
  const qsizetype words = MarkerDateLength(markerLine.toLatin1()) == markerLine.section(u' ', 0, 0).size() ? 1 : 3;
  const QString token = markerLine.section(u' ', 0, words - 1);
  QDate date = QLocale::system().toDate(token, ShortDateFormat());
  if (!date.isValid() && words == 3) // as the C locale writes it
    date = QLocale::c().toDate(token, u"d MMM yyyy"_s);
  for (const QString &format : {u"dd.MM.yyyy"_s, u"dd/MM/yyyy"_s, u"MM/dd/yyyy"_s, u"yyyy-MM-dd"_s, u"dd.MM.yy"_s,
                                u"dd/MM/yy"_s, u"M/d/yy"_s, u"d.M.yyyy"_s}) {
    if (date.isValid())
      break;
    date = QDate::fromString(token, format);
    if (date.isValid() && format.count(u'y') == 2 && date.year() < 2000)
      date = date.addYears(100);
  }
  return date;
}

THistoryLine ReadHistoryEntry(QByteArrayView entry, bool continued, const TCodePage &codePage,
                              const QStringList &privateMarks) {
  THistoryLine line;
  if (entry.isEmpty()) {
    line.Kind = THistoryKind::Blank;
    return line;
  }
  QString text = codePage.Decode(entry);
  if (continued) {
    line.Kind = THistoryKind::Continuation;
    line.Text = text;
    return line;
  }
  if (LooksLikeMarker(entry.first(std::min<qsizetype>(entry.size(), 48)))) {
    line.Kind = THistoryKind::Marker;
    line.Text = text;
    return line;
  }
  if (text.startsWith(u'[')) {
    const qsizetype close = text.indexOf(u"] <"_s);
    const qsizetype nickEnd = close > 0 ? text.indexOf(u"> "_s, close + 3) : -1;
    if (close > 0 && nickEnd > 0) {
      line.Time = text.mid(1, close - 1);
      line.Nick = text.mid(close + 3, nickEnd - close - 3);
      text = text.mid(nickEnd + 2);
    }
  }
  for (const QString &mark : privateMarks) {
    if (!mark.isEmpty() && text.startsWith(mark + u' ')) {
      line.IsPrivate = true;
      text = text.mid(mark.size() + 1);
      break;
    }
  }
  line.Text = text;
  return line;
}

namespace {

// Longer lines are searched a piece at a time.
constexpr qsizetype LongEntryBytes = 64 * 1024;

// The first `max` bytes of an entry, not ending inside a UTF-8 sequence.
QByteArrayView Head(QByteArrayView entry, qsizetype max) {
  if (entry.size() <= max)
    return entry;
  qsizetype end = max;
  for (int back = 0; back < 3 && end > 0 && (static_cast<uint8_t>(entry[end]) & 0xC0) == 0x80; ++back)
    --end;
  return entry.first(end);
}

// Whether a long entry holds `text`, read a piece at a time: pieces of a
// bounded size that overlap by more than the searched text can take, each
// cut where no character is split.
bool LongEntryContains(QByteArrayView entry, const QString &text, const TCodePage &codePage) {
  const qsizetype overlap = 4 * text.size() + 4; // a UTF-16 unit takes at most 3 bytes, a pair 4
  const qsizetype piece = std::max<qsizetype>(64 * 1024, 2 * overlap);
  qsizetype from = 0;
  for (;;) {
    const QByteArrayView part = Head(entry.sliced(from), piece);
    if (codePage.Decode(part).contains(text, Qt::CaseInsensitive))
      return true;
    if (from + part.size() >= entry.size())
      return false;
    from += part.size() - overlap;
    for (int ahead = 0; ahead < 3 && from < entry.size() && (static_cast<uint8_t>(entry[from]) & 0xC0) == 0x80; ++ahead)
      ++from; // a character's first byte
  }
}

} // namespace

QString AddressedTo(const QString &text) {
  // A recipient is a nick: short, and never holding ": " itself.
  constexpr qsizetype MaxRecipientChars = 64;
  const qsizetype colon = text.left(MaxRecipientChars + 2).indexOf(u": "_s);
  return colon > 0 ? text.left(colon) : QString();
}

THistoryLine ReadShownEntry(QByteArrayView entry, bool continued, const TCodePage &codePage,
                            const QStringList &privateMarks) {
  THistoryLine line = ReadHistoryEntry(Head(entry, MaxShownBytes), continued, codePage, privateMarks);
  line.Cut = entry.size() > MaxShownBytes;
  return line;
}

bool PassesFilters(const THistoryLine &line, QDate date, const THistoryQuery &query) {
  if ((query.From.isValid() || query.To.isValid()) &&
      (!date.isValid() || (query.From.isValid() && date < query.From) || (query.To.isValid() && date > query.To)))
    return false;
  if (line.Kind != THistoryKind::Message)
    return line.Kind == THistoryKind::Marker; // a session's start or end stays in sight; continued lines go with theirs
  if (query.PrivateOnly && !line.IsPrivate)
    return false;
  if (query.Nick.isEmpty() || line.Nick.contains(query.Nick, Qt::CaseInsensitive))
    return true;
  // Private messages of one nick are a conversation: the user's own lines
  // to it ("<Me> (private) Bob: text") are part of it.
  return query.PrivateOnly && AddressedTo(line.Text).contains(query.Nick, Qt::CaseInsensitive);
}

bool MatchesText(const THistoryLine &line, const QString &text) {
  return !text.isEmpty() &&
         (line.Nick.contains(text, Qt::CaseInsensitive) || line.Text.contains(text, Qt::CaseInsensitive));
}

namespace {

// A quick look at the bytes of an entry before it is read. Where each byte
// of the code page reads as one character whatever stands around it, the
// searched text can only be in an entry where, for each of its characters,
// a byte of that character in either case stands in a row. Elsewhere (UTF-8)
// this holds for ASCII characters that no other character matches
// regardless of case (the Kelvin sign matches "k"): the longest run of such
// characters in the searched text is looked for. With no such run, or in a
// code page that does not read ASCII as itself, every entry is read.
class TBytePrefilter {
public:
  TBytePrefilter(const TCodePage &codePage, const QString &text) {
    constexpr char16_t None = 0xFFFF; // a byte that stands for no character
    const std::array<char16_t, 256> *table = codePage.ByteTable();
    const bool singleByte = table != nullptr;
    for (int b = 0; b < 256; ++b) {
      const QChar c = singleByte ? QChar((*table)[static_cast<size_t>(b)]) : QChar(b < 0x80 ? b : 0xFFFD);
      Fold[static_cast<size_t>(b)] = c == QChar::ReplacementCharacter ? None : c.toCaseFolded().unicode();
    }
    if (!singleByte && !codePage.ReadsAsciiAsItIs())
      return;
    const auto usable = [&](QChar c) {
      const char16_t folded = c.toCaseFolded().unicode();
      if (folded == None || (!singleByte && AsciiFoldedFromElsewhere(folded)))
        return false;
      return std::find(Fold.cbegin(), Fold.cend(), folded) != Fold.cend();
    };
    std::u16string run;
    for (const QChar c : text) {
      if (usable(c)) {
        run += c.toCaseFolded().unicode();
        if (run.size() > Needle.size())
          Needle = run;
      } else {
        run.clear();
      }
    }
  }

  bool MayContain(QByteArrayView entry) const {
    const size_t n = Needle.size();
    if (n == 0)
      return true;
    const auto *bytes = reinterpret_cast<const unsigned char *>(entry.data());
    const char16_t first = Needle[0];
    for (qsizetype i = 0; i + static_cast<qsizetype>(n) <= entry.size(); ++i) {
      if (Fold[bytes[i]] != first)
        continue;
      size_t j = 1;
      while (j < n && Fold[bytes[i + static_cast<qsizetype>(j)]] == Needle[j])
        ++j;
      if (j == n)
        return true;
    }
    return false;
  }

private:
  // True when a character outside ASCII matches the ASCII `folded` in a
  // search that ignores case.
  static bool AsciiFoldedFromElsewhere(char16_t folded) {
    static const std::bitset<128> elsewhere = [] {
      std::bitset<128> set;
      for (char32_t c = 0x80; c <= 0xFFFF; ++c) {
        const char16_t f = QChar(static_cast<char16_t>(c)).toCaseFolded().unicode();
        if (f < 0x80)
          set.set(f);
      }
      return set;
    }();
    return folded < 0x80 && elsewhere.test(folded);
  }

  std::array<char16_t, 256> Fold{};
  std::u16string Needle; // the characters looked for, folded
};

} // namespace

THistoryResult SearchHistory(const THistoryIndex &index, QByteArrayView bytes, const THistoryQuery &query,
                             const TCodePage &codePage, const QStringList &privateMarks, const std::atomic_bool &cancel,
                             const std::function<void(int percent)> &progress) {
  THistoryResult result;
  result.All = !query.Filters();
  const qsizetype count = index.Count();
  const TBytePrefilter quick(codePage, query.Text);
  const qsizetype step = std::max<qsizetype>(count / 100, 1);
  int32_t row = 0;
  bool messageShown = true; // the last message's, for the lines its text continues on
  index.Walk(bytes, 0, [&](qsizetype i, QByteArrayView entry, bool continued, QDate date) {
    if (i % step == 0) {
      if (cancel.load(std::memory_order_relaxed)) {
        result.Cancelled = true;
        return false;
      }
      if (progress)
        progress(static_cast<int>(i * 100 / count));
    }
    const bool needsText = !query.Text.isEmpty() && quick.MayContain(entry);
    if (!needsText && result.All) {
      ++row;
      return true;
    }
    // A long line is read in pieces: its head for the filters, its text a
    // piece at a time, so that no line costs more memory than a piece.
    const bool isLong = entry.size() > LongEntryBytes;
    const THistoryLine line = isLong ? ReadShownEntry(entry, continued, codePage, privateMarks)
                                     : ReadHistoryEntry(entry, continued, codePage, privateMarks);
    if (!result.All) {
      const bool shown = line.Kind == THistoryKind::Continuation ? messageShown : PassesFilters(line, date, query);
      if (line.Kind == THistoryKind::Message)
        messageShown = shown;
      if (!shown)
        return true;
      result.Shown.push_back(static_cast<int32_t>(i));
    }
    if (needsText &&
        (isLong ? line.Nick.contains(query.Text, Qt::CaseInsensitive) || LongEntryContains(entry, query.Text, codePage)
                : MatchesText(line, query.Text)))
      result.Matches.push_back(row);
    ++row;
    return true;
  });
  if (!result.Cancelled && progress)
    progress(100);
  return result;
}
