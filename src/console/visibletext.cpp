// SPDX-License-Identifier: GPL-3.0-or-later
#include "visibletext.h"

#include <algorithm>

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
    } else if ((c >= 0x80 && c <= 0x9F) || c == QChar::LineSeparator || c == QChar::ParagraphSeparator ||
               (c >= 0xFDD0 && c <= 0xFDEF) || c == QChar::ObjectReplacementCharacter) {
      // C1 controls (NEL among them), the other line breaks and what Qt's
      // documents take for structure.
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

bool IsLineBreak(char16_t c) {
  return c == u'\n' || c == u'\r' || c == 0x0B || c == 0x0C || c == 0x85 || c == QChar::LineSeparator ||
         c == QChar::ParagraphSeparator;
}

QStringList TextLines(const QString &text) {
  QStringList lines;
  QString line;
  for (qsizetype i = 0; i < text.size(); ++i) {
    const char16_t c = text[i].unicode();
    if (IsLineBreak(c)) {
      if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n')
        ++i; // CR LF is one break
      lines.append(line);
      line.clear();
    } else if ((c >= 0xFDD0 && c <= 0xFDEF) || c == QChar::ObjectReplacementCharacter) {
      line += QChar(QChar::ReplacementCharacter);
    } else {
      line += QChar(c);
    }
  }
  lines.append(line);
  return lines;
}

QString OneLine(const QString &text) { return TextLines(text).join(QChar(0x21B5)); }

bool IsDirectionalFormat(char16_t c) { return (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069); }

TIsolated IsolatedParts(const QString &text) {
  if (std::none_of(text.cbegin(), text.cend(), [](QChar c) { return IsDirectionalFormat(c.unicode()); }))
    return {{}, text, {}};
  constexpr char16_t FirstStrongIsolate = 0x2068, PopDirectionalIsolate = 0x2069;
  TIsolated parts;
  parts.Open = QChar(FirstStrongIsolate);
  parts.Text.reserve(text.size());
  int open = 0; // isolates opened in the text
  for (const QChar ch : text) {
    const char16_t c = ch.unicode();
    if (c >= 0x2066 && c <= 0x2068) {
      ++open;
    } else if (c == PopDirectionalIsolate) {
      if (open == 0)
        continue; // it would close ours
      --open;
    }
    parts.Text += ch;
  }
  // What it left open, then ours.
  parts.Close = QString(open + 1, QChar(PopDirectionalIsolate));
  return parts;
}

QString Isolated(const QString &text) {
  const TIsolated parts = IsolatedParts(text);
  return parts.Open + parts.Text + parts.Close;
}
