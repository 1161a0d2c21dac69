// SPDX-License-Identifier: GPL-3.0-or-later
// A settings file of any content: it parses without harm, and what it
// parses to is written back and read again unchanged.
#include "regkey.h"

#include <QString>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  const QString key = QStringLiteral("SOFTWARE\\Corvilex Software\\Quillo Chat");
  const QByteArray file(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
  const QList<TRegValue> values = TRegFileFormat::Parse(file, key);
  const QList<TRegValue> again = TRegFileFormat::Parse(TRegFileFormat::Format(values, key), key);
  if (again != values)
    __builtin_trap();
  return 0;
}
