// SPDX-License-Identifier: GPL-3.0-or-later
#include "programidentity.h"

#include "programicon.h"

#include <QApplication>

using namespace Qt::StringLiterals;

void NameProgram(const QString &name, const QString &displayName, const QString &appId) {
  QApplication::setApplicationName(name);
  QApplication::setApplicationDisplayName(displayName);
  QApplication::setApplicationVersion(QStringLiteral(QUILLO_VERSION));
  QGuiApplication::setDesktopFileName(appId);
  QApplication::setWindowIcon(ProgramIcon(appId));
}

void NameChatProgram() { NameProgram(u"QuilloChat"_s, u"Quillo Chat"_s, u"org.example.QuilloChat"_s); }

void NameGlossmith() {
  NameProgram(u"Glossmith"_s, u"Quillo Chat Translation Tool"_s, u"org.example.QuilloChat.Glossmith"_s);
}
