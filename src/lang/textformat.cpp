// SPDX-License-Identifier: GPL-3.0-or-later
#include "textformat.h"

#include <optional>

namespace {

// The text with "%s" replaced; nullopt when it holds any other placeholder
// or a second "%s", which one argument cannot fill.
std::optional<QString> FormatOne(const QString &text, const QString &argument) {
  QString out;
  bool used = false;
  for (qsizetype i = 0; i < text.size(); ++i) {
    if (text[i] != u'%') {
      out += text[i];
      continue;
    }
    if (i + 1 >= text.size())
      return std::nullopt;
    const QChar next = text[++i];
    if (next == u'%') {
      out += u'%';
    } else if (next == u's' && !used) {
      out += argument;
      used = true;
    } else {
      return std::nullopt;
    }
  }
  return out;
}

} // namespace

QString FillPlaceholder(const QString &text, const QString &argument) {
  return FormatOne(text, argument).value_or(text);
}
