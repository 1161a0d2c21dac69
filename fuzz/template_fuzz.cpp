// SPDX-License-Identifier: GPL-3.0-or-later
// A translation template of any content: entries and comments are found
// without harm, and every entry's comment can be looked up.
#include "translationtemplate.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  const QByteArray bytes(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
  TTranslationTemplate t;
  t.LoadFromData(bytes, QStringLiteral("windows-1251"));
  for (const TTemplateEntry &entry : t.Entries()) {
    if (entry.Id.isEmpty() || entry.Id.contains(u' '))
      __builtin_trap();
    (void)t.Comment(entry.Id);
  }
  (void)t.Comment(QStringLiteral("0000"));
  return 0;
}
