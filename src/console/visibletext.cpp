// SPDX-License-Identifier: GPL-3.0-or-later
#include "visibletext.h"

using namespace Qt::StringLiterals;

QString VisibleControls(const QString &text) {
  QString out;
  out.reserve(text.size());
  for (const QChar ch : text) {
    const char16_t c = ch.unicode();
    if (c < 0x20) {
      out += u'^';
      out += QChar(char16_t(c + 0x40));
    } else if (c == 0x7F) {
      out += u"^?"_s;
    } else if (c >= 0x80 && c <= 0x9F) {
      out += QChar(QChar::ReplacementCharacter);
    } else {
      out += ch;
    }
  }
  return out;
}

QByteArray VisibleControlBytes(QByteArrayView bytes) {
  QByteArray out;
  out.reserve(bytes.size());
  for (const char b : bytes) {
    const auto c = static_cast<uint8_t>(b);
    if (c < 0x20) {
      out += '^';
      out += static_cast<char>(c + 0x40);
    } else if (c == 0x7F) {
      out += "^?";
    } else {
      out += b;
    }
  }
  return out;
}
