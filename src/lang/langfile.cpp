// SPDX-License-Identifier: GPL-3.0-or-later
#include "langfile.h"

#include "blanks.h"

#include <QFile>
#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace {

// Decodes a little-endian UTF-16 language file and looks up its texts by id. Load checks and reads
// the file, Index turns the bytes into Content and notes where entries begin, and GetString cuts a
// text out of Content on request. The id width has to be set before indexing, because the keys are
// cut to that width. FirstEntry holds offsets into Content, so the two must be rebuilt together.
constexpr QChar Cr = u'\r';
constexpr QChar Lf = u'\n';
constexpr QChar Quote = u'"';

} // namespace

TLanguageFile::TLanguageFile(const QString &fileName, int idWidth, TLangFileAccess access) {
  SetIdWidth(idWidth);
  Load(fileName, access);
}

TLanguageFile TLanguageFile::FromData(const QByteArray &data, int idWidth) {
  TLanguageFile file;
  file.SetIdWidth(idWidth);
  file.Index(data);
  return file;
}

void TLanguageFile::SetIdWidth(int n) { Width = n < 2 ? 2 : n > 10 ? 10 : n; }

bool TLanguageFile::IsUnicodeFile(const QString &fileName) {
  QFile file(fileName);
  return file.open(QIODevice::ReadOnly) && file.read(2) == QByteArrayView("\xFF\xFE");
}

void TLanguageFile::Load(const QString &fileName, TLangFileAccess access) {
  // Leaves without setting an error: the caller gets an object with no entries.
  if (!QFileInfo::exists(fileName) || !IsUnicodeFile(fileName))
    return;
  Content.clear();
  EntryStarts.clear();
  if (access == TLangFileAccess::Chat)
    Name = fileName;
  QFile file(fileName);
  // Tested before opening, so an oversized file is never read into memory.
  if (file.size() > MaxFileBytes) {
    ReadError = u"The language file %1 is too large (%2 MB; a language file has at most %3 MB)."_s.arg(
        fileName, QString::number(file.size() / (1024 * 1024)), QString::number(MaxFileBytes / (1024 * 1024)));
    return;
  }
  // The translator opens for writing as well, so a file it may not write is reported at load. For
  // the chat program a failed open just leaves no entries.
  const auto mode = access == TLangFileAccess::Chat ? QIODevice::ReadOnly : QIODevice::ReadWrite;
  if (!file.open(mode)) {
    if (access == TLangFileAccess::Translator)
      ReadError = u"Cannot open file %1. %2"_s.arg(fileName, file.errorString());
    return;
  }
  const QByteArray data = file.readAll();
  if (file.error() != QFileDevice::NoError && access == TLangFileAccess::Translator) {
    ReadError = u"Cannot read file %1. %2"_s.arg(fileName, file.errorString());
    return;
  }
  Index(data);
}

void TLanguageFile::Index(const QByteArray &data) {
  Content.clear();
  EntryStarts.clear();
  FirstEntry.clear();
  if (!data.startsWith("\xFF\xFE"))
    return;
  // Leaves out the two-byte mark: 10 or 11 bytes give 4 units.
  const qsizetype units = data.size() / 2 - 1; // an odd last byte is ignored
  Content.resize(units);
  for (qsizetype i = 0; i < units; ++i) {
    // Without the unsigned cast a byte such as 0xE4 could be sign-extended and spoil the high
    // half.
    const auto low = static_cast<uint8_t>(data[2 + 2 * i]);
    const auto high = static_cast<uint8_t>(data[3 + 2 * i]);
    Content[i] = QChar(static_cast<char16_t>(low | (high << 8)));
  }

  bool atLineStart = true, lineDone = false;
  qsizetype i = 0;
  while (i < Content.size()) {
    // Only the pair ends a line here; a lone CR or LF is passed over as part of it.
    const bool crLf = Content[i] == Cr && i + 1 < Content.size() && Content[i + 1] == Lf;
    if (atLineStart) {
      if (crLf) {
        i += 2; // an empty line
        continue;
      }
      atLineStart = false;
      continue; // look at the same place again, as part of the line
    }
    if (crLf) {
      i += 2;
      atLineStart = true;
      lineDone = false;
      continue;
    }
    // The first character that is not a space decides what the line is; the rest is only scanned
    // for its end.
    if (!lineDone) {
      if (Content[i] == u';') {
        lineDone = true; // a comment
      } else if (Content[i] != u' ') {
        EntryStarts.append(i);
        if (i + Width <= Content.size()) { // the first line with an id counts
          const QString id = Content.sliced(i, Width);
          if (!FirstEntry.contains(id))
            FirstEntry.insert(id, i);
        }
        lineDone = true;
      }
    }
    ++i;
  }
}

// Pads but never cuts: at width 4, 7 becomes "0007", while 12345 keeps five digits and matches no
// key.
QString TLanguageFile::FormatId(int id) const { return QString::number(id).rightJustified(Width, u'0'); }

QString TLanguageFile::GetString(int id) const {
  const auto found = FirstEntry.constFind(FormatId(id));
  if (found == FirstEntry.cend())
    return {};
  const qsizetype size = Content.size();
  const qsizetype p = *found;
  qsizetype j = p + Width;
  // Skips any mix of spaces and equals signs, so an unquoted text cannot begin with either.
  while (j < size && (Content[j] == u' ' || Content[j] == u'='))
    ++j;
  if (j >= size)
    return {};
  if (Content[j] == Quote) {
    const qsizetype from = j + 1;
    qsizetype k = from;
    while (k < size && Content[k] != Cr) {
      if (Content[k] == Quote) {
        // A doubled quote is part of the text, a single one ends it: "say ""hi""" gives say "hi".
        // With no closing quote the text runs to the CR or the end of the file.
        if (k + 1 < size && Content[k + 1] == Quote) {
          k += 2;
          continue;
        }
        break;
      }
      ++k;
    }
    return Content.sliced(from, k - from).replace(u"\"\""_s, u"\""_s);
  }
  qsizetype end = j;
  while (end < size && Content[end] != Cr)
    ++end;
  return TrimBlanks(QStringView(Content).sliced(j, end - j)).toString();
}
