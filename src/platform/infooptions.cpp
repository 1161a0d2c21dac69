// SPDX-License-Identifier: GPL-3.0-or-later
#include "infooptions.h"

#include <QStringList>

#include <string_view>

using namespace Qt::StringLiterals;

QString VersionText(const QString &version) {
  const QStringList parts = version.split(u'.');
  return parts.value(0, u"0"_s) + u'.' + parts.value(1, u"0"_s) + u" build "_s + parts.value(3, u"0"_s);
}

TProgramInfo ProgramInfo(const std::string &title, const char *help) {
  return {title + " version " + VersionText(QStringLiteral(QUILLO_VERSION)).toStdString() + "\n", help};
}

std::optional<int> HandleInfoOptions(int argc, const char *const *argv, const TProgramInfo &info, std::FILE *out) {
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (arg == "--") // what follows is not ours
      break;
    if (arg == "-h" || arg == "--help") {
      std::fputs(info.Help.c_str(), out);
      return 0;
    }
    if (arg == "--version") {
      std::fputs(info.Version.c_str(), out);
      return 0;
    }
  }
  return std::nullopt;
}
