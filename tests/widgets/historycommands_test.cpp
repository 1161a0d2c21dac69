// SPDX-License-Identifier: GPL-3.0-or-later
#include "defaultstrings.h"
#include "historycommands.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTextDocument>

using namespace Qt::StringLiterals;

// The commands with a dialog that answers at once.
bool Save(const THistoryCommands &commands, QTextDocument &page, bool conference, QString *error) {
  bool saved = false;
  commands.SaveSession(page, conference, [&](bool ok, const QString &message) {
    saved = ok;
    *error = message;
  });
  return saved;
}
QString Choose(const THistoryCommands &commands, const QString &current) {
  QString chosen;
  commands.ChooseHistoryFile(current, [&](const QString &path) { chosen = path; });
  return chosen;
}

class HistoryCommandsTest : public QObject {
  Q_OBJECT

  // The commands over `dir` with a file dialog that notes what it was
  // asked and answers `answer` (read when it is asked).
  static THistoryCommands Commands(const QTemporaryDir &dir, TFileDialogRequest &asked, const QString &answer) {
    return THistoryCommands([](int id) { return DefaultText(id); }, dir.path() + u'/',
                            [&asked, &answer](const TFileDialogRequest &request, const TFileAnswer &reply) {
                              asked = request;
                              reply(answer);
                            });
  }

private Q_SLOTS:
  void saveSession() {
    QTemporaryDir dir;
    TFileDialogRequest asked;
    QString answer;
    THistoryCommands commands = Commands(dir, asked, answer);
    QTextDocument page;
    page.setPlainText(u"hello"_s);
    QString error;

    answer = dir.filePath(u"c.rtf"_s);
    QVERIFY(Save(commands, page, true, &error));
    QCOMPARE(asked.Title, u"Quillo Chat - saving conference"_s);
    QCOMPARE(asked.ProposedName, u"Conference"_s);
    QCOMPARE(asked.Filters, (QStringList{u"Rich text (*.rtf)"_s, u"All files (*)"_s}));
    QCOMPARE(asked.DefaultSuffix, u"rtf"_s);
    // The dialog starts in the user's documents, not in the program's folder.
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    QVERIFY(QDir().mkpath(documents));
    QVERIFY(Save(commands, page, true, &error));
    QCOMPARE(asked.Folder, documents);
    QFile saved(answer);
    QVERIFY(saved.open(QIODevice::ReadOnly));
    QVERIFY(saved.readAll().contains("hello"));

    answer = dir.filePath(u"p.rtf"_s);
    QVERIFY(Save(commands, page, false, &error));
    QCOMPARE(asked.Title, u"Quillo Chat - saving private messages"_s);
    QCOMPARE(asked.ProposedName, u"Private"_s);

    answer.clear(); // cancelled
    error.clear();
    QVERIFY(!Save(commands, page, true, &error));
    QVERIFY(error.isEmpty());

    answer = dir.filePath(u"missing/x.rtf"_s); // cannot be written: reported
    QVERIFY(!Save(commands, page, true, &error));
    QVERIFY(!error.isEmpty());
  }

  void chooseHistoryFile() {
    QTemporaryDir dir;
    TFileDialogRequest asked;
    QString answer;
    THistoryCommands commands = Commands(dir, asked, answer);
    answer = dir.filePath(u"new.history"_s);
    QCOMPARE(Choose(commands, u"/old.history"_s), answer);
    QCOMPARE(asked.Title, u"Select history file name"_s);
    QCOMPARE(asked.Folder, dir.path() + u'/');
    QCOMPARE(asked.Filters.value(0), u"History files (*.history)"_s);
    QCOMPARE(asked.ProposedName, u"/old.history"_s);

    QDir(dir.path()).mkdir(u"History"_s);          // a History folder is where it starts
    answer = dir.filePath(u"missing/x.history"_s); // unusable: the current name stays
    QCOMPARE(Choose(commands, u"/old.history"_s), u"/old.history"_s);
    QCOMPARE(asked.Folder, dir.path() + u"/History/"_s);
    answer.clear();
    QCOMPARE(Choose(commands, u"/old.history"_s), u"/old.history"_s);
  }
};

QTEST_MAIN(HistoryCommandsTest)
#include "historycommands_test.moc"
