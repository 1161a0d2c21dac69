// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <QString>

// Why the desktop did not open something.
enum class TOpenFailure {
  NoOpener,     // xdg-open is not installed
  NoHandler,    // no program on the desktop opens that kind of file or address
  HandlerFailed // the program that opens it ended with an error
};

// Opens files and addresses with the desktop's program for them (xdg-open,
// which asks the desktop or looks for one itself) and tells when that did
// not happen, which the desktop only writes to standard error. xdg-open
// runs as a child until it ends; a program it starts outlives it and the
// chat.
class TDesktopOpener : public QObject {
  Q_OBJECT

public:
  using QObject::QObject;
  // xdg-open still running is ended without a word (what it started goes on).
  ~TDesktopOpener() override;

  // Starts opening `target`, a file's path or an address; false at once
  // when xdg-open is not installed. A later failure names it as `shownAs`
  // (the target itself when that is empty).
  bool Open(const QString &target, const QString &shownAs = {});

Q_SIGNALS:
  void Failed(const QString &shownAs, TOpenFailure why);
};
