// SPDX-License-Identifier: GPL-3.0-or-later
#include "config.h"
#include "configtable.h"
#include "defaultstrings.h"
#include "langfile.h"
#include "namedchild.h"
#include "pathbutton.h"
#include "testfiles.h"
#include "testhome.h"
#include "translatorform.h"

#include <QApplication>
#include <QCheckBox>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QSplitter>
#include <QStandardPaths>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <memory>

using namespace Qt::StringLiterals;
using namespace ToolCfg;

class GlossmithTest : public QObject {
  Q_OBJECT

  QTemporaryDir Dir;
  QString TemplatePath = Dir.filePath(u"small.stt"_s);
  std::unique_ptr<TConfig> Config;
  std::unique_ptr<TTranslatorForm> Form;
  QStringList Asked;
  QString ChosenOutput;
  bool Overwrite = true;
  bool KeepTyped = true;

  std::unique_ptr<TConfig> FreshConfig() {
    auto config = std::make_unique<TConfig>(ToolConfigProfile());
    config->OpenKey(QString::fromLatin1(ToolKeyPath));
    config->LoadAll();
    return config;
  }
  TTranslatorHooks Hooks() {
    TTranslatorHooks hooks;
    hooks.ChooseTemplate = [this](const QString &) { return TemplatePath; };
    hooks.ChooseOutput = [this](const QString &proposed, const QString &folder) {
      Asked << u"output %1 in %2"_s.arg(proposed, folder);
      return ChosenOutput;
    };
    hooks.ConfirmOverwrite = [this](const QString &name) {
      Asked << u"overwrite "_s + name;
      return Overwrite;
    };
    hooks.RetryAfterError = [this](const QString &name) {
      Asked << u"retry "_s + name;
      return false;
    };
    hooks.ShowError = [this](const QString &message) { Asked << u"error "_s + message; };
    hooks.OpenUrl = [this](const QString &url) { Asked << u"open "_s + url; };
    hooks.Warn = [this](const QString &message) { Asked << u"warn "_s + message; };
    hooks.KeepTyped = [this](const QString &name, int rows) {
      Asked << u"keep %1 %2"_s.arg(name).arg(rows);
      return KeepTyped;
    };
    return hooks;
  }
  void Start() {
    Form = std::make_unique<TTranslatorForm>(*Config, Hooks());
    Form->show();
    QVERIFY(QTest::qWaitForWindowExposed(Form.get()));
  }
  // Opens the template and chooses `output` as the output file.
  void StartWith(const QString &output) {
    Config->SetStr(template_file_name, TemplatePath);
    Config->SetStr(output_file_name, output);
    Start();
  }
  void Type(const QString &text) {
    Named<QPlainTextEdit>(*Form, "mTrans").selectAll();
    QTest::keyClicks(&Named<QPlainTextEdit>(*Form, "mTrans"), text);
  }
  QString Translation(int row) const { return Named<QTableWidget>(*Form, "Grid").item(row, 2)->text(); }
  QString Header(const QString &language) const {
    return u"; %1 translation for Quillo Chat\r\n; %2\r\n; Creation date: %3\r\n; Translator: Anna Berg\r\n"
           "; anna@example.org\r\n; ------------------------------\r\n\r\n"_s.arg(
               language, QString::fromLatin1(ProductHomePage),
               QLocale::system().toString(QDate::currentDate(), QLocale::ShortFormat));
  }

private Q_SLOTS:
  void initTestCase() {
    QVERIFY(WriteAll(TemplatePath, "; The language's name.\n0000 \"English\"\n\n"
                                   "; Page captions.\n0002 \"Conference\"\n0003 \"Private\"\n"
                                   "; An odd id.\n42 \"Odd\"\n"));
  }
  void init() {
    if (!ClearTestSettings())
      qFatal("run this test through ctest, which gives it a home of its own");
    for (const QString &name : QDir(Dir.path()).entryList({u"*.lng*"_s}, QDir::Files))
      QFile::remove(Dir.filePath(name));
    Config = FreshConfig();
    Config->SetStr(user_first_name, u"Anna"_s);
    Config->SetStr(user_last_name, u"Berg"_s);
    Config->SetStr(user_mail, u"anna@example.org"_s);
    Asked.clear();
    Overwrite = true;
  }
  void cleanup() { Form.reset(); }

