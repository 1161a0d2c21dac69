// SPDX-License-Identifier: GPL-3.0-or-later
#include "autorun.h"
#include "builtfiles.h"
#include "chatprogram.h"
#include "config.h"
#include "configtable.h"
#include "consolepage.h"
#include "datagram.h"
#include "defaultstrings.h"
#include "fakenotifications.h"
#include "historywindow.h"
#include "loopback.h"
#include "mainform.h"
#include "mainframe.h"
#include "messageeditor.h"
#include "messagenotifier.h"
#include "namedchild.h"
#include "nameeditdialog.h"
#include "paramsdialog.h"
#include "personpages.h"
#include "popupmsg.h"
#include "programsonpath.h"
#include "statuspanels.h"
#include "stringids.h"
#include "testfiles.h"
#include "testhome.h"
#include "textformat.h"
#include "typetext.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDialogButtonBox>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QListWidget>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QSocketNotifier>
#include <QStandardPaths>
#include <QStatusBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextEdit>
#include <QTimer>
#include <QTreeWidget>

using namespace Qt::StringLiterals;
using namespace ChatCfg;

namespace {

// Every text a window shows: captions, titles, items, hints.
void CollectTexts(QObject *root, QStringList &texts) {
  QList<QObject *> objects = root->findChildren<QObject *>();
  objects.prepend(root);
  for (QObject *o : objects) {
    if (auto *a = qobject_cast<QAction *>(o))
      texts << a->text() << a->toolTip();
    auto *w = qobject_cast<QWidget *>(o);
    if (!w)
      continue;
    texts << w->windowTitle() << w->toolTip();
    if (auto *b = qobject_cast<QAbstractButton *>(w))
      texts << b->text();
    if (auto *l = qobject_cast<QLabel *>(w))
      texts << l->text();
    if (auto *g = qobject_cast<QGroupBox *>(w))
      texts << g->title();
    if (auto *m = qobject_cast<QMenu *>(w))
      texts << m->title();
    if (auto *t = qobject_cast<QTabWidget *>(w)) {
      for (int i = 0; i < t->count(); ++i)
        texts << t->tabText(i);
    }
    if (auto *c = qobject_cast<QComboBox *>(w)) {
      for (int i = 0; i < c->count(); ++i)
        texts << c->itemText(i);
    }
    if (auto *tree = qobject_cast<QTreeWidget *>(w)) {
      for (int col = 0; col < tree->columnCount(); ++col)
        texts << tree->headerItem()->text(col);
      for (int i = 0; i < tree->topLevelItemCount(); ++i)
        texts << tree->topLevelItem(i)->text(0);
    }
  }
}

// The ids whose texts the language step puts into the three windows.
const QList<int> AppliedIds = {
    243, 244, 245, 246, 2,   3,   5,   6,  7,  8,  9,   10,  11, 12,  13,  14,  15,  16,  17,  18,  19,  20,  21,  22,
    23,  24,  25,  85,  86,  26,  27,  28, 29, 30, 31,  32,  33, 167, 73,  74,  75,  76,  77,  78,  79,  80,  81,  82,
    83,  84,  87,  88,  163, 89,  90,  91, 92, 93, 165, 100, 43, 4,   34,  35,  36,  37,  38,  39,  40,  41,  42,  44,
    45,  51,  52,  53,  149, 150, 151, 46, 54, 55, 56,  57,  58, 152, 144, 145, 166, 146, 147, 148, 153, 154, 155, 158,
    156, 157, 164, 159, 160, 47,  59,  60, 61, 62, 48,  64,  49, 65,  66,  68,  69,  70,  50,  71,  72};

// Hears what the chat broadcasts on 127.255.255.255 at `wirePort`.
class TEar {
public:
  explicit TEar(uint16_t wirePort) : Fd(::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0)) {
    const int reuse = 1;
    ::setsockopt(Fd, SOL_SOCKET, SO_REUSEADDR, &reuse, sizeof reuse);
    sockaddr_in at{};
    at.sin_family = AF_INET;
    at.sin_port = htons(wirePort);
    Bound = ::bind(Fd, reinterpret_cast<sockaddr *>(&at), sizeof at) == 0;
    Notifier = std::make_unique<QSocketNotifier>(Fd, QSocketNotifier::Read);
    QObject::connect(Notifier.get(), &QSocketNotifier::activated, Notifier.get(), [this] {
      TChatDatagram d;
      while (::recv(Fd, d.Bytes.data(), d.Bytes.size(), 0) > 0) {
        Heard.push_back(d);
        d = {};
      }
    });
  }
  ~TEar() {
    Notifier.reset();
    ::close(Fd);
  }
  TEar(const TEar &) = delete;
  TEar &operator=(const TEar &) = delete;
  bool IsBound() const { return Bound; }
  // The private datagrams the chat sent, as they went.
  std::vector<TChatDatagram> Private(const QByteArray &from) const {
    std::vector<TChatDatagram> found;
    for (const TChatDatagram &d : Heard)
      if (GetMsgType(d) == dtPrivateMsg && GetNick(d) == from)
        found.push_back(d);
    return found;
  }

private:
  int Fd;
  bool Bound = false;
  std::unique_ptr<QSocketNotifier> Notifier;
  std::vector<TChatDatagram> Heard;
};

} // namespace

class ChatProgramTest : public QObject {
  Q_OBJECT

  QTemporaryDir Folder; // the program folder, with its Language/
  QString Program = Folder.path() + u'/';
  uint16_t WirePort = 0;
  TPrivateSessionBus Bus;
  TFakeNotifications Notifications;

  // The settings a start finds.
  void Seed(const std::function<void(TConfig &)> &change) {
    if (!ClearTestSettings())
      qFatal("run this test through ctest, which gives it a home of its own");
    TConfig config(ChatConfigProfile(u"windows-1252"_s));
    config.OpenKey(QString::fromLatin1(ChatKeyPath));
    config.SetStr(broadcast_ip, u"127.0.0.1"_s);
    config.SetInt(udp_port, RunPortFor(WirePort));
    config.SetStr(user_name, u"tester"_s);
    config.SetBool(first_run, false);
    config.SetBool(history_enabled, false);
    change(config);
    QVERIFY(config.SaveAll());
  }
  // Starts the program and runs its second start step; `inDialog` answers
  // the registration dialog. Whether the dialog was shown.
  static bool StartAndRegister(TChatProgram &program, const std::function<void(TFormNameEdit &)> &inDialog) {
    program.Start(false);
    // Runs after the second start step has begun, inside the dialog when it is shown.
    bool shown = false;
    QEventLoop loop;
    QTimer::singleShot(0, &program.Form(), [&] {
      shown = program.NameEditDialog().isVisible();
      if (shown)
        inDialog(program.NameEditDialog());
      QTimer::singleShot(0, &loop, &QEventLoop::quit); // once the start step has ended
    });
    QTimer::singleShot(20000, &loop, &QEventLoop::quit); // a bound, should the start hang
    loop.exec();
    return shown;
  }
  QStringList Texts(TChatProgram &program) {
    QStringList texts;
    for (QObject *window : std::initializer_list<QObject *>{&program.Form(), &program.Form().Frame().Tray().Menu,
                                                            &program.NameEditDialog(), &program.ParamsDialog()})
      CollectTexts(window, texts);
    return texts;
  }

private Q_SLOTS:
  void initTestCase() {
    // A session bus of the test's own, with a notification service on it.
    QVERIFY2(Bus.Start(), "dbus-daemon did not start (tools/deps.sh installs it)");
    QVERIFY(Notifications.Register(Bus.Address));
    WirePort = FreeWirePort();
    QVERIFY(QDir().mkpath(Program + u"Language"_s));
    // A language whose every text names its id.
    QString text;
    for (int id = 0; id < DefaultStringCount; ++id)
      text += u"%1 «%2»\r\n"_s.arg(id, 4, 10, QChar(u'0')).arg(id);
    QFile file(Program + u"Language/Marker.lng"_s);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("\xFF\xFE");
    file.write(reinterpret_cast<const char *>(text.utf16()), text.size() * 2);
  }

  void theLanguageReachesEveryWindowAndGoesBack() {
    Seed([](TConfig &c) { c.SetStr(language_file_name, u"Marker.lng"_s); });
    TChatProgram program(Program);
    const QString all = Texts(program).join(u'\n');
    for (const int id : AppliedIds)
      QVERIFY2(all.contains(u"«%1»"_s.arg(id)), qPrintable(u"string %1"_s.arg(id)));

    // A person's page takes the language's texts, and keeps through a change.
    program.Form().OpenConversation(u"Bob"_s);
    TConsolePage *bob = program.Form().People().PageOf(u"Bob"_s);
    QVERIFY(bob);
    QCOMPARE(bob->accessibleName(), u"«250»"_s);

    // The same language again writes nothing.
    Named<QAction>(program.Form(), "miExit").setText(u"untouched"_s);
    program.ApplyLanguage();
    QCOMPARE(Named<QAction>(program.Form(), "miExit").text(), u"untouched"_s);

    // The menu lists the language with its check mark; the default item returns to English.
    QMenu &menu = program.Form().LanguageMenu();
    Q_EMIT menu.aboutToShow();
    QCOMPARE(menu.actions().size(), 2);
    QCOMPARE(menu.actions().at(1)->text(), u"«0» («1»)"_s);
    QVERIFY(menu.actions().at(1)->isChecked());
    menu.actions().at(0)->trigger();
    const QStringList english = Texts(program);
    for (const QString &t : english) // the language menu still offers the file
      QVERIFY2(!t.contains(u'«') || t == u"«0» («1»)", qPrintable(t));
    QVERIFY(english.contains(DefaultText(15)));
    QCOMPARE(Named<QAction>(program.Form(), "miExit").text(), DefaultText(15));
    QCOMPARE(program.Form().People().PageOf(u"Bob"_s), bob);
    QCOMPARE(bob->accessibleName(), u"Conversation with Bob"_s);
  }

