// SPDX-License-Identifier: GPL-3.0-or-later
#include "loginname.h"

#include <pwd.h>
#include <unistd.h>

QString LoginName() {
  if (const passwd *pw = ::getpwuid(::getuid()); pw && pw->pw_name)
    return QString::fromLocal8Bit(pw->pw_name);
  return qEnvironmentVariable("USER");
}
