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
// The answer to a file question: the chosen path, or empty when cancelled.
using TFileAnswer = std::function<void(const QString &path)>;
// Asks with a save dialog and answers when it closes; the window goes on
// meanwhile.
using TSaveDialog = std::function<void(const TFileDialogRequest &, TFileAnswer)>;
TSaveDialog DefaultSaveDialog(QWidget *parent);

// The history and session commands of the console.
class THistoryCommands {
public:
  THistoryCommands(std::function<QString(int)> strings, QString programFolder, TSaveDialog dialog);

  // The chooser behind the "..." buttons: answers with the chosen file
  // when it can be used, else with `current`.
  void ChooseHistoryFile(const QString &current, TFileAnswer answer) const;
  // "Save Session...": the page in front as RTF. `done` hears whether it
  // was saved, with the error when the file could not be written (no
  // error when cancelled); not at all when the page is gone meanwhile.
  using TSaveDone = std::function<void(bool saved, const QString &error)>;
  void SaveSession(QTextDocument &page, bool isConference, TSaveDone done) const;

private:
  std::function<QString(int)> Strings;
  QString ProgramFolder;
  TSaveDialog Dialog;
};