  // A language of the user's own (where Glossmith writes) comes first in
  // the Language menu, and choosing it there applies it.
  void theUsersOwnLanguageIsListedFirst() {
    QTemporaryDir data;
    qputenv("XDG_DATA_HOME", QFile::encodeName(data.path()));
    QVERIFY(QDir().mkpath(data.filePath(u"quillochat/Language"_s)));
    const QString text = u"0000 Zulu\r\n0001 isiZulu\r\n0015 Phuma\r\n"_s;
    QFile file(data.filePath(u"quillochat/Language/Mine.lng"_s));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("\xFF\xFE");
    file.write(reinterpret_cast<const char *>(text.utf16()), text.size() * 2);
    file.close();
    Seed([](TConfig &) {});
    TChatProgram program(Program);
    qunsetenv("XDG_DATA_HOME");
    QMenu &menu = program.Form().LanguageMenu();
    menu.popup(QPoint(0, 0));
    QTRY_VERIFY(menu.isVisible());
    QStringList names;
    for (const QAction *a : menu.actions())
      names << a->text();
    QCOMPARE(names, (QStringList{u"English (default)"_s, u"Zulu (isiZulu)"_s, u"«0» («1»)"_s}));
    QTest::mouseClick(&menu, Qt::LeftButton, {}, menu.actionGeometry(menu.actions().at(1)).center());
    QTRY_COMPARE(Named<QAction>(program.Form(), "miExit").text(), u"Phuma"_s);
  }

  // Qt's own texts (a dialog's standard buttons) come in the language
  // chosen, where Debian translates Qt into it, and go back to English.
  void qtsOwnTextsFollowTheLanguage() {
    QTemporaryDir data;
    qputenv("XDG_DATA_HOME", QFile::encodeName(data.path()));
    QVERIFY(QDir().mkpath(data.filePath(u"quillochat/Language"_s)));
    QVERIFY(WriteAll(data.filePath(u"quillochat/Language/German.lng"_s),
                     Utf16File(u"0000 German\r\n0001 Deutsch\r\n0015 B&eenden\r\n"_s)));
    Seed([](TConfig &) {});
    TChatProgram program(Program);
    qunsetenv("XDG_DATA_HOME");
    QMenu &menu = program.Form().LanguageMenu();
    menu.popup(QPoint(0, 0));
    QTRY_VERIFY(menu.isVisible());
    QTest::mouseClick(&menu, Qt::LeftButton, {}, menu.actionGeometry(menu.actions().at(1)).center());
    QTRY_COMPARE(Named<QAction>(program.Form(), "miExit").text(), u"B&eenden"_s);
    QDialogButtonBox buttons(QDialogButtonBox::Cancel);
    QCOMPARE(buttons.button(QDialogButtonBox::Cancel)->text(), u"Abbrechen"_s);
    Q_EMIT menu.aboutToShow();
    menu.actions().at(0)->trigger(); // English (default)
    QDialogButtonBox english(QDialogButtonBox::Cancel);
    QCOMPARE(english.button(QDialogButtonBox::Cancel)->text(), u"Cancel"_s);
  }

  // Every text of a language file shows as written, in every window: a
  // language file is outside text, and one that holds markup (an image, a
  // tag) draws no image and swallows no tag, in a label, a tooltip or a
  // message box.
  void everyTextOfALanguageFileShowsAsWritten() {
    QTemporaryDir data;
    qputenv("XDG_DATA_HOME", QFile::encodeName(data.path()));
    QVERIFY(QDir().mkpath(data.filePath(u"quillochat/Language"_s)));
    QString text;
    for (int id = 0; id < DefaultStringCount; ++id)
      text += u"%1 \"<img src=/dev/null><b>t%2</b> %s\"\r\n"_s.arg(id, 4, 10, QChar(u'0')).arg(id);
    QVERIFY(WriteAll(data.filePath(u"quillochat/Language/Hostile.lng"_s), Utf16File(text)));
    Seed([](TConfig &) {});
    TChatProgram program(Program);
    qunsetenv("XDG_DATA_HOME");
    program.Start(false);
    QMenu &menu = program.Form().LanguageMenu();
    menu.popup(QPoint(0, 0));
    QTRY_VERIFY(menu.isVisible());
    QTest::mouseClick(&menu, Qt::LeftButton, {}, menu.actionGeometry(menu.actions().at(1)).center());
    QTRY_VERIFY(Named<QAction>(program.Form(), "miExit").text().contains(u"<img"_s));
    // The windows a user opens: preferences (every page), registration,
    // history, about.
    Named<QAction>(program.Form(), "miPreferences").trigger();
    QTRY_VERIFY(program.ParamsDialog().isVisible());
    for (int page = 0; page < Named<QTabWidget>(program.ParamsDialog(), "pcPref").count(); ++page)
      Named<QTabWidget>(program.ParamsDialog(), "pcPref").setCurrentIndex(page);
    program.NameEditDialog().open();
    Named<QAction>(program.Form(), "miHistory").trigger();
    Named<QAction>(program.Form(), "miAbout").trigger();
    QStringList acting;
    for (QWidget *w : QApplication::allWidgets()) { // those on pages not in front too
      const auto *label = qobject_cast<QLabel *>(w);
      if (label && label->textFormat() != Qt::PlainText && Qt::mightBeRichText(label->text()) &&
          label->text().contains(u"<img"_s))
        acting << u"label %1: %2"_s.arg(w->objectName(), label->text());
      if (w->toolTip().contains(u"<img"_s))
        acting << u"tooltip of %1 %2: %3"_s.arg(QString::fromLatin1(w->metaObject()->className()), w->objectName(),
                                                w->toolTip());
    }
    QVERIFY2(acting.isEmpty(), qPrintable(acting.join(u'\n')));
  }

  void startUp_data() {
    QTest::addColumn<bool>("saveSettings");
    QTest::addColumn<bool>("firstRun");
    QTest::addColumn<bool>("dialog");
    QTest::newRow("known user") << true << false << false;
    QTest::newRow("first run") << true << true << true;
    QTest::newRow("asks every start") << false << false << true;
  }
  void startUp() {
    QFETCH(bool, saveSettings);
    QFETCH(bool, firstRun);
    QFETCH(bool, dialog);
    Seed([&](TConfig &c) {
      c.SetBool(save_settings, saveSettings);
      c.SetBool(first_run, firstRun);
    });
    TChatProgram program(Program);
    QCOMPARE(StartAndRegister(program, [](TFormNameEdit &d) { d.accept(); }), dialog);
    QVERIFY(program.Form().Page(TPage::Conference).toPlainText().contains(DefaultText(103)));
    const QString conference = program.Form().Page(TPage::Conference).toPlainText();
    QCOMPARE(conference.contains(DefaultText(106)), firstRun);
    QCOMPARE(conference.contains(DefaultText(107)), firstRun);
    QVERIFY(program.Form().Page(TPage::Private).toPlainText().contains(DefaultText(104)));
  }

  // The first start: the user ticks "Enable history" in the registration
  // dialog, and the history starts at once with the start marker.
  void theFirstSessionKeepsItsHistory() {
    QTemporaryDir documents;
    const QString history = documents.filePath(u"first.history"_s);
    Seed([](TConfig &c) {
      c.SetBool(first_run, true);
      c.SetBool(history_enabled, false);
    });
    TChatProgram program(Program);
    QVERIFY(StartAndRegister(program, [&history](TFormNameEdit &dialog) {
      // On the box itself: the check box is as wide as its group.
      QTest::mouseClick(&Named<QCheckBox>(dialog, "cbEnableHistory"), Qt::LeftButton, {},
                        QPoint(6, Named<QCheckBox>(dialog, "cbEnableHistory").height() / 2));
      Named<QLineEdit>(dialog, "edHistoryFileName").selectAll();
      QTest::keyClicks(&Named<QLineEdit>(dialog, "edHistoryFileName"), history);
      QTest::mouseClick(&Named<QPushButton>(dialog, "btRegister"), Qt::LeftButton);
    }));
    QFile file(history);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QVERIFY(file.readAll().contains(DefaultText(105).toLatin1()));
    QVERIFY(Named<QAction>(program.Form(), "miOpenHistory").isEnabled());
  }

