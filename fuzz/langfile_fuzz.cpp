// SPDX-License-Identifier: GPL-3.0-or-later
// A language file of any content: the reader never leaves its content, and
// every lookup gives a text no longer than the file.
#include "langfile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  QByteArray bytes("\xFF\xFE");
  bytes.append(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
  for (const int width : {2, 4}) {
    const TLanguageFile file = TLanguageFile::FromData(bytes, width);
    for (int id = 0; id < 170; ++id) {
      if (file.GetString(id).size() > bytes.size() / 2)
        __builtin_trap();
    }
  }
  return 0;
}
