// SPDX-License-Identifier: GPL-3.0-or-later
#include "timestamp.h"

#include <QLocale>

using namespace Qt::StringLiterals;

QString LongTimeFormat() {
  QString format = QLocale::system().timeFormat(QLocale::LongFormat);
  // Drop the time zone ("t", "tt", ...): the stamp shows the time of day only.
  QString out;
  bool quoted = false;
  for (const QChar c : std::as_const(format)) {
    if (c == u'\'')
      quoted = !quoted;
    if (!quoted && c == u't')
      continue;
    out += c;
  }
  return out.simplified();
}

QString ShortDateFormat() { return QLocale::system().dateFormat(QLocale::ShortFormat); }

QString TimeStamp(const QDateTime &when) {
  return u'[' + QLocale::system().toString(when.time(), LongTimeFormat()) + u"] "_s;
}