  // A fresh start opens the chat's own template beside the program, ready
  // to type into, in a window that shows a good part of it; with no output
  // file yet, nothing can be generated.
  void aFreshStartOpensTheShippedTemplate() {
    Config = FreshConfig();
    Start();
    QCOMPARE(Form->windowTitle(), u"Quillo Chat Translation Tool 1.0"_s);
    const QString shipped = QCoreApplication::applicationDirPath() + u"/quillochat.stt"_s;
    QCOMPARE(Named<TPathButton>(*Form, "btInputFile").text(), shipped);
    QVERIFY(Named<QTableWidget>(*Form, "Grid").rowCount() > 200);
    QVERIFY(Named<QPlainTextEdit>(*Form, "mTrans").hasFocus());
    QCOMPARE(Form->minimumSize(), QSize(450, 450));
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    QVERIFY(area.contains(Form->frameGeometry()));
    QVERIFY2(Form->size().width() > 580 && Form->size().height() > 470, qPrintable(QString::number(Form->height())));
    const int rows =
        Named<QTableWidget>(*Form, "Grid").viewport()->height() / Named<QTableWidget>(*Form, "Grid").rowHeight(0);
    QVERIFY2(rows >= 10, qPrintable(QString::number(rows)));
    QCOMPARE(Named<TPathButton>(*Form, "btOutputFile").text(), u"Select output..."_s);
    QVERIFY(!Named<QToolButton>(*Form, "btGenerate").isEnabled());
    QCOMPARE(Named<QTableWidget>(*Form, "Grid").horizontalHeaderItem(1)->text(), u" Original text"_s);
    QVERIFY(Named<QCheckBox>(*Form, "cSaveOnExit").isChecked());
    QVERIFY(Named<QCheckBox>(*Form, "cConfirm").isChecked());
    // Nothing to write to: closing writes no file.
    Form->close();
    QVERIFY(QDir(Dir.path()).entryList({u"*.lng"_s}).isEmpty());
  }

  // Ctrl+F goes to the find field: a number goes to that id, a text to the
  // next row holding it (Enter and F3 on to the one after); the title names
  // the language file being edited.
  void findGoesToAnIdOrAText() {
    StartWith(Dir.filePath(u"German.lng"_s));
    QCOMPARE(Form->windowTitle(), u"German.lng - Quillo Chat Translation Tool 1.0"_s);
    auto &find = Named<QLineEdit>(*Form, "edFind");
    QTest::keyClick(&Named<QPlainTextEdit>(*Form, "mTrans"), Qt::Key_F, Qt::ControlModifier);
    QVERIFY(find.hasFocus());
    QTest::keyClicks(&find, u"42"_s);
    QCOMPARE(Form->CurrentRow(), 3);
    find.clear();
    QTest::keyClicks(&find, u"o"_s); // of "English", "Conference", "Private", "Odd": the row shown holds it
    QCOMPARE(Form->CurrentRow(), 3);
    QTest::keyClick(&find, Qt::Key_Return);
    QCOMPARE(Form->CurrentRow(), 1); // round past the end
    QTest::keyClick(&find, Qt::Key_F3);
    QCOMPARE(Form->CurrentRow(), 3);
    QVERIFY(find.palette().color(QPalette::Text) == QApplication::palette(&find).color(QPalette::Text));
    QTest::keyClicks(&find, u"zzz"_s);
    QCOMPARE(Form->CurrentRow(), 3);
    QVERIFY(find.palette().color(QPalette::Text) != QApplication::palette(&find).color(QPalette::Text));
    QTest::keyClick(&find, Qt::Key_Escape);
    QVERIFY(Named<QPlainTextEdit>(*Form, "mTrans").hasFocus());
    QCOMPARE(Named<QPlainTextEdit>(*Form, "mOriginal").toPlainText(), u"Odd"_s);
  }

