// SPDX-License-Identifier: GPL-3.0-or-later
#include "historycommands.h"
#include "stringids.h"

#include "chatlog.h"
#include "rtfwriter.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QStandardPaths>
#include <QUrl>

using namespace Qt::StringLiterals;

// Asks for file names through a replaceable dialog function, then opens, picks or writes the file.
// Both choosers fill a TFileDialogRequest and take an empty path as a cancel. The function
// returned here runs a modal dialog and keeps only the bare parent pointer, so the parent must
// outlive it.
TSaveDialog DefaultSaveDialog(QWidget *parent) {
  return [parent](const TFileDialogRequest &request) {
    QFileDialog dialog(parent, request.Title, request.Folder);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setNameFilters(request.Filters);
    dialog.setDefaultSuffix(request.DefaultSuffix);
    dialog.selectFile(request.ProposedName);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
      return QString();
    return dialog.selectedFiles().constFirst();
  };
}

THistoryCommands::THistoryCommands(std::function<QString(int)> strings, QString programFolder, TSaveDialog dialog)
    : Strings(std::move(strings)), ProgramFolder(std::move(programFolder)), Dialog(std::move(dialog)) {}

// The existence test comes first, so a missing file gives false without asking the desktop.
bool THistoryCommands::OpenHistoryViewer(const QString &path) {
  return QFileInfo::exists(path) && QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

QString THistoryCommands::ChooseHistoryFile(const QString &current) const {
  // Joined without a separator, so ProgramFolder has to end with a slash.
  const QString history = ProgramFolder + u"History/"_s;
  TFileDialogRequest request;
  request.Title = Strings(Str::SelectHistoryFileName);
  request.Folder = QFileInfo(history).isDir() ? history : ProgramFolder;
  request.ProposedName = current;
  request.Filters = {Strings(Str::HistoryFiles) + u" (*.history)"_s, Strings(Str::TextFiles) + u" (*.txt *.log)"_s,
                     Strings(Str::AllFilesHistory) + u" (*)"_s};
  request.DefaultSuffix = u"history"_s;
  const QString chosen = Dialog(request);
  // A cancel and an unusable name end alike: the caller keeps the file it had.
  if (chosen.isEmpty() || !TChatLog::IsUsableHistoryFileName(chosen))
    return current;
  return chosen;
}

bool THistoryCommands::SaveSession(const QTextDocument &page, bool isConference, QString *error) const {
  TFileDialogRequest request;
  request.Title = u"Quillo Chat - "_s + Strings(isConference ? 136 : 137);
  // The user's documents, not the program's folder (read-only once installed).
  const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
  // Falls back to the home folder when the documents folder is unknown or does not exist.
  request.Folder = QFileInfo(documents).isDir() ? documents : QDir::homePath();
  request.ProposedName = Strings(isConference ? 2 : 3);
  request.Filters = {Strings(Str::RichText) + u" (*.rtf)"_s, Strings(Str::AllFiles) + u" (*)"_s};
  request.DefaultSuffix = u"rtf"_s;
  const QString path = Dialog(request);
  // A cancel returns before `error` is touched, so a caller that tells it from a failed write must
  // pass in an empty string.
  if (path.isEmpty())
    return false;
  return SaveDocumentAsRtf(page, path, error);
}
