// SPDX-License-Identifier: GPL-3.0-or-later
#include "translationtemplate.h"

#include "blanks.h"
#include "codepage.h"

#include <QFile>
#include <QStringDecoder>

using namespace Qt::StringLiterals;

namespace {

bool StartsWithDigit(QStringView s) { return !s.isEmpty() && s[0] >= u'0' && s[0] <= u'9'; }

} // namespace

QString TTranslationTemplate::DecodeText(const QByteArray &data, const QString &codepage) {
  QByteArrayView bytes(data);
  // A NUL byte ends the text.
  if (const qsizetype nul = bytes.indexOf('\0'); nul >= 0)
    bytes = bytes.first(nul);
  if (bytes.startsWith("\xEF\xBB\xBF"))
    return QString::fromUtf8(bytes.sliced(3));
  QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
  const QString text = utf8(bytes);
  if (!utf8.hasError())
    return text;
  return TCodePage(codepage).Decode(bytes);
}

bool TTranslationTemplate::Load(const QString &path, const QString &codepage, QString *error) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) {
    if (error)
      *error = u"Cannot open file %1. %2"_s.arg(path, file.errorString());
    return false;
  }
  const QByteArray data = file.readAll();
  if (file.error() != QFileDevice::NoError) {
    if (error)
      *error = u"Cannot read file %1. %2"_s.arg(path, file.errorString());
    return false;
  }
  LoadFromData(data, codepage);
  return true;
}

void TTranslationTemplate::LoadFromData(const QByteArray &data, const QString &codepage) {
  TemplateLines.clear();
  TemplateEntries.clear();
  const QString text = DecodeText(data, codepage);
  // Lines end at CR LF, a lone CR or a lone LF.
  qsizetype start = 0;
  for (qsizetype i = 0; i < text.size(); ++i) {
    if (text[i] != u'\r' && text[i] != u'\n')
      continue;
    TemplateLines.append(text.sliced(start, i - start));
    if (text[i] == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n')
      ++i;
    start = i + 1;
  }
  if (start < text.size())
    TemplateLines.append(text.sliced(start));

  for (const QString &line : std::as_const(TemplateLines)) {
    if (TrimBlanks(line).isEmpty())
      continue;
    const auto [id, remainder] = SplitEntryId(line);
    if (!id.isEmpty())
      TemplateEntries.append({id, UnquoteText(remainder)});
  }
}

std::pair<QString, QString> TTranslationTemplate::SplitEntryId(const QString &line) {
  const QStringView rest = TrimBlanksLeft(line);
  if (!StartsWithDigit(rest))
    return {};
  const qsizetype space = rest.indexOf(u' ');
  if (space < 0)
    return {};
  return {rest.first(space).toString(), TrimBlanksLeft(rest.sliced(space)).toString()};
}

QString TTranslationTemplate::UnquoteText(const QString &remainder) {
  QStringView text = TrimBlanks(remainder);
  if (text.startsWith(u'"')) {
    text = text.sliced(1);
    if (text.endsWith(u'"'))
      text.chop(1);
  }
  return text.toString();
}

QStringList TTranslationTemplate::Comment(const QString &id) const {
  const auto count = TemplateLines.size();
  qsizetype entryLine = count;
  for (qsizetype i = 0; i < count; ++i) {
    if (!TemplateLines[i].isEmpty() && SplitEntryId(TemplateLines[i]).first == id) {
      entryLine = i;
      break;
    }
  }
  // Upward to the nearest comment line: the last line of the block.
  qsizetype last = entryLine - 1;
  while (last >= 0 && !TrimBlanks(TemplateLines[last]).startsWith(u';'))
    --last;
  if (last < 0)
    return {};
  // The block grows upward to a blank line or a line that starts with a digit.
  qsizetype first = last;
  while (first > 0) {
    const QStringView above = TrimBlanks(TemplateLines[first - 1]);
    if (above.isEmpty() || StartsWithDigit(above))
      break;
    --first;
  }
  QStringList comment;
  for (qsizetype i = first; i <= last; ++i) {
    const QStringView line = TrimBlanks(TemplateLines[i]);
    if (!line.isEmpty())
      comment.append(line.sliced(1).toString());
  }
  return comment;
}