  void theTemplateFillsTheGridAndShowsTheFirstEntry() {
    StartWith(QString());
    QCOMPARE(Named<QTableWidget>(*Form, "Grid").rowCount(), 4);
    QCOMPARE(Named<QTableWidget>(*Form, "Grid").item(3, 0)->text(), u" 42"_s);
    QCOMPARE(Named<QTableWidget>(*Form, "Grid").item(1, 1)->text(), u"Conference"_s);
    QCOMPARE(Form->CurrentRow(), 0);
    QCOMPARE(Named<QPlainTextEdit>(*Form, "mOriginal").toPlainText(), u"English"_s);
    QCOMPARE(Named<QPlainTextEdit>(*Form, "mComment").toPlainText(), u" The language's name."_s);
    QCOMPARE(Named<TPathButton>(*Form, "btInputFile").text(), TemplatePath);
    QVERIFY(Named<QPlainTextEdit>(*Form, "mTrans").hasFocus());
  }

  // What the window shows is readable: the whole caption of every option,
  // two lines of the original at least, and the template's file name
  // however long its path.
  // An id that ends in a no-break space (which only the blanks up to
  // U+0020 around it leave) shows its own comment, not the file's last.
  void anIdWithANoBreakSpaceShowsItsOwnComment() {
    const QString path = Dir.filePath(u"nbsp.stt"_s);
    QVERIFY(WriteAll(path, "; The language's name.\n0000\xa0 \"English\"\n\n"
                           "; The last comment.\n0002 \"Conference\"\n"));
    Config->SetStr(template_file_name, path);
    Start();
    for (const auto &[row, comment] : {std::pair{1, u" The last comment."_s}, {0, u" The language's name."_s}}) {
      QTest::mouseClick(
          Named<QTableWidget>(*Form, "Grid").viewport(), Qt::LeftButton, {},
          Named<QTableWidget>(*Form, "Grid").visualItemRect(Named<QTableWidget>(*Form, "Grid").item(row, 1)).center());
      QCOMPARE(Form->CurrentRow(), row);
      QCOMPARE(Named<QPlainTextEdit>(*Form, "mComment").toPlainText(), comment);
    }
  }

  void everythingShows() {
    const QString deep = Dir.filePath(u"a/very/deep/folder/that/the/translator/keeps/templates/in/for/years"_s);
    QVERIFY(QDir().mkpath(deep));
    const QString path = deep + u"/quillochat.stt"_s;
    QVERIFY(QFile::copy(TemplatePath, path));
    Config->SetStr(template_file_name, path);
    Start();
    QVERIFY(Named<QCheckBox>(*Form, "cConfirm").width() >= Named<QCheckBox>(*Form, "cConfirm").sizeHint().width());
    QVERIFY(Named<QPlainTextEdit>(*Form, "mOriginal").height() >=
            2 * Named<QPlainTextEdit>(*Form, "mOriginal").fontMetrics().lineSpacing());
    QCOMPARE(Named<TPathButton>(*Form, "btInputFile").text(), path);
    const QString shown = Named<TPathButton>(*Form, "btInputFile").ShownText();
    QVERIFY2(shown.endsWith(u"/quillochat.stt"_s) && shown.size() < path.size(), qPrintable(shown));
  }

