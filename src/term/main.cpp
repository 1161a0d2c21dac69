// SPDX-License-Identifier: GPL-3.0-or-later
// quillo-term: Quillo Chat for terminals, servers and scripts.
#include "termoptions.h"
#include "termsession.h"

#include <QCoreApplication>

#include <cstdio>

int main(int argc, char *argv[]) {
  QCoreApplication app(argc, argv);
  QCoreApplication::setApplicationName(QStringLiteral("quillo-term"));
  QString message;
  bool helpOrVersion = false;
  const auto options = TTermOptions::Parse(QCoreApplication::arguments(), message, helpOrVersion);
  if (!options) {
    if (helpOrVersion) {
      std::fputs(message.toUtf8().constData(), stdout);
      return 0;
    }
    std::fprintf(stderr, "quillo-term: %s\nTry 'quillo-term --help'.\n", message.toUtf8().constData());
    return 1;
  }
  TTermSession session(*options);
  if (!session.Start())
    return 1;
  return QCoreApplication::exec();
}
