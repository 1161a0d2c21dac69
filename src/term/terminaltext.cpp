// SPDX-License-Identifier: GPL-3.0-or-later
#include "terminaltext.h"

using namespace Qt::StringLiterals;

QString TerminalText(const QString &text) {
  QString out;
  out.reserve(text.size());
  for (qsizetype i = 0; i < text.size(); ++i) {
    const char16_t c = text[i].unicode();
    if (c == u'\r' || c == u'\n') {
      if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n')
        ++i; // CR LF is one break
      out += u"\n  "_s;
    } else if (c == u'\t' || (c >= 0x20 && c < 0x7F) || c > 0x9F) {
      out += QChar(c);
    } else if (c < 0x20) {
      out += u'^';
      out += QChar(char16_t(c + 0x40));
    } else if (c == 0x7F) {
      out += u"^?"_s;
    } else { // C1
      out += QChar(QChar::ReplacementCharacter);
    }
  }
  return out;
}