  // The template dialog as a user sees it: its title and filter, and the
  // folder of the template in use.
  void theTemplateDialog() {
    QWidget parent;
    QString title, folder;
    QStringList filters;
    QTimer::singleShot(0, &parent, [&] {
      if (auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget())) {
        title = dialog->windowTitle();
        filters = dialog->nameFilters();
        folder = dialog->directory().absolutePath();
        dialog->reject();
      }
    });
    TTranslatorHooks::Desktop(&parent).ChooseTemplate(TemplatePath);
    QCOMPARE(title, u"Select translation template"_s);
    QCOMPARE(filters.value(0), u"Standard translation template (*.stt)"_s);
    QCOMPARE(folder, QFileInfo(TemplatePath).absolutePath());
  }

  // Blanks around a translation go, but only characters up to U+0020: a
  // no-break space is the translator's.
  void onlyBlanksAreTrimmed() {
    StartWith(QString());
    Type(u"  Konferenz\u00A0 "_s);
    QCOMPARE(Translation(0), u"Konferenz\u00A0"_s);
  }

  void aNewOutputNamedAfterTheLanguageKeepsWhatWasTyped() {
    StartWith(QString());
    Type(u"Konferenz"_s);
    Named<QLineEdit>(*Form, "edLanguage").setText(u"German"_s);
    ChosenOutput = Dir.filePath(u"german.lng"_s);
    // The first output is proposed where the chat looks for the user's own
    // languages, and that folder is made.
    qputenv("XDG_DATA_HOME", QFile::encodeName(Dir.filePath(u"data"_s)));
    QTest::mouseClick(&Named<TPathButton>(*Form, "btOutputFile"), Qt::LeftButton);
    const QString userFolder = Dir.filePath(u"data/quillochat/Language/"_s);
    QCOMPARE(Asked, QStringList{u"output german in "_s + userFolder});
    QVERIFY(QFileInfo(userFolder).isDir());
    QCOMPARE(Translation(0), u"Konferenz"_s); // a new file takes nothing away
    QCOMPARE(Config->GetStr(target_language), u"German"_s);
    QCOMPARE(Named<QLineEdit>(*Form, "edLanguage").text(), u"German"_s);
    QCOMPARE(Named<TPathButton>(*Form, "btOutputFile").text(), ChosenOutput);
    QVERIFY(Named<QToolButton>(*Form, "btGenerate").isEnabled());
  }

  // An existing file chosen as the output after typing: its translations
  // fill the rows not typed yet; where both have one and they differ, the
  // user says which stay.
  void anExistingOutputChosenAfterTypingAsksWhichStay() {
    for (const bool keepTyped : {true, false}) {
      init();
      const QString output = Dir.filePath(u"existing.lng"_s);
      QVERIFY(WriteAll(output, Utf16File(u"0000 \"Deutsch\"\r\n0003 \"Privat\"\r\n"_s)));
      StartWith(QString());
      Type(u"Neudeutsch"_s);
      QTest::keyClick(&Named<QPlainTextEdit>(*Form, "mTrans"), Qt::Key_Return); // the next row
      Type(u"Konferenz"_s);
      ChosenOutput = output;
      KeepTyped = keepTyped;
      QTest::mouseClick(&Named<TPathButton>(*Form, "btOutputFile"), Qt::LeftButton);
      QCOMPARE(Asked.last(), u"keep existing.lng 1"_s);
      QCOMPARE(Translation(0), keepTyped ? u"Neudeutsch"_s : u"Deutsch"_s);
      QCOMPARE(Translation(1), u"Konferenz"_s);
      QCOMPARE(Translation(2), u"Privat"_s);
      Form.reset();
    }
  }

  void anExistingFileLoadsItsTranslationsAndItsLanguageName() {
    const QString output = Dir.filePath(u"whatever.lng"_s);
    QVERIFY(WriteAll(output, Utf16File(u"0000 \"Deutsch\"\r\n0003 \"Privat\"\r\n"_s)));
    StartWith(output);
    QCOMPARE(Translation(0), u"Deutsch"_s);
    QCOMPARE(Translation(1), QString());
    QCOMPARE(Translation(2), u"Privat"_s);
    QCOMPARE(Config->GetStr(target_language), u"Deutsch"_s);
    QCOMPARE(Named<QLineEdit>(*Form, "edLanguage").text(), u"Deutsch"_s); // storing the edit keeps it
    QCOMPARE(Named<QPlainTextEdit>(*Form, "mTrans").toPlainText(), u"Deutsch"_s);
    QVERIFY(Form->IsModified()); // loading is no edit, but nothing was generated yet
  }

  void anUnreadableOutputIsReportedAndChangesNothing() {
    StartWith(QString());
    Type(u"Englisch"_s);
    const QString locked = Dir.filePath(u"locked.lng"_s);
    QVERIFY(WriteAll(locked, Utf16File(u"0000 \"Other\"\r\n"_s)));
    QFile::setPermissions(locked, QFile::ReadOwner);
    if (QFile(locked).open(QIODevice::ReadWrite))
      QSKIP("running as a user who may write any file");
    QVERIFY(!Form->LoadTranslations(locked));
    QCOMPARE(Asked.size(), 1);
    QVERIFY(Asked[0].startsWith(u"error "_s));
    QCOMPARE(Translation(0), u"Englisch"_s);
  }

  void theWrittenFileHoldsTrimmedQuotedTranslations() {
    const QString output = Dir.filePath(u"german.lng"_s);
    StartWith(output);
    Named<QLineEdit>(*Form, "edLanguage").setText(u"German"_s);
    Type(u"  Deutsch  "_s);
    QCOMPARE(Translation(0), u"Deutsch"_s);
    QTest::mouseClick(&Named<QToolButton>(*Form, "btNext"), Qt::LeftButton);
    Type(u"   "_s); // spaces only: no line
    QTest::mouseClick(&Named<QToolButton>(*Form, "btNext"), Qt::LeftButton);
    Type(u"Sag \"hallo\""_s);
    QTest::mouseClick(&Named<QToolButton>(*Form, "btNext"), Qt::LeftButton);
    Type(u"Ungerade"_s);
    QVERIFY(Form->IsModified());
    QTest::mouseClick(&Named<QToolButton>(*Form, "btGenerate"), Qt::LeftButton);
    QVERIFY(!Form->IsModified());
    QCOMPARE(ReadAll(output), Utf16File(Header(u"German"_s) +
                                        u"0000 \"Deutsch\"\r\n0003 \"Sag \"\"hallo\"\"\"\r\n42 \"Ungerade\"\r\n"_s));
    // A new file: no question, but a warning for the text left untranslated.
    QCOMPARE(Asked, QStringList{u"warn The language file was written, but some texts need a look.\n\n"
                                u"Not translated yet: 1 (the chat shows them in English)."_s});
    Asked.clear();

    // Loading it back gives the quotes as typed; "42" is not found again.
    QVERIFY(Form->LoadTranslations(output));
    QCOMPARE(Translation(2), u"Sag \"hallo\""_s);
    QCOMPARE(Translation(3), QString());
  }

  void noToTheOverwriteQuestionKeepsTheFile() {
    const QString output = Dir.filePath(u"german.lng"_s);
    QVERIFY(WriteAll(output, Utf16File(u"0002 \"Alt\"\r\n"_s)));
    StartWith(output);
    Overwrite = false;
    Type(u"Neu"_s);
    QTest::mouseClick(&Named<QToolButton>(*Form, "btGenerate"), Qt::LeftButton);
    QCOMPARE(Asked, QStringList{u"overwrite german.lng"_s});
    QCOMPARE(ReadAll(output), Utf16File(u"0002 \"Alt\"\r\n"_s));
    QCOMPARE(QDir(Dir.path()).entryList({u"german*"_s}, QDir::Files), QStringList{u"german.lng"_s});
    QVERIFY(Form->IsModified());
  }

  void closingGeneratesWhenAskedAndNotAgainUnchanged() {
    const QString output = Dir.filePath(u"german.lng"_s);
    StartWith(output);
    Form->close(); // no edit since the start: written all the same
    QVERIFY(QFile::exists(output));
    QCOMPARE(ReadAll(output), Utf16File(Header(QString()))); // no language named, no translation

    // Settings were stored: a second start shows the same files and panels.
    Config = FreshConfig();
    QCOMPARE(Config->GetStr(output_file_name), output);
    Config->SetBool(confirm_on_rewrite, false);
    QVERIFY(WriteAll(output, "kept"));
    Start();
    QCOMPARE(Named<TPathButton>(*Form, "btOutputFile").text(), output);
    QTest::mouseClick(&Named<QToolButton>(*Form, "btGenerate"), Qt::LeftButton); // generated: Modified is off
    Named<QTableWidget>(*Form, "Grid").setCurrentCell(2, 0);                     // merely selecting rows is no edit
    Named<QTableWidget>(*Form, "Grid").setCurrentCell(1, 0);
    QVERIFY(!Form->IsModified());
    QVERIFY(WriteAll(output, "kept"));
    Form->close();
    QCOMPARE(ReadAll(output), QByteArray("kept"));
  }

  void enterAndTheArrowsMoveThroughTheEntries() {
    StartWith(Dir.filePath(u"german.lng"_s));
    QTest::keyClick(&Named<QPlainTextEdit>(*Form, "mTrans"), Qt::Key_Return);
    QCOMPARE(Form->CurrentRow(), 1);
    QCOMPARE(Named<QPlainTextEdit>(*Form, "mOriginal").toPlainText(), u"Conference"_s);
    QCOMPARE(Named<QPlainTextEdit>(*Form, "mTrans").toPlainText(), QString()); // Enter puts no line break in
    QTest::keyClick(&Named<QPlainTextEdit>(*Form, "mTrans"), Qt::Key_Down);
    QTest::keyClick(&Named<QPlainTextEdit>(*Form, "mTrans"), Qt::Key_Down);
    QCOMPARE(Form->CurrentRow(), 3);
    QTest::keyClick(&Named<QPlainTextEdit>(*Form, "mTrans"), Qt::Key_Return); // the last entry: it stays
    QCOMPARE(Form->CurrentRow(), 3);
    QTest::keyClick(&Named<QPlainTextEdit>(*Form, "mTrans"), Qt::Key_Up);
    QCOMPARE(Form->CurrentRow(), 2);
    QTest::mouseClick(&Named<QToolButton>(*Form, "btBack"), Qt::LeftButton);
    QTest::mouseClick(&Named<QToolButton>(*Form, "btBack"), Qt::LeftButton);
    QTest::mouseClick(&Named<QToolButton>(*Form, "btBack"), Qt::LeftButton); // the first entry: it stays
    QCOMPARE(Form->CurrentRow(), 0);
    QTest::keyClick(&Named<QPlainTextEdit>(*Form, "mTrans"), Qt::Key_PageDown);
    QCOMPARE(Form->CurrentRow(), 3);
    QCOMPARE(Named<QPlainTextEdit>(*Form, "mOriginal").toPlainText(), u"Odd"_s);

    QTest::keyClick(&Named<QPlainTextEdit>(*Form, "mTrans"), Qt::Key_S, Qt::ControlModifier);
    QVERIFY(QFile::exists(Dir.filePath(u"german.lng"_s)));
    QVERIFY(!Form->IsModified());
    QTest::mouseClick(&Named<QToolButton>(*Form, "btHomePage"), Qt::LeftButton);
    QCOMPARE(Asked.last(), u"open "_s + QString::fromLatin1(ProductHomePage));
  }

  void aPastedLineBreakStaysOnOneLine() {
    StartWith(Dir.filePath(u"german.lng"_s));
    Named<QPlainTextEdit>(*Form, "mTrans").setPlainText(u"erste\nzweite"_s);
    QCOMPARE(Translation(0), u"erste zweite"_s);
  }

  void theSplittersKeepEverySideAtItsMinimum() {
    StartWith(QString());
    const auto squeeze = [](QSplitter *splitter, int side) {
      const QList<int> sizes = splitter->sizes();
      const int total = sizes[0] + sizes[1];
      splitter->setSizes(side == 0 ? QList<int>{5, total - 5} : QList<int>{total - 5, 5});
    };
    // The left panel and the original keep at least the design's minimum,
    // more where their contents need it to show whole.
    squeeze(&Named<QSplitter>(*Form, "SideSplitter"), 0);
    QVERIFY(Named<QWidget>(*Form, "IdentityPanel").minimumWidth() >= 160);
    QCOMPARE(Named<QWidget>(*Form, "IdentityPanel").width(), Named<QWidget>(*Form, "IdentityPanel").minimumWidth());
    squeeze(&Named<QSplitter>(*Form, "SideSplitter"), 1);
    QCOMPARE(Named<QWidget>(*Form, "MainPanel").width(), 160);
    squeeze(&Named<QSplitter>(*Form, "GridSplitter"), 1);
    QVERIFY(Named<QSplitter>(*Form, "CommentSplitter").minimumHeight() >= 120);
    QCOMPARE(Named<QSplitter>(*Form, "CommentSplitter").height(),
             Named<QSplitter>(*Form, "CommentSplitter").minimumHeight());
    squeeze(&Named<QSplitter>(*Form, "GridSplitter"), 0);
    QCOMPARE(Named<QGroupBox>(*Form, "gbGrid").height(), 100);
    squeeze(&Named<QSplitter>(*Form, "MemoSplitter"), 0);
    QVERIFY(Named<QGroupBox>(*Form, "gbOriginal").minimumHeight() >= 40);
    QCOMPARE(Named<QGroupBox>(*Form, "gbOriginal").height(), Named<QGroupBox>(*Form, "gbOriginal").minimumHeight());
    squeeze(&Named<QSplitter>(*Form, "CommentSplitter"), 1);
    QCOMPARE(Named<QGroupBox>(*Form, "gbComment").width(), 70);
  }

  // Each row shows what needs a look as it is typed, the status bar counts
  // the rows, and Generate writes the file and then warns.
  void theTranslationIsCheckedAsItIsTyped() {
    const QString menuTemplate = Dir.filePath(u"menu.stt"_s);
    QVERIFY(WriteAll(menuTemplate, "; Edit menu.\n0016 \"Cu&t\"\n0017 \"&Copy\"\n0018 \"&Paste\"\n"
                                   "0020 \"Clear &Editor\"\n; A file.\n0170 \"Cannot open %s\"\n"));
    const QString smallTemplate = std::exchange(TemplatePath, menuTemplate);
    StartWith(Dir.filePath(u"checked.lng"_s));
    TemplatePath = smallTemplate;
    const QLabel &status = Named<QLabel>(*Form, "lblChecks");
    QCOMPARE(status.text(), u"5 untranslated, 0 with a wrong %s, 0 with a missing or clashing &"_s);
    const auto typeInRow = [this](int row, const QString &text) {
      QTest::mouseClick(Named<QTableWidget>(*Form, "Grid").viewport(), Qt::LeftButton, {},
                        Named<QTableWidget>(*Form, "Grid")
                            .visualRect(Named<QTableWidget>(*Form, "Grid").model()->index(row, 1))
                            .center());
      QCOMPARE(Form->CurrentRow(), row);
      Type(text);
    };
    typeInRow(0, u"Ausschneiden"_s);
    typeInRow(1, u"&Kopieren"_s);
    typeInRow(2, u"&Einfuegen"_s);
    typeInRow(3, u"&Editor leeren"_s);
    typeInRow(4, u"Kann nicht oeffnen"_s);
    const auto check = [this](int row) { return Named<QTableWidget>(*Form, "Grid").item(row, 3)->text(); };
    QCOMPARE(check(0), u"no &"_s);
    QCOMPARE(check(1), QString());
    QCOMPARE(check(2), u"& as in 0020"_s);
    QCOMPARE(check(3), u"& as in 0018"_s);
    QCOMPARE(check(4), u"%s lost"_s);
    QCOMPARE(status.text(), u"0 untranslated, 1 with a wrong %s, 3 with a missing or clashing &"_s);
    QTest::mouseClick(&Named<QToolButton>(*Form, "btGenerate"), Qt::LeftButton);
    QVERIFY(QFile::exists(Dir.filePath(u"checked.lng"_s)));
    QCOMPARE(Asked.size(), 1);
    QVERIFY2(Asked[0].startsWith(u"warn The language file was written"_s), qPrintable(Asked[0]));
    QVERIFY(Asked[0].contains(u"0016: no &"_s));
    QVERIFY(Asked[0].contains(u"0170: %s lost"_s));
    // Mended, the rows are clear.
    typeInRow(0, u"Aus&schneiden"_s);
    typeInRow(2, u"Ein&fuegen"_s);
    typeInRow(4, u"Kann %s nicht oeffnen"_s);
    QCOMPARE(status.text(), u"Every text is translated; no problems found"_s);
    for (int row = 0; row < 5; ++row)
      QCOMPARE(check(row), QString());
  }

  void thePanelsComeBackAsLeft() {
    StartWith(QString());
    Form->resize(780, 560); // frame and all on the 800 x 600 screen
    const QList<int> sizes = Named<QSplitter>(*Form, "SideSplitter").sizes();
    Named<QSplitter>(*Form, "SideSplitter").setSizes({230, sizes[0] + sizes[1] - 230});
    Form->close();
    Config = FreshConfig();
    QCOMPARE(Config->GetInt(window_width), 780);
    QCOMPARE(Config->GetInt(panel1_w), 230);
    Start();
    QCOMPARE(Form->size(), QSize(780, 560));
    QCOMPARE(Named<QWidget>(*Form, "IdentityPanel").width(), 230);
    // The grid's columns share its width as the layout rules say, the
    // check column taking its few words first.
    const int id = Named<QTableWidget>(*Form, "Grid").columnWidth(0),
              check = Named<QTableWidget>(*Form, "Grid").columnWidth(3);
    const int client = Named<QTableWidget>(*Form, "Grid").viewport()->width();
    QVERIFY(check > 0 && check <= client / 4);
    QCOMPARE(Named<QTableWidget>(*Form, "Grid").columnWidth(1), (client - id - check) / 2);
    QCOMPARE(Named<QTableWidget>(*Form, "Grid").columnWidth(1) + Named<QTableWidget>(*Form, "Grid").columnWidth(2),
             client - id - check - 2);
  }
};

QTEST_MAIN(GlossmithTest)
#include "glossmith_test.moc"