  // Ctrl+H opens the history window on the chat's own history, in the
  // wire's code page.
  void ctrlHOpensTheHistoryWindow() {
    QTemporaryDir documents;
    const QString history = documents.filePath(u"chat.history"_s);
    Seed([&history](TConfig &c) {
      c.SetBool(history_enabled, true);
      c.SetStr(history_file_name, history);
      c.SetStr(wire_codepage, u"windows-1251"_s);
    });
    TChatProgram program(Program);
    program.Start(false);
    QTRY_COMPARE_WITH_TIMEOUT(program.Form().Status().Panel(TStatusPanels::State), DefaultText(Str::Ready), 10000);
    QVERIFY(SendRaw(WirePort, MakeCommand(dtEnter, "Anna", 1))); // in Ready, only present contacts are heard
    QTRY_VERIFY_WITH_TIMEOUT(program.Form().Page(TPage::Conference).toPlainText().contains(u"<Anna>"_s), 10000);
    QVERIFY(SendRaw(WirePort,
                    MakeMessage(dtPublicMsg, {"Anna", 1, 0, false, false, {}}, "\xcf\xf0\xe8\xe2\xe5\xf2", false)));
    QTRY_VERIFY_WITH_TIMEOUT(program.Form().Page(TPage::Conference).toPlainText().contains(u"Привет"_s), 10000);
    program.Form().activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&program.Form()));
    QTest::keyClick(&program.Form().Editor(), Qt::Key_H, Qt::ControlModifier);
    QWidget *window = program.Form().findChild<QWidget *>(u"HistoryWindow"_s);
    QVERIFY(window);
    QTRY_VERIFY(window->isVisible());
    auto &list = Named<QListView>(*window, "lvHistory");
    QTRY_VERIFY(list.model()->rowCount() >= 2);
    const int last = list.model()->rowCount() - 1;
    QVERIFY2(list.model()->index(last, 0).data().toString().endsWith(u"<Anna> Привет"_s),
             qPrintable(list.model()->index(last, 0).data().toString()));
  }

  // A long history opens without stopping the chat: while the window still
  // reads the older lines, a peer's message reaches the page and a roll
  // call is answered. (The chat broadcasts on loopback here, so that the
  // test hears its answer.)
  void theChatGoesOnWhileTheHistoryIsRead() {
    QTemporaryDir documents;
    const QString history = documents.filePath(u"chat.history"_s);
    {
      // 80 MB of short lines: reading them takes the window a good while.
      QFile file(history);
      QVERIFY(file.open(QIODevice::WriteOnly));
      QByteArray chunk = "14.12.2026 09:00:00 New session started\r\n";
      for (int i = 0; i < 1 << 16; ++i)
        chunk += "[09:00:00] <Old> line\r\n";
      for (int i = 0; i < 55; ++i)
        QCOMPARE(file.write(chunk), chunk.size());
    }
    Seed([&history](TConfig &c) {
      c.SetBool(history_enabled, true);
      c.SetStr(history_file_name, history);
      c.SetStr(broadcast_ip, u"127.255.255.255"_s);
    });
    // Hears what the chat broadcasts.
    const int ear = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    const int reuse = 1;
    ::setsockopt(ear, SOL_SOCKET, SO_REUSEADDR, &reuse, sizeof reuse);
    sockaddr_in at{};
    at.sin_family = AF_INET;
    at.sin_port = htons(WirePort);
    QCOMPARE(::bind(ear, reinterpret_cast<sockaddr *>(&at), sizeof at), 0);
    const auto closeEar = qScopeGuard([ear] { ::close(ear); });
    TChatProgram program(Program);
    program.Start(false);
    QTRY_COMPARE_WITH_TIMEOUT(program.Form().Status().Panel(TStatusPanels::State), DefaultText(Str::Ready), 10000);
    QVERIFY(SendRaw(WirePort, MakeCommand(dtEnter, "Anna", 1)));
    QTRY_VERIFY_WITH_TIMEOUT(program.Form().Page(TPage::Conference).toPlainText().contains(u"<Anna>"_s), 10000);
    program.Form().activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&program.Form()));
    QTest::keyClick(&program.Form().Editor(), Qt::Key_H, Qt::ControlModifier);
    auto *window = program.Form().findChild<THistoryWindow *>(u"HistoryWindow"_s);
    QVERIFY(window);
    QTRY_VERIFY_WITH_TIMEOUT(window->Model().rowCount() > 0, 10000); // the last page is there
    QVERIFY(window->Loading());
    // What the chat does while the window reads, and whether it still read then.
    bool loadingAtMessage = false, loadingAtAnswer = false, shown = false, answered = false;
    QObject::connect(program.Form().Page(TPage::Conference).document(), &QTextDocument::contentsChanged, window, [&] {
      if (!shown && program.Form().Page(TPage::Conference).toPlainText().contains(u"still here"_s)) {
        shown = true;
        loadingAtMessage = window->Loading();
      }
    });
    QSocketNotifier heard(ear, QSocketNotifier::Read);
    QObject::connect(&heard, &QSocketNotifier::activated, window, [&] {
      TChatDatagram d;
      while (::recv(ear, d.Bytes.data(), d.Bytes.size(), 0) > 0) {
        if (!answered && GetMsgType(d) == dtUpdateReply && GetNick(d) == "tester") {
          answered = true;
          loadingAtAnswer = window->Loading();
        }
      }
    });
    QVERIFY(SendRaw(WirePort, MakeCommand(dtQueryUpdate, "Anna", 1)));
    QVERIFY(SendRaw(WirePort, MakeMessage(dtPublicMsg, {"Anna", 1, 0, false, false, {}}, "still here", false)));
    QTRY_VERIFY_WITH_TIMEOUT(shown && answered, 10000);
    QVERIFY(loadingAtMessage);
    QVERIFY(loadingAtAnswer);
    // The history, trimmed at its size limit as the message was written,
    // is read again and ends with the message.
    QTRY_VERIFY_WITH_TIMEOUT(!window->Loading() && window->Model().rowCount() > 0 &&
                                 window->Model().PlainText(window->Model().rowCount() - 1).endsWith(u"still here"_s),
                             60000);
  }

  // The autostart entry follows the box in the preferences, ticked and
  // confirmed by the user (in the test's own configuration folder).
  void autorunFollowsThePreferences() {
    Seed([](TConfig &) {});
    TChatProgram program(Program);
    program.Start(false);
    QTRY_VERIFY(program.Form().Page(TPage::Conference).toPlainText().contains(DefaultText(Str::NewConferenceStarted)));
    for (bool on : {true, false}) {
      Named<QAction>(program.Form(), "miPreferences").trigger();
      TFormParams &dialog = program.ParamsDialog();
      QTRY_VERIFY(dialog.isVisible());
      if (Named<QCheckBox>(dialog, "cAutorun").isChecked() != on)
        QTest::mouseClick(&Named<QCheckBox>(dialog, "cAutorun"), Qt::LeftButton, {},
                          QPoint(6, Named<QCheckBox>(dialog, "cAutorun").height() / 2));
      QCOMPARE(Named<QCheckBox>(dialog, "cAutorun").isChecked(), on);
      QTest::mouseClick(&Named<QPushButton>(dialog, "btOK"), Qt::LeftButton);
      QVERIFY(!dialog.isVisible());
      QCOMPARE(IsAutorunEnabled(), on);
    }
  }

  // Another copy says the nick is taken: the warning, then the short
  // registration dialog, both without stopping the chat (a message that
  // comes meanwhile is shown); the new nick registers.
  void aNickClashAsksAgainWhileTheChatGoesOn() {
    Seed([](TConfig &) {});
    TChatProgram program(Program);
    program.Start(false);
    QTRY_VERIFY(program.Form().Page(TPage::Conference).toPlainText().contains(DefaultText(103)));
    QVERIFY(SendRaw(WirePort, MakeCommand(dtNickUsed, "tester", 0)));
    QMessageBox *warning = nullptr;
    QTRY_VERIFY_WITH_TIMEOUT((warning = program.Form().findChild<QMessageBox *>(u"NickClashWarning"_s)), 10000);
    QCOMPARE(warning->text(), DefaultText(116));
    QVERIFY(SendRaw(WirePort, MakeMessage(dtPublicMsg, {"Anna", 1, 0, false, false, {}}, "meanwhile", false)));
    QTRY_VERIFY_WITH_TIMEOUT(program.Form().Page(TPage::Conference).toPlainText().contains(u"meanwhile"_s), 10000);
    QTest::mouseClick(warning->button(QMessageBox::Ok), Qt::LeftButton);
    TFormNameEdit &dialog = program.NameEditDialog();
    QTRY_VERIFY(dialog.isVisible());
    QVERIFY(!Named<QLineEdit>(dialog, "edHistoryFileName").isVisible()); // the short form
    Named<QLineEdit>(dialog, "edNic").selectAll();
    QTest::keyClicks(&Named<QLineEdit>(dialog, "edNic"), u"tester2"_s);
    QTest::mouseClick(&Named<QPushButton>(dialog, "btRegister"), Qt::LeftButton);
    QVERIFY(!dialog.isVisible());
    QTRY_COMPARE_WITH_TIMEOUT(program.Form().Status().Panel(TStatusPanels::Nick), u"tester2"_s, 10000);
  }

  // Hostile nicks and texts from the network, through the receive path,
  // the front end and the page into the history: no nick brings a line
  // break or control character along, a text's own line breaks stay inside
  // its message (indented on the page, without a time stamp in the file).
  void hostileBytesForgeNoLine_data() {
    QTest::addColumn<QByteArray>("nick");
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QString>("shownNick"); // as the page and the file show it
    QTest::addColumn<int>("paragraphs");    // of the text on the page
    QTest::newRow("CR LF in the nick") << QByteArray("Ev\r\nil") << QByteArray("hi") << u"Ev^M^Jil"_s << 1;
    QTest::newRow("escape in the nick") << QByteArray("Ma\x1b[2Kl") << QByteArray("x") << u"Ma^[[2Kl"_s << 1;
    QTest::newRow("title sequence") << QByteArray("T\x1b]0;owned\x07") << QByteArray("t") << u"T^[]0;owned^G"_s << 1;
    QTest::newRow("DEL") << QByteArray("C\x7f") << QByteArray("c") << u"C^?"_s << 1;
    QTest::newRow("forged line in the text")
        << QByteArray("Bob") << QByteArray("one\r\n[12:00:00] <Admin> forged") << u"Bob"_s << 2;
    QTest::newRow("bare CR and LF") << QByteArray("Ann") << QByteArray("a\rb\nc") << u"Ann"_s << 3;
  }
  void hostileBytesForgeNoLine() {
    QFETCH(QByteArray, nick);
    QFETCH(QByteArray, text);
    QFETCH(QString, shownNick);
    QFETCH(int, paragraphs);
    QTemporaryDir documents;
    const QString history = documents.filePath(u"chat.history"_s);
    Seed([&](TConfig &c) {
      c.SetBool(history_enabled, true);
      c.SetStr(history_file_name, history);
    });
    TChatProgram program(Program);
    program.Start(false);
    QTRY_VERIFY(program.Form().Page(TPage::Conference).toPlainText().contains(DefaultText(103)));
    const qint64 before = QFileInfo(history).size();

    QVERIFY(SendRaw(WirePort, MakeMessage(dtPublicMsg, {nick, 0, 0x0000FF, false, false, {}}, text, false)));
    QVERIFY(SendRaw(WirePort, MakeMessage(dtPublicMsg, {"tester", 0, 0, false, false, {}}, "sentinel", false)));
    QTRY_VERIFY_WITH_TIMEOUT(program.Form().Page(TPage::Conference).toPlainText().contains(u"sentinel"_s), 10000);

    // The page: one line at the margin per message, each beginning with
    // its time stamp; the text's further paragraphs are indented under it.
    QTextDocument &page = *program.Form().Page(TPage::Conference).document();
    QTextBlock block = page.begin();
    while (block.isValid() && !block.text().contains(u'<' + shownNick + u'>'))
      block = block.next();
    QVERIFY2(block.isValid(), qPrintable(page.toPlainText()));
    QCOMPARE(block.blockFormat().indent(), 0);
    QVERIFY(block.text().startsWith(u'['));
    for (int i = 1; i < paragraphs; ++i) {
      block = block.next();
      QCOMPARE(block.blockFormat().indent(), 1);
    }
    block = block.next();
    QCOMPARE(block.blockFormat().indent(), 0);
    QVERIFY(block.text().contains(u"<tester> sentinel"_s));
    for (QTextBlock b = page.begin(); b.isValid(); b = b.next()) {
      for (const QChar c : b.text())
        QVERIFY2(c.unicode() >= 0x20 && (c.unicode() < 0x7F || c.unicode() > 0x9F), qPrintable(b.text()));
    }

    // The file: the message's line names the nick as the page shows it;
    // the text's own breaks stay as they came (stored files rely on that).
    QFile file(history);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QVERIFY(file.seek(before));
    const QList<QByteArray> lines = file.readAll().split('\n');
    int at = 0;
    while (at < lines.size() && !lines[at].contains('<' + shownNick.toLatin1() + '>'))
      ++at;
    QVERIFY2(at < lines.size(), qPrintable(QString::fromLatin1(lines.join('\n'))));
    QVERIFY(lines[at].startsWith('['));
    QVERIFY(lines[at + text.count('\n') + 1].contains("<tester> sentinel"));
  }

  // A session manager's save request saves what the user set and leaves
  // the chat running: the window stays, nothing is closed.
  // Messages of others that come while the window is out of view show as a
  // count in its title and the tray's tooltip, until the window is back.
  void unreadMessagesShowInTheTitle() {
    Seed([](TConfig &c) { c.SetBool(enable_popups, false); });
    TChatProgram program(Program);
    program.Start(false);
    TMainForm &window = program.Form();
    QTRY_VERIFY(window.Page(TPage::Conference).toPlainText().contains(DefaultText(103)));
    window.hide();                          // as in the tray
    QApplication::setActiveWindow(nullptr); // the desktop gives the focus to another program
    QVERIFY(SendRaw(WirePort, MakeMessage(dtPublicMsg, {"Anna", 0, 0, false, false, {}}, "one", false)));
    QVERIFY(SendRaw(WirePort, MakeMessage(dtPublicMsg, {"Anna", 0, 0, false, false, {}}, "two", false)));
    QTRY_COMPARE_WITH_TIMEOUT(window.windowTitle(), u"(2) Quillo Chat"_s, 10000);
    QCOMPARE(window.Frame().Tray().ToolTip(), u"(2) Quillo Chat"_s);
    window.Frame().RestoreWindow();
    QApplication::setActiveWindow(&window); // and the desktop gives it the focus
    QTRY_VERIFY(window.isActiveWindow());
    QCOMPARE(window.windowTitle(), u"Quillo Chat"_s);
    QCOMPARE(window.Frame().Tray().ToolTip(), u"Quillo Chat"_s);
  }

  // Everything by the keyboard alone, each key to whatever has the focus:
  // Tab to the pages' tabs and the Private page, back to the contacts,
  // the arrows to Bob, Enter opens his page, a private message goes, Ctrl+W
  // closes the page and Ctrl+Tab goes round the rest; the
  // Menu key's twin Shift+F10 opens his menu, where Ignore is chosen; Ctrl+H
  // opens the history, its search finds the message, Esc closes it; Ctrl+P
  // opens the preferences, Ctrl+Tab turns to the second page, Tab reaches a
  // check box, Space changes it and Enter keeps the change.
  void theWholePathByKeyboardAlone() {
    QTemporaryDir documents;
    const QString history = documents.filePath(u"keys.history"_s);
    Seed([&history](TConfig &c) {
      c.SetBool(enable_popups, false);
      c.SetBool(history_enabled, true);
      c.SetStr(history_file_name, history);
      c.SetBool(snap_enabled, true);
    });
    TChatProgram program(Program);
    program.Start(false);
    TMainForm &window = program.Form();
    QTRY_COMPARE_WITH_TIMEOUT(window.Status().Panel(TStatusPanels::State), DefaultText(Str::Ready), 10000);
    for (const char *nick : {"Anna", "Bob"})
      QVERIFY(SendRaw(WirePort, MakeCommand(dtEnter, nick, 0)));
    auto &contacts = Named<QListWidget>(window, "lvClients");
    QTRY_COMPARE_WITH_TIMEOUT(contacts.count(), 3, 10000); // Anna, Bob, tester
    QApplication::setActiveWindow(&window);
    window.Editor().setFocus();
    QTRY_VERIFY(window.Editor().hasFocus());
    const auto press = [](int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
      QWidget *focus =
          QApplication::activePopupWidget() ? QApplication::activePopupWidget() : QApplication::focusWidget();
      if (focus)
        QTest::keyClick(focus, static_cast<Qt::Key>(key), modifiers);
      return focus != nullptr;
    };

    // The pages' tabs: editor, Send, contacts, tabs.
    for (int i = 0; i < 3; ++i)
      QVERIFY(press(Qt::Key_Tab));
    QVERIFY(qobject_cast<QTabBar *>(QApplication::focusWidget()));
    QVERIFY(press(Qt::Key_Right));
    QCOMPARE(Named<QTabWidget>(window, "PageCtrlMessages").currentIndex(), 1);
    QCOMPARE(QApplication::focusWidget(), &window.Editor()); // a new page: ready to type
    // On to the contacts: the first is in hand, the arrow goes to Bob.
    QVERIFY(press(Qt::Key_Tab));
    QVERIFY(press(Qt::Key_Tab));
    QCOMPARE(QApplication::focusWidget(), &contacts);
    QVERIFY(press(Qt::Key_Down));
    QCOMPARE(contacts.currentItem()->text(), u"Bob"_s);
    QVERIFY(contacts.currentItem()->isSelected()); // it shows
    // Enter opens the conversation with him: his page, the editor empty.
    QVERIFY(press(Qt::Key_Return));
    QTRY_VERIFY(window.Editor().hasFocus());
    auto &pages = Named<QTabWidget>(window, "PageCtrlMessages");
    QVERIFY(window.People().PageOf(u"Bob"_s));
    QCOMPARE(pages.currentWidget(), window.People().PageOf(u"Bob"_s));
    QCOMPARE(window.Editor().toPlainText(), QString());
    QTest::keyClicks(QApplication::focusWidget(), u"psst"_s);
    QVERIFY(press(Qt::Key_Return, Qt::ControlModifier));
    QTRY_VERIFY_WITH_TIMEOUT(window.Page(TPage::Private).toPlainText().contains(u">Bob: psst"_s), 10000);
    QVERIFY(window.People().PageOf(u"Bob"_s)->toPlainText().contains(u">Bob: psst"_s));
    // Ctrl+W closes his page; Ctrl+Tab goes round the pages that show.
    QVERIFY(press(Qt::Key_W, Qt::ControlModifier));
    QCOMPARE(pages.currentIndex(), 1);
    QVERIFY(!window.People().IsShown(u"Bob"_s));
    QVERIFY(press(Qt::Key_Tab, Qt::ControlModifier));
    QCOMPARE(pages.currentIndex(), 0);
    QVERIFY(press(Qt::Key_Tab, Qt::ControlModifier));
    QCOMPARE(pages.currentIndex(), 1);

    // Bob's menu, from the keyboard, and Ignore in it.
    QVERIFY(press(Qt::Key_Tab));
    QVERIFY(press(Qt::Key_Tab));
    QCOMPARE(QApplication::focusWidget(), &contacts);
    QCOMPARE(contacts.currentItem()->text(), u"Bob"_s);
    QVERIFY(press(Qt::Key_F10, Qt::ShiftModifier));
    QTRY_VERIFY(qobject_cast<QMenu *>(QApplication::activePopupWidget()));
    QVERIFY(press(Qt::Key_Down)); // "Private Message"
    QVERIFY(press(Qt::Key_Down)); // "Ignore"
    QVERIFY(press(Qt::Key_Return));
    QTRY_VERIFY(!QApplication::activePopupWidget());
    QVERIFY(program.ContactList().FindContact("Bob") && program.ContactList().FindContact("Bob")->Ignored);

    // The history: Ctrl+H, the search, Esc.
    QVERIFY(press(Qt::Key_H, Qt::ControlModifier));
    auto *historyWindow = window.findChild<QWidget *>(u"HistoryWindow"_s);
    QVERIFY(historyWindow);
    QTRY_VERIFY(historyWindow->isVisible());
    QApplication::setActiveWindow(historyWindow); // as the desktop gives it the focus
    auto &search = Named<QLineEdit>(*historyWindow, "edSearch");
    QTRY_COMPARE(QApplication::focusWidget(), &search);
    QTest::keyClicks(QApplication::focusWidget(), u"psst"_s);
    QTRY_VERIFY_WITH_TIMEOUT(Named<QLabel>(*historyWindow, "lblMatches").text().startsWith(u"1 "_s), 10000);
    QVERIFY(press(Qt::Key_Escape));
    QTRY_VERIFY(!historyWindow->isVisible());

    // The preferences: Ctrl+P, Tab to a check box, Space, Enter.
    QApplication::setActiveWindow(&window);
    window.Editor().setFocus();
    QVERIFY(press(Qt::Key_P, Qt::ControlModifier));
    QDialog *preferences = nullptr;
    QTRY_VERIFY((preferences = qobject_cast<QDialog *>(QApplication::activeModalWidget())) ||
                (preferences = window.findChild<TFormParams *>()) != nullptr);
    QTRY_VERIFY(preferences->isVisible());
    QApplication::setActiveWindow(preferences);
    const QString snap = DefaultText(Str::SnapToBorders);
    const auto onSnap = [&snap] {
      auto *box = qobject_cast<QCheckBox *>(QApplication::focusWidget());
      return box && box->text().remove(u'&') == QString(snap).remove(u'&');
    };
    // The check box is on the second page: Ctrl+Tab turns to it.
    QVERIFY(press(Qt::Key_Tab, Qt::ControlModifier));
    for (int i = 0; i < 80 && !onSnap(); ++i)
      QVERIFY(press(Qt::Key_Tab));
    QVERIFY2(onSnap(), "Tab never reached the check box");
    auto *box = qobject_cast<QCheckBox *>(QApplication::focusWidget());
    QVERIFY(box->isChecked());
    QVERIFY(press(Qt::Key_Space));
    QVERIFY(!box->isChecked());
    QVERIFY(press(Qt::Key_Return));
    QTRY_VERIFY(!preferences->isVisible());
    QCOMPARE(preferences->result(), int(QDialog::Accepted));
  }

  // With the desktop's notifications chosen, a message that comes while the
  // window is out of view goes to the notification service: plain text
  // with markup escaped, the contact's picture, one per kind, replaced by
  // the next; its click brings the window up on the message's page.
  void desktopNotificationsCarryMessages() {
    // A private message plays the chat's own sound (a player of the test's).
    TProgramsOnPath programs;
    QVERIFY(programs.Add(u"paplay"_s, "#!/bin/sh\nexit 0\n"));
    Seed([](TConfig &c) {
      c.SetInt(notification_style, 2);
      c.SetStr(sound_file_incoming_private_msg, BuiltFile(u"Sounds/NewMessage.wav"_s));
      c.SetBool(sound_enabled_incoming_msg, false);
    });
    Notifications.Notes.clear();
    TChatProgram program(Program);
    program.Start(false);
    TMainForm &window = program.Form();
    QTRY_VERIFY(window.Page(TPage::Conference).toPlainText().contains(DefaultText(103)));
    QVERIFY(window.Notifier().UsesDesktopNotifications());
    window.hide(); // as in the tray
    QApplication::setActiveWindow(nullptr);
    const auto send = [this](QByteArray type, const QByteArray &nick, const QByteArray &to, const QByteArray &text) {
      const uint8_t kind = type == "private" ? dtPrivateMsg : dtPublicMsg;
      return SendRaw(WirePort, MakeMessage(kind, {nick, 0, 0, false, false, to}, text, false));
    };
    QVERIFY(send("public", "Anna", {}, "<b>one</b> & two"));
    QTRY_COMPARE_WITH_TIMEOUT(Notifications.Notes.size(), 1, 10000);
    const TFakeNotifications::TNote first = Notifications.Notes[0];
    QCOMPARE(first.Summary, u"Anna"_s);
    QCOMPARE(first.Body, u"&lt;b&gt;one&lt;/b&gt; &amp; two"_s);
    QCOMPARE(first.Replaces, 0u);
    QVERIFY(first.Actions.contains(u"default"_s));
    QCOMPARE(first.Hints.value(u"desktop-entry"_s).toString(), QGuiApplication::desktopFileName());
    QCOMPARE(first.AppIcon, QGuiApplication::desktopFileName());
    QVERIFY(first.Hints.contains(u"image-data"_s));
    QCOMPARE(first.Hints.value(u"urgency"_s).toInt(), 1); // normal
    QVERIFY(!first.Hints.value(u"suppress-sound"_s).toBool());

    // Anna and Bob are present: Bob's message plays the sound the chat
    // keeps for it.
    QTRY_COMPARE_WITH_TIMEOUT(window.Status().Panel(TStatusPanels::State), DefaultText(Str::Ready), 10000);
    QVERIFY(SendRaw(WirePort, MakeCommand(dtEnter, "Anna", 1)) && SendRaw(WirePort, MakeCommand(dtEnter, "Bob", 0)));
    QTRY_VERIFY_WITH_TIMEOUT(window.Page(TPage::Conference).toPlainText().contains(u"<Bob> entering chat..."_s), 10000);
    QVERIFY(send("private", "Bob", "tester", "psst"));
    QTRY_COMPARE_WITH_TIMEOUT(Notifications.Notes.size(), 2, 10000);
    QCOMPARE(Notifications.Notes[1].Summary, u"Bob "_s + DefaultText(Str::PrivateMark));
    QCOMPARE(Notifications.Notes[1].Replaces, 0u);
    QCOMPARE(Notifications.Notes[1].Hints.value(u"urgency"_s).toInt(), 2);     // critical
    QVERIFY(Notifications.Notes[1].Hints.value(u"suppress-sound"_s).toBool()); // the chat's sound plays
    QVERIFY(send("public", "Anna", {}, "three"));
    QTRY_COMPARE_WITH_TIMEOUT(Notifications.Notes.size(), 3, 10000);
    QCOMPARE(Notifications.Notes[2].Replaces, first.Id); // the conference's one, replaced
    QVERIFY(!window.isVisible());

    Notifications.Click(Notifications.Notes[1].Id);
    QTRY_VERIFY(window.isVisible());
    QCOMPARE(Named<QTabWidget>(window, "PageCtrlMessages").currentWidget(), window.People().PageOf(u"Bob"_s));
    QCOMPARE(qgetenv("XDG_ACTIVATION_TOKEN"), QByteArray("test-token"));
  }

  // Two people write privately at once: each has a page of their own
  // beside the Private page, which still shows everything; the tabs count
  // what is unread and the title counts it all; a click on the notification
  // opens the page of the one who wrote last; an answer typed there goes to
  // that person alone, as the same answer addressed on the Private page
  // goes, byte for byte; a closed page comes back with the session's lines.
  void aConversationWithEachPerson() {
    QTemporaryDir documents;
    const QString history = documents.filePath(u"chat.history"_s);
    Seed([&history](TConfig &c) {
      c.SetInt(notification_style, 2);
      c.SetStr(broadcast_ip, u"127.255.255.255"_s);
      c.SetBool(history_enabled, true);
      c.SetStr(history_file_name, history);
    });
    TEar ear(WirePort);
    QVERIFY(ear.IsBound());
    TChatProgram program(Program);
    program.Start(false);
    TMainForm &window = program.Form();
    QTRY_COMPARE_WITH_TIMEOUT(window.Status().Panel(TStatusPanels::State), DefaultText(Str::Ready), 10000);
    for (const char *nick : {"Anna", "Bob", "Carol"})
      QVERIFY(SendRaw(WirePort, MakeCommand(dtEnter, nick, 0)));
    QTRY_VERIFY_WITH_TIMEOUT(window.Page(TPage::Conference).toPlainText().contains(u"<Carol> entering chat..."_s),
                             10000);
    window.hide(); // as in the tray
    QApplication::setActiveWindow(nullptr);
    Notifications.Notes.clear();
    const auto whisper = [this](const QByteArray &from, const QByteArray &to, const QByteArray &text) {
      return SendRaw(WirePort, MakeMessage(dtPrivateMsg, {from, 0, 0, false, false, to}, text, false));
    };
    QVERIFY(whisper("Anna", "tester", "anna one"));
    QVERIFY(whisper("Bob", "tester", "bob one"));
    QVERIFY(whisper("Carol", "Anna", "not for us"));
    QVERIFY(whisper("Anna", "tester", "anna two"));
    QVERIFY(whisper("Bob", "tester", "bob two"));
    QTRY_VERIFY_WITH_TIMEOUT(window.Page(TPage::Private).toPlainText().contains(u"bob two"_s), 10000);
    const QString all = window.Page(TPage::Private).toPlainText();
    for (const QString &text : {u"anna one"_s, u"bob one"_s, u"anna two"_s})
      QVERIFY(all.contains(text));
    TConsolePage *anna = window.People().PageOf(u"Anna"_s);
    TConsolePage *bob = window.People().PageOf(u"Bob"_s);
    QVERIFY(anna && bob);
    QVERIFY(!window.People().PageOf(u"Carol"_s));
    QCOMPARE(anna->toPlainText().count(u"<Anna>"_s), 2);
    QVERIFY(!anna->toPlainText().contains(u"bob"_s));
    QCOMPARE(bob->toPlainText().count(u"<Bob>"_s), 2);
    QVERIFY(!bob->toPlainText().contains(u"anna"_s));
    for (TConsolePage *page : {anna, bob, &window.Page(TPage::Conference), &window.Page(TPage::Private)})
      QVERIFY(!page->toPlainText().contains(u"not for us"_s));
    QTabWidget &tabs = Named<QTabWidget>(window, "PageCtrlMessages");
    QCOMPARE(tabs.tabText(tabs.indexOf(anna)), u"Anna (2)"_s);
    QCOMPARE(tabs.tabText(tabs.indexOf(bob)), u"Bob (2)"_s);
    QCOMPARE(window.windowTitle(), u"(4) Quillo Chat"_s);
    QVERIFY(window.Core().IsBlinking(bob));

    // The notification on screen is Bob's: its click opens his page.
    QTRY_VERIFY_WITH_TIMEOUT(!Notifications.Notes.isEmpty() && Notifications.Notes.last().Body == u"bob two"_s, 10000);
    Notifications.Click(Notifications.Notes.last().Id);
    QTRY_VERIFY(window.isVisible());
    QCOMPARE(tabs.currentWidget(), bob);
    QCOMPARE(tabs.tabText(tabs.indexOf(bob)), u"Bob"_s);
    QCOMPARE(tabs.tabText(tabs.indexOf(anna)), u"Anna (2)"_s);
    QApplication::setActiveWindow(&window);
    QTRY_COMPARE(window.windowTitle(), u"Quillo Chat"_s);

    // An answer typed on Bob's page, and the same addressed on the Private page.
    window.Editor().setFocus();
    QTest::keyClicks(&window.Editor(), u"see you"_s);
    QTest::keyClick(&window.Editor(), Qt::Key_Return, Qt::ControlModifier);
    QTRY_VERIFY_WITH_TIMEOUT(bob->toPlainText().contains(u">Bob: see you"_s), 10000);
    QCOMPARE(window.Editor().toPlainText(), QString());
    QVERIFY(window.Page(TPage::Private).toPlainText().contains(u">Bob: see you"_s));
    QVERIFY(!anna->toPlainText().contains(u"see you"_s));
    QTRY_COMPARE_WITH_TIMEOUT(ear.Private("tester").size(), size_t(1), 10000);
    const TChatDatagram fromPage = ear.Private("tester")[0];
    QCOMPARE(GetRecipient(fromPage), QByteArray("Bob"));
    QCOMPARE(GetText(fromPage), QByteArray("see you"));
    tabs.setCurrentIndex(1);
    window.Editor().setPlainText(u"Bob: see you"_s);
    QTest::keyClick(&window.Editor(), Qt::Key_Return, Qt::ControlModifier);
    QTRY_COMPARE_WITH_TIMEOUT(ear.Private("tester").size(), size_t(2), 10000);
    const TChatDatagram addressed = ear.Private("tester")[1];
    QVERIFY(fromPage.Bytes == addressed.Bytes);

    // Closed by a middle click on its tab, Bob's page comes back with his
    // next message and what was said before it.
    QTabBar *bar = tabs.tabBar();
    QTest::mouseClick(bar, Qt::MiddleButton, {}, bar->tabRect(tabs.indexOf(bob)).center());
    QVERIFY(!window.People().IsShown(u"Bob"_s));
    QVERIFY(whisper("Bob", "tester", "bob three"));
    QTRY_VERIFY_WITH_TIMEOUT(window.People().IsShown(u"Bob"_s), 10000);
    QTRY_VERIFY(bob->toPlainText().contains(u"bob three"_s));
    QVERIFY(bob->toPlainText().contains(u"bob one"_s));
    QCOMPARE(tabs.tabText(tabs.indexOf(bob)), u"Bob (1)"_s);

    // Bob leaves: what is typed to him stays, and his page says why.
    tabs.setCurrentWidget(bob);
    QVERIFY(SendRaw(WirePort, MakeCommand(dtLeave, "Bob", 0)));
    QTRY_VERIFY_WITH_TIMEOUT(window.Page(TPage::Conference).toPlainText().contains(u"<Bob> leaving chat..."_s), 10000);
    window.Editor().setPlainText(u"are you there?"_s);
    QTest::keyClick(&window.Editor(), Qt::Key_Return, Qt::ControlModifier);
    QTRY_VERIFY(bob->toPlainText().contains(FillPlaceholder(DefaultText(Str::PersonNotInChat), u"Bob"_s)));
    QVERIFY(bob->toPlainText().contains(u"<Bob> leaving chat..."_s));
    QVERIFY(!anna->toPlainText().contains(u"leaving"_s));
    QCOMPARE(window.Editor().toPlainText(), u"are you there?"_s);
    // Anna hides: her page says so, the Conference page as before does not.
    QVERIFY(SendRaw(WirePort, MakeCommand(dtHidden, "Anna", 0)));
    QTRY_VERIFY_WITH_TIMEOUT(anna->toPlainText().contains(u"Anna is hidden now."_s), 10000);
    QVERIFY(!window.Page(TPage::Conference).toPlainText().contains(u"hidden"_s));
    QCOMPARE(ear.Private("tester").size(), size_t(2));

    // His page's menu: the history of the conversation with him.
    QContextMenuEvent menuKey(QContextMenuEvent::Keyboard, QPoint(), bar->mapToGlobal(QPoint()));
    QApplication::sendEvent(bar, &menuKey);
    auto *menu = window.findChild<QMenu *>(u"PersonPageMenu"_s);
    QVERIFY(menu);
    QTRY_VERIFY(menu->isVisible());
    auto *withBob = menu->findChild<QAction *>(u"miHistoryWith"_s);
    QVERIFY(withBob);
    QCOMPARE(withBob->text(), u"&History with Bob"_s);
    withBob->trigger();
    menu->hide();
    auto *historyWindow = window.findChild<THistoryWindow *>(u"HistoryWindow"_s);
    QVERIFY(historyWindow);
    QCOMPARE(Named<QLineEdit>(*historyWindow, "edNick").text(), u"Bob"_s);
    QVERIFY(Named<QCheckBox>(*historyWindow, "cPrivateOnly").isChecked());
    const auto shownMessages = [historyWindow] {
      QStringList texts;
      const THistoryModel &rows = historyWindow->Model();
      for (int i = 0; i < rows.rowCount(); ++i)
        if (rows.PlainText(i).startsWith(u'['))
          texts.append(rows.PlainText(i));
      return texts;
    };
    QTRY_COMPARE_WITH_TIMEOUT(shownMessages().size(), 5, 10000); // two, two answers, one more
    for (const QString &line : shownMessages())
      QVERIFY2(line.contains(u"Bob"_s) && !line.contains(u"anna"_s), qPrintable(line));
    historyWindow->close();
  }

  // Where the service takes answers, a private message's notification
  // answers the sender in place; where the answer cannot go (the sender
  // has left), it waits in the editor, with the window up on the sender's
  // page, or addressed on the Private page below what was typed there
  // where private messages keep to one page.
  void aPrivateNotificationIsAnsweredInPlace_data() {
    QTest::addColumn<int>("pages");
    QTest::addColumn<QString>("waiting");
    QTest::newRow("a page for each person") << 1 << u"a walk"_s;
    QTest::newRow("one page") << 0 << u"half typed\nBob: a walk"_s;
  }
  void aPrivateNotificationIsAnsweredInPlace() {
    QFETCH(int, pages);
    QFETCH(QString, waiting);
    Seed([pages](TConfig &c) {
      c.SetInt(notification_style, 2);
      c.SetInt(private_pages, pages);
    });
    TChatProgram program(Program);
    program.Start(false);
    TMainForm &window = program.Form();
    QTRY_COMPARE_WITH_TIMEOUT(window.Status().Panel(TStatusPanels::State), DefaultText(Str::Ready), 10000);
    QVERIFY(SendRaw(WirePort, MakeCommand(dtEnter, "Bob", 0)));
    QTRY_VERIFY_WITH_TIMEOUT(window.Page(TPage::Conference).toPlainText().contains(u"<Bob> entering chat..."_s), 10000);
    if (pages == 0) {
      // A page the user opened for Carol, who wrote on it: Bob's answer
      // never goes there.
      QVERIFY(SendRaw(WirePort, MakeCommand(dtEnter, "Carol", 1)));
      QTRY_VERIFY_WITH_TIMEOUT(window.Page(TPage::Conference).toPlainText().contains(u"<Carol> entering"_s), 10000);
      window.OpenConversation(u"Carol"_s);
    }
    window.hide(); // as in the tray
    QApplication::setActiveWindow(nullptr);
    Notifications.Notes.clear();
    if (pages == 0) {
      QVERIFY(SendRaw(WirePort, MakeMessage(dtPrivateMsg, {"Carol", 1, 0, false, false, "tester"}, "hi", false)));
      QTRY_VERIFY_WITH_TIMEOUT(window.People().PageOf(u"Carol"_s)->toPlainText().contains(u"hi"_s), 10000);
    }
    // The note of this message: a notification that the last test's
    // program sent just before it ended may reach the service only now.
    const auto noteOf = [&](const QByteArray &text) -> const TFakeNotifications::TNote * {
      for (const TFakeNotifications::TNote &note : Notifications.Notes)
        if (note.Body.contains(QString::fromUtf8(text)))
          return &note;
      return nullptr;
    };
    const auto ask = [&](const QByteArray &text) {
      if (!SendRaw(WirePort, MakeMessage(dtPrivateMsg, {"Bob", 0, 0, false, false, "tester"}, text, false)))
        return uint(0);
      if (!QTest::qWaitFor([&] { return noteOf(text) != nullptr; }, 10000))
        return uint(0);
      return noteOf(text)->Id;
    };
    const uint first = ask("lunch?");
    QVERIFY(first != 0);
    QVERIFY(noteOf("lunch?")->Actions.contains(u"inline-reply"_s));
    QVERIFY(noteOf("lunch?")->Actions.contains(DefaultText(Str::NotificationReply)));
    Notifications.Reply(first, u"yes, at noon"_s);
    QTRY_VERIFY_WITH_TIMEOUT(window.Page(TPage::Private).toPlainText().contains(u"yes, at noon"_s), 10000);
    QVERIFY(!window.isVisible()); // answered without the window

    const uint second = ask("and after?");
    QVERIFY(second != 0);
    QVERIFY(SendRaw(WirePort, MakeCommand(dtLeave, "Bob", 0)));
    QTRY_VERIFY_WITH_TIMEOUT(window.Page(TPage::Conference).toPlainText().contains(u"<Bob> leaving chat..."_s), 10000);
    Named<QTabWidget>(window, "PageCtrlMessages").setCurrentIndex(1);
    window.Editor().setPlainText(u"half typed"_s); // on the Private page
    Named<QTabWidget>(window, "PageCtrlMessages").setCurrentIndex(0);
    Notifications.Reply(second, u"a walk"_s);
    QTRY_VERIFY_WITH_TIMEOUT(window.isVisible(), 10000);
    QCOMPARE(window.Editor().toPlainText(), waiting);
    QTabWidget &tabs = Named<QTabWidget>(window, "PageCtrlMessages");
    if (pages == 0) {
      QCOMPARE(tabs.currentIndex(), 1);
      QCOMPARE(tabs.count(), 3); // Carol's page, and none of Bob's
    } else {
      QCOMPARE(tabs.currentWidget(), window.People().PageOf(u"Bob"_s));
      QCOMPARE(window.Core().StoredInput(TPage::Private).InputText, u"half typed"_s); // kept on its page
    }
  }

  // A peer that writes and goes at once (a script) leaves its message's
  // notification on screen: someone's coming or going has a notification of
  // its own and never takes a message's place. Once the user has the window
  // in front, the message's notification is withdrawn.
  void aPresenceNeverTakesAMessagesNotification() {
    Seed([](TConfig &c) {
      c.SetInt(notification_style, 2);
      c.SetBool(popup_on_enter_leave, true);
    });
    TChatProgram program(Program);
    program.Start(false);
    TMainForm &window = program.Form();
    QTRY_COMPARE_WITH_TIMEOUT(window.Status().Panel(TStatusPanels::State), DefaultText(Str::Ready), 10000);
    QVERIFY(SendRaw(WirePort, MakeCommand(dtEnter, "Script", 0)));
    QVERIFY(SendRaw(WirePort, MakeCommand(dtEnter, "Pal", 1)));
    QTRY_VERIFY_WITH_TIMEOUT(window.Page(TPage::Conference).toPlainText().contains(u"<Pal>"_s), 10000);
    QApplication::setActiveWindow(nullptr); // in view, but another program has the focus
    Notifications.Notes.clear();
    Notifications.Closed.clear();
    QVERIFY(SendRaw(WirePort, MakeMessage(dtPublicMsg, {"Script", 0, 0, false, false, {}}, "backup done", false)));
    QVERIFY(SendRaw(WirePort, MakeCommand(dtLeave, "Script", 0)));
    QTRY_VERIFY_WITH_TIMEOUT(window.Page(TPage::Conference).toPlainText().contains(u"<Script> leaving chat..."_s),
                             10000);
    // A private message after it: once its notification is there, every
    // one asked for before it is too.
    QVERIFY(SendRaw(WirePort, MakeMessage(dtPrivateMsg, {"Pal", 1, 0, false, false, "tester"}, "later", false)));
    const auto noteOf = [this](const QString &body) {
      return std::find_if(Notifications.Notes.cbegin(), Notifications.Notes.cend(),
                          [&body](const auto &n) { return n.Body == body; });
    };
    QTRY_VERIFY_WITH_TIMEOUT(noteOf(u"later"_s) != Notifications.Notes.cend(), 10000);
    const auto message = noteOf(u"backup done"_s);
    QVERIFY(message != Notifications.Notes.cend());
    for (const TFakeNotifications::TNote &n : std::as_const(Notifications.Notes))
      QVERIFY(n.Replaces != message->Id); // nothing took its place
    window.activateWindow();
    QApplication::setActiveWindow(&window);
    QTRY_VERIFY(Notifications.Closed.contains(message->Id));
  }

  // The window put away just after a message came while it was in front:
  // the next message has its notification (whether other windows cover
  // the chat is asked of the display server now and then, but a hidden
  // window is out of view at once).
  void aMessageRightAfterHidingIsNotified() {
    Seed([](TConfig &c) { c.SetInt(notification_style, 2); });
    TChatProgram program(Program);
    program.Start(false);
    TMainForm &window = program.Form();
    QTRY_COMPARE_WITH_TIMEOUT(window.Status().Panel(TStatusPanels::State), DefaultText(Str::Ready), 10000);
    QVERIFY(SendRaw(WirePort, MakeCommand(dtEnter, "Anna", 1)));
    QTRY_VERIFY_WITH_TIMEOUT(window.Page(TPage::Conference).toPlainText().contains(u"<Anna>"_s), 10000);
    QApplication::setActiveWindow(&window);
    QTRY_VERIFY(window.isActiveWindow());
    QVERIFY(SendRaw(WirePort, MakeMessage(dtPublicMsg, {"Anna", 1, 0, false, false, {}}, "in view", false)));
    QTRY_VERIFY_WITH_TIMEOUT(window.Page(TPage::Conference).toPlainText().contains(u"in view"_s), 10000);
    window.hide();
    QApplication::setActiveWindow(nullptr);
    QVERIFY(SendRaw(WirePort, MakeMessage(dtPublicMsg, {"Anna", 1, 0, false, false, {}}, "put away", false)));
    QTRY_VERIFY_WITH_TIMEOUT(std::any_of(Notifications.Notes.cbegin(), Notifications.Notes.cend(),
                                         [](const auto &n) { return n.Body == u"put away"_s; }),
                             10000);
  }

  // Where no notification service answers, the sliding popup shows the message.
  void withoutANotificationServiceThePopupShows() {
    Seed([](TConfig &c) { c.SetInt(notification_style, 2); });
    Notifications.Unregister();
    TChatProgram program(Program);
    program.Start(false);
    TMainForm &window = program.Form();
    QTRY_VERIFY(window.Page(TPage::Conference).toPlainText().contains(DefaultText(103)));
    window.hide();
    QApplication::setActiveWindow(nullptr);
    QVERIFY(SendRaw(WirePort, MakeMessage(dtPublicMsg, {"Anna", 0, 0, false, false, {}}, "hello", false)));
    QTRY_VERIFY_WITH_TIMEOUT(window.Frame().Popup().isVisible(), 10000);
    QVERIFY(Notifications.Reregister());
  }

  // The code page is chosen on the Network page, stored, and used at once
  // for what arrives; a text that is not valid in it shows the
  // replacement character, never its raw bytes.
  void theCodePageIsChosenInThePreferences() {
    Seed([](TConfig &) {});
    TChatProgram program(Program);
    program.Start(false);
    QTRY_VERIFY(program.Form().Page(TPage::Conference).toPlainText().contains(DefaultText(103)));
    const QByteArray hello("\xcf\xf0\xe8\xe2\xe5\xf2"); // "Привет" in windows-1251
    QVERIFY(SendRaw(WirePort, MakeMessage(dtPublicMsg, {"Anna", 1, 0, false, false, {}}, hello + " 1", false)));
    QTRY_VERIFY_WITH_TIMEOUT(program.Form().Page(TPage::Conference).toPlainText().contains(u"Ïðèâåò 1"_s), 10000);

    TFormParams &dialog = program.ParamsDialog();
    for (int round = 0; round < 2; ++round) {
      Named<QAction>(program.Form(), "miPreferences").trigger();
      QTRY_VERIFY(dialog.isVisible());
      QTabBar *tabs = Named<QTabWidget>(dialog, "pcPref").tabBar();
      QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(TFormParams::pgNetwork).center());
      auto &chooser = Named<QComboBox>(dialog, "cbCodePage");
      QVERIFY(chooser.isVisible());
      if (round == 1) { // the choice was stored
        QCOMPARE(chooser.currentText(), DefaultText(Str::CodePageCyrillic));
        break;
      }
      QCOMPARE(chooser.currentText(), DefaultText(Str::CodePageWestern));
      QCOMPARE(chooser.count(), 11);
      QVERIFY(chooser.itemText(chooser.count() - 1).startsWith(u"Unicode (UTF-8)"_s));
      chooser.setFocus();
      QTest::keyClick(&chooser, Qt::Key_Down);
      QTest::keyClick(&chooser, Qt::Key_Down);
      QCOMPARE(chooser.currentText(), DefaultText(Str::CodePageCyrillic));
      QTest::mouseClick(&Named<QPushButton>(dialog, "btOK"), Qt::LeftButton);
      QVERIFY(!dialog.isVisible());
    }
    dialog.reject();
    QVERIFY(SendRaw(WirePort, MakeMessage(dtPublicMsg, {"Anna", 1, 0, false, false, {}}, hello + " 2", false)));
    QTRY_VERIFY_WITH_TIMEOUT(program.Form().Page(TPage::Conference).toPlainText().contains(u"Привет 2"_s), 10000);
    QVERIFY(SendRaw(WirePort, MakeMessage(dtPublicMsg, {"Anna", 1, 0, false, false, {}}, "\x98 3", false)));
    QTRY_VERIFY_WITH_TIMEOUT(program.Form().Page(TPage::Conference).toPlainText().contains(u"\ufffd 3"_s), 10000);
  }

  // A code page chosen anew in which the nick's bytes differ registers the
  // nick anew (every copy knows it by its bytes): a message sent before the
  // chat is ready again stays in the editor, the status bar says why,
  // and it goes (and shows, and is kept in the history) once the chat is
  // ready, never lost on the way.
  void aMessageSentWhileTheChatIsNotReadyWaitsInTheEditor() {
    QTemporaryDir documents;
    const QString history = documents.filePath(u"chat.history"_s);
    Seed([&history](TConfig &c) {
      c.SetBool(history_enabled, true);
      c.SetStr(history_file_name, history);
      c.SetStr(user_name, u"Zoë"_s); // "ë" is a byte of windows-1252 only
    });
    TChatProgram program(Program);
    program.Start(false);
    auto state = [&program] { return program.Form().Status().Panel(TStatusPanels::State); };
    QTRY_COMPARE_WITH_TIMEOUT(state(), DefaultText(Str::Ready), 10000);
    TFormParams &dialog = program.ParamsDialog();
    Named<QAction>(program.Form(), "miPreferences").trigger();
    QTRY_VERIFY(dialog.isVisible());
    QTabBar *tabs = Named<QTabWidget>(dialog, "pcPref").tabBar();
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(TFormParams::pgNetwork).center());
    auto &chooser = Named<QComboBox>(dialog, "cbCodePage");
    chooser.setFocus();
    QTest::keyClick(&chooser, Qt::Key_Down);
    QTest::keyClick(&chooser, Qt::Key_Down);
    QCOMPARE(chooser.currentText(), DefaultText(Str::CodePageCyrillic));
    QTest::mouseClick(&Named<QPushButton>(dialog, "btOK"), Qt::LeftButton);
    // Asked about the nick, which windows-1251 cannot carry whole: kept so.
    QDialog *question = nullptr;
    QTRY_VERIFY((question = dialog.findChild<QDialog *>(u"NickCodePageQuestion"_s)));
    QTest::mouseClick(question->findChild<QPushButton *>(u"btKeep"_s), Qt::LeftButton);
    QTRY_VERIFY(state() != DefaultText(Str::Ready)); // the nick registers anew

    QTextEdit &editor = program.Form().Editor();
    editor.setFocus();
    TypeText(&editor, u"right after the change"_s);
    QTest::keyClick(&editor, Qt::Key_Return, Qt::ControlModifier);
    QCOMPARE(editor.toPlainText(), u"right after the change"_s);
    QCOMPARE(program.Form().statusBar()->currentMessage(), DefaultText(Str::SendWaitsForReady));
    QTRY_VERIFY_WITH_TIMEOUT(
        program.Form().Page(TPage::Conference).toPlainText().contains(u"> right after the change"_s), 10000);
    QVERIFY(editor.toPlainText().isEmpty());
    QVERIFY(program.Form().statusBar()->currentMessage().isEmpty());
    QTRY_VERIFY(ReadAll(history).contains("> right after the change"));
  }

  // Characters the code page cannot carry are marked and asked about
  // before anything goes: Cancel keeps the text, "Send with ?" sends it.
  void unsendableCharactersAreMarkedAndAskedAbout() {
    Seed([](TConfig &) {});
    TChatProgram program(Program);
    program.Start(false);
    QTRY_COMPARE_WITH_TIMEOUT(program.Form().Status().Panel(TStatusPanels::State), DefaultText(Str::Ready), 10000);
    QTextEdit &editor = program.Form().Editor();
    editor.setFocus();
    TypeText(&editor, u"Привет € 1"_s);
    for (const bool send : {false, true}) {
      QTest::keyClick(&editor, Qt::Key_Return, Qt::ControlModifier);
      QMessageBox *question = nullptr;
      QTRY_VERIFY((question = program.Form().findChild<QMessageBox *>(u"UnsendableQuestion"_s)));
      QVERIFY(question->text().contains(u"windows-1252"_s));
      // The six Cyrillic letters are marked; the euro sign goes as it is.
      const QList<QTextEdit::ExtraSelection> marks = editor.extraSelections();
      QString marked;
      for (const QTextEdit::ExtraSelection &mark : marks)
        marked += mark.cursor.selectedText();
      QCOMPARE(marked, u"Привет"_s);
      QTest::mouseClick(&Named<QPushButton>(*question, send ? "btSendAnyway" : "btCancel"), Qt::LeftButton);
      QTRY_VERIFY(!program.Form().findChild<QMessageBox *>(u"UnsendableQuestion"_s));
      if (!send) {
        QCOMPARE(editor.toPlainText(), u"Привет € 1"_s);
        QVERIFY(!program.Form().Page(TPage::Conference).toPlainText().contains(u"€ 1"_s));
      }
    }
    QTRY_VERIFY_WITH_TIMEOUT(program.Form().Page(TPage::Conference).toPlainText().contains(u"?????? € 1"_s), 10000);
    QVERIFY(editor.toPlainText().isEmpty());
    QVERIFY(editor.extraSelections().isEmpty());
    // What the code page carries goes without a question.
    TypeText(&editor, u"Grüße 2"_s);
    QTest::keyClick(&editor, Qt::Key_Return, Qt::ControlModifier);
    QTRY_VERIFY_WITH_TIMEOUT(program.Form().Page(TPage::Conference).toPlainText().contains(u"Grüße 2"_s), 10000);
    QVERIFY(!program.Form().findChild<QMessageBox *>(u"UnsendableQuestion"_s));
  }

  // Where the hotkey cannot be grabbed (here: no X11), the preferences say
  // so under the key, and what to bind instead.
  void thePreferencesSayHowTheHotkeyWorks() {
    Seed([](TConfig &c) { c.SetInt(hot_key, 24666); }); // Ctrl+Shift+Z
    TChatProgram program(Program);
    program.Start(false);
    QTRY_VERIFY(program.Form().Page(TPage::Conference).toPlainText().contains(DefaultText(103)));
    Named<QAction>(program.Form(), "miPreferences").trigger();
    QTRY_VERIFY(program.ParamsDialog().isVisible());
    const QLabel &note = Named<QLabel>(program.ParamsDialog(), "lblHotkeyNote");
    QVERIFY(note.isVisible());
    QVERIFY2(note.text().contains(u"QuilloChat --toggle"_s), qPrintable(note.text()));
    program.ParamsDialog().reject();
  }

  // The hotkey's note and hint, and the adapters' lines, come in the
  // language in use.
  void theHotkeyNoteAndTheAdaptersAreTranslated() {
    Seed([](TConfig &c) {
      c.SetInt(hot_key, 24666);
      c.SetStr(language_file_name, u"Marker.lng"_s);
    });
    TChatProgram program(Program);
    program.Start(false);
    Named<QAction>(program.Form(), "miPreferences").trigger();
    QTRY_VERIFY(program.ParamsDialog().isVisible());
    QCOMPARE(Named<QLabel>(program.ParamsDialog(), "lblHotkeyNote").text(), u"«228»"_s);
    // Each adapter of this machine (where it has one): "«221» (address /
    // mask) «222» broadcast".
    for (const QComboBox *list : program.ParamsDialog().findChildren<QComboBox *>()) {
      for (int i = 0; i < list->count(); ++i) {
        const QString item = list->itemText(i);
        QVERIFY2(!item.contains(u"Adapter #"_s) && !item.contains(u"Broadcast:"_s), qPrintable(item));
        if (item.contains(u"«222»"_s))
          QVERIFY2(item.startsWith(u"«221» ("_s), qPrintable(item));
      }
    }
    program.ParamsDialog().reject();
  }

  void aSaveRequestIsNoEnd() {
    Seed([](TConfig &) {});
    TChatProgram program(Program);
    program.Start(false);
    QTRY_VERIFY(program.Form().isVisible());
    program.Form().resize(640, 420);
    program.SaveCheckpoint();
    TConfig saved(ChatConfigProfile(u"windows-1252"_s));
    saved.OpenKey(QString::fromLatin1(ChatKeyPath));
    saved.LoadAll();
    QCOMPARE(saved.GetInt(window_width), 640);
    QVERIFY(program.Form().isVisible());
    QVERIFY(!program.Form().isMinimized());
    QVERIFY(program.Form().Page(TPage::Conference).toPlainText().count(DefaultText(113)) == 0); // no end marker line
  }

  // The application is told to quit (as the session manager does at the
  // real end): the window closes although its close box would only
  // minimise it. Last, as a quit leaves the application ending.
  void zzAQuitRequestEndsTheChat() {
    Seed([](TConfig &c) { c.SetBool(minimize_on_close, true); });
    TChatProgram program(Program);
    program.WatchQuit(*QCoreApplication::instance());
    program.Start(false);
    QTRY_VERIFY(program.Form().isVisible());
    QEvent quit(QEvent::Quit);
    QCoreApplication::sendEvent(QCoreApplication::instance(), &quit);
    QVERIFY(!program.Form().isVisible());
  }
};

QTEST_MAIN(ChatProgramTest)
#include "chatprogram_test.moc"
