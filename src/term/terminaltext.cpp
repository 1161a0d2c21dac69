// SPDX-License-Identifier: GPL-3.0-or-later
#include "terminaltext.h"

#include "visibletext.h"

using namespace Qt::StringLiterals;

QString TerminalText(const QString &text) {
  QString out;
  out.reserve(text.size());
  const QStringList lines = TextLines(text);
  for (qsizetype n = 0; n < lines.size(); ++n) {
    if (n > 0)
      out += u"\n  "_s; // a break of the text, indented under its line
    for (const QChar ch : lines[n]) {
      const char16_t c = ch.unicode();
      if (c == u'\t' || (c >= 0x20 && c < 0x7F) || c > 0x9F) {
        out += ch;
      } else if (c < 0x20) {
        out += u'^';
        out += QChar(char16_t(c + 0x40));
      } else if (c == 0x7F) {
        out += u"^?"_s;
      } else { // C1
        out += QChar(QChar::ReplacementCharacter);
      }
    }
  }
  return out;
}
