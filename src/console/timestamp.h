// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDateTime>
#include <QString>

// The user's long time format (hours, minutes and seconds, with the
// locale's clock and AM/PM), without the time zone that Qt's long format adds.
QString LongTimeFormat();
// The user's short date format.
QString ShortDateFormat();

// "[", the time in the long time format, "] ": the stamp of console and
// history lines.
QString TimeStamp(const QDateTime &when);
