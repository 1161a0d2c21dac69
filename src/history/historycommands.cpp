// SPDX-License-Identifier: GPL-3.0-or-later
#include "historycommands.h"

#include "homepath.h"
#include "stringids.h"

#include "chatlog.h"
#include "rtfwriter.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QPointer>
#include <QStandardPaths>
#include <QTextDocument>

using namespace Qt::StringLiterals;

TSaveDialog DefaultSaveDialog(QWidget *parent) {
  return [parent](const TFileDialogRequest &request, TFileAnswer answer) {
    auto *dialog = new QFileDialog(parent, request.Title, request.Folder);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    dialog->setFileMode(QFileDialog::AnyFile);
    dialog->setNameFilters(request.Filters);
    dialog->setDefaultSuffix(request.DefaultSuffix);
    dialog->selectFile(request.ProposedName);
    QObject::connect(dialog, &QDialog::finished, dialog, [dialog, answer = std::move(answer)](int result) {
      const QStringList files = dialog->selectedFiles();
      answer(result == QDialog::Accepted && !files.isEmpty() ? files.constFirst() : QString());
    });
    dialog->open();
    // Qt's own dialog: the name is what the user types first.
    if (auto *name = dialog->findChild<QLineEdit *>(u"fileNameEdit"_s))
      name->setFocus();
  };
}

THistoryCommands::THistoryCommands(std::function<QString(int)> strings, QString programFolder, TSaveDialog dialog)
    : Strings(std::move(strings)), ProgramFolder(std::move(programFolder)), Dialog(std::move(dialog)) {}

void THistoryCommands::ChooseHistoryFile(const QString &current, TFileAnswer answer) const {
  const QString history = ProgramFolder + u"History/"_s;
  TFileDialogRequest request;
  request.Title = Strings(Str::SelectHistoryFileName);
  request.Folder = QFileInfo(history).isDir() ? history : ProgramFolder;
  request.ProposedName = ExpandHome(current);
  request.Filters = {Strings(Str::HistoryFiles) + u" (*.history)"_s, Strings(Str::TextFiles) + u" (*.txt *.log)"_s,
                     Strings(Str::AllFilesHistory) + u" (*)"_s};
  request.DefaultSuffix = u"history"_s;
  Dialog(request, [current, answer = std::move(answer)](const QString &chosen) {
    answer(chosen.isEmpty() || !TChatLog::IsUsableHistoryFileName(chosen) ? current : chosen);
  });
}

void THistoryCommands::SaveSession(QTextDocument &page, bool isConference, TSaveDone done) const {
  TFileDialogRequest request;
  request.Title = u"Quillo Chat - "_s + Strings(isConference ? Str::SavingConference : Str::SavingPrivateMessages);
  // The user's documents, not the program's folder (read-only once installed).
  const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
  request.Folder = QFileInfo(documents).isDir() ? documents : QDir::homePath();
  request.ProposedName = Strings(isConference ? Str::Conference : Str::Private);
  request.Filters = {Strings(Str::RichText) + u" (*.rtf)"_s, Strings(Str::AllFiles) + u" (*)"_s};
  request.DefaultSuffix = u"rtf"_s;
  Dialog(request, [page = QPointer(&page), done = std::move(done)](const QString &path) {
    if (!page)
      return;
    QString error;
    const bool saved = !path.isEmpty() && SaveDocumentAsRtf(*page, path, &error);
    done(saved, error);
  });
}
