// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>

#include <functional>

class QTextDocument;
class QWidget;

// What a file dialog is asked for, so that the commands can be tested
// without one.
struct TFileDialogRequest {
  QString Title;
  QString Folder;
  QString ProposedName;
  QStringList Filters;
  QString DefaultSuffix;
};
// Shows a save dialog; returns the chosen path, or empty when cancelled.
using TSaveDialog = std::function<QString(const TFileDialogRequest &)>;
TSaveDialog DefaultSaveDialog(QWidget *parent);

// The history and session commands of the console.
class THistoryCommands {
public:
  THistoryCommands(std::function<QString(int)> strings, QString programFolder, TSaveDialog dialog);

  // "Open History": the history file in the desktop's text editor.
  static bool OpenHistoryViewer(const QString &path);
  // The chooser behind the "..." buttons: the chosen file when it can be
  // used, else `current`.
  QString ChooseHistoryFile(const QString &current) const;
  // "Save Session...": the page in front as RTF. False with `error` set
  // when the file could not be written; false and no error when cancelled.
  bool SaveSession(const QTextDocument &page, bool isConference, QString *error) const;

private:
  std::function<QString(int)> Strings;
  QString ProgramFolder;
  TSaveDialog Dialog;
};
