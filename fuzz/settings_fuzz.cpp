// SPDX-License-Identifier: GPL-3.0-or-later
// A settings file of any content: it parses without harm, and what it
// parses to, and what it holds beside, is written back and read again
// unchanged.
#include "regkey.h"

#include <QString>
#include <QStringList>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  const QString key = QStringLiteral("SOFTWARE\\Corvilex Software\\Quillo Chat");
  const QByteArray file(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
  QStringList kept, keptAgain;
  const QList<TRegValue> values = TRegFileFormat::Parse(file, key, &kept);
  const QList<TRegValue> again = TRegFileFormat::Parse(TRegFileFormat::Format(values, key, kept), key, &keptAgain);
  // Nothing is lost on the way: the values, and everything kept beside them.
  if (again != values || keptAgain != kept)
    __builtin_trap();
  return 0;
}
