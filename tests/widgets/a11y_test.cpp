// SPDX-License-Identifier: GPL-3.0-or-later
// The chat as a screen reader meets it: its windows read over AT-SPI, the
// accessibility bus of a session bus of the test's own, on an Xvfb of its
// own, by a small reader in Python (pyatspi, as Orca reads). Skipped where
// Xvfb, dbus-daemon, the accessibility bus or pyatspi is missing.
#include "builtfiles.h"
#include "chatprogram.h"
#include "chatwindow.h"
#include "consolepage.h"
#include "datagram.h"
#include "defaultstrings.h"
#include "loopback.h"
#include "mainfrontend.h"
#include "messageeditor.h"
#include "programidentity.h"
#include "sessionbus.h"
#include "statuspanels.h"
#include "stringids.h"
#include "testhome.h"
#include "translatorform.h"
#include "x11testdesktop.h"

#include <QApplication>
#include <QDialog>
#include <QEventLoop>
#include <QFile>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <utility>

using namespace Qt::StringLiterals;

namespace {

// One node of the tree, as the reader prints it.
struct TNode {
  QString Path, Role, Name, Description;
  QStringList States;
};

// Every node of the program's windows that are on screen now.
QList<TNode> ReadTree() {
  QProcess reader;
  reader.start(u"/usr/bin/python3"_s, {BuiltFile(u"atspi_reader.py"_s), u"tree"_s, QApplication::applicationName()});
  QList<TNode> nodes;
  // The program answers the reader's questions: its event loop runs
  // meanwhile, at once for each (a polling wait would add its pause to
  // each of the reader's hundreds of questions).
  QEventLoop loop;
  QObject::connect(&reader, &QProcess::finished, &loop, &QEventLoop::quit);
  QTimer::singleShot(60000, &loop, &QEventLoop::quit);
  if (reader.state() != QProcess::NotRunning)
    loop.exec();
  if (reader.state() != QProcess::NotRunning) {
    reader.kill();
    reader.waitForFinished(5000);
    return nodes;
  }
  for (const QByteArray &line : reader.readAllStandardOutput().split('\n')) {
    const QJsonObject node = QJsonDocument::fromJson(line).object();
    if (node.isEmpty())
      continue;
    QStringList states;
    for (const auto state : node.value(u"states"_s).toArray())
      states.append(state.toString());
    nodes.append({node.value(u"path"_s).toString(), node.value(u"role"_s).toString(), node.value(u"name"_s).toString(),
                  node.value(u"description"_s).toString(), states});
  }
  if (nodes.isEmpty())
    std::fprintf(stderr, "reader: %s\n", reader.readAllStandardError().constData());
  return nodes;
}

// Roles whose nodes a screen reader speaks by their name: the controls and
// the lists, texts and pages a user works with.
bool IsInformative(const QString &role) {
  static const QStringList roles{
      u"push button"_s, u"toggle button"_s, u"check box"_s, u"radio button"_s,    u"text"_s,           u"entry"_s,
      u"list"_s,        u"tree"_s,          u"table"_s,     u"tree table"_s,      u"page tab"_s,       u"combo box"_s,
      u"spin button"_s, u"slider"_s,        u"menu item"_s, u"check menu item"_s, u"radio menu item"_s};
  return roles.contains(role);
}

// The nodes a screen reader would speak without a name (the windows, the
// controls and what the keyboard reaches), and those whose description
// is markup rather than text.
QStringList Unnamed(const QList<TNode> &nodes) {
  QStringList unnamed;
  QHash<QString, QString> roles; // by path
  for (const TNode &node : nodes)
    roles.insert(node.Path, node.Role);
  for (const TNode &node : nodes) {
    const bool window = !node.Path.contains(u'/');
    // A combo box's drop-down list is read by the combo box's name; a
    // table's cell is read by its text, which may be empty.
    if (roles.value(node.Path.section(u'/', 0, -2)) == u"combo box"_s || node.Role == u"table cell"_s)
      continue;
    if ((window || node.States.contains(u"focusable"_s) || IsInformative(node.Role)) && node.Name.trimmed().isEmpty())
      unnamed.append(node.Path + u' ' + node.Role + u" ("_s + node.Description + u')');
    if (node.Description.startsWith(u'<'))
      unnamed.append(node.Path + u' ' + node.Role + u" described as markup: "_s + node.Description);
  }
  return unnamed;
}

QWidget *VisibleWindow(const char *className) {
  for (QWidget *window : QApplication::topLevelWidgets())
    if (window->isVisible() && window->inherits(className))
      return window;
  return nullptr;
}

const TNode *Find(const QList<TNode> &nodes, const QString &role, const QString &name) {
  for (const TNode &node : nodes)
    if (node.Role == role && node.Name == name)
      return &node;
  return nullptr;
}

} // namespace

class A11yTest : public QObject {
  Q_OBJECT

  QTemporaryDir Program; // the program's folder: no languages, the built-in texts

  // The settings a start of the chat finds: talking on loopback.
  static bool Seed(uint16_t wirePort) {
    if (!ClearTestSettings())
      return false;
    TConfig config(ChatConfigProfile(u"windows-1252"_s));
    config.OpenKey(QString::fromLatin1(ChatKeyPath));
    config.SetStr(ChatCfg::broadcast_ip, u"127.0.0.1"_s);
    config.SetInt(ChatCfg::udp_port, RunPortFor(wirePort));
    config.SetStr(ChatCfg::user_name, u"tester"_s);
    config.SetBool(ChatCfg::first_run, false);
    config.SetBool(ChatCfg::history_enabled, false);
    config.SetBool(ChatCfg::enable_popups, false);
    return config.SaveAll();
  }

  // The window now in front, read: every node named, the window a frame
  // or a dialog by the name of its title.
  static void CheckWindow(QWidget &window, const QString &role) {
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    const QList<TNode> nodes = ReadTree();
    const TNode *top = Find(nodes, role, window.windowTitle());
    QVERIFY2(top && !top->Path.contains(u'/'), qPrintable(window.windowTitle()));
    const QStringList unnamed = Unnamed(nodes);
    QVERIFY2(unnamed.isEmpty(), qPrintable(window.windowTitle() + u":\n"_s + unnamed.join(u'\n')));
  }

private Q_SLOTS:
  // The main window: every control a user reaches or reads has a name,
  // the pages say which page they are, the window is a frame.
  void theMainWindowIsNamed() {
    TChatWindow chat;
    TMainForm &form = *chat.Form;
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    form.OpenConversation(u"Anna"_s); // a person's page, its tab with a close button
    const QList<TNode> nodes = ReadTree();
    QVERIFY(!nodes.isEmpty());
    QCOMPARE(nodes.constFirst().Role, u"frame"_s);
    const QStringList unnamed = Unnamed(nodes);
    QVERIFY2(unnamed.isEmpty(), qPrintable(unnamed.join(u'\n')));
    QVERIFY(Find(nodes, u"page tab"_s, u"Conference"_s));
    QVERIFY(Find(nodes, u"text"_s, u"Conversation with Anna"_s));
    QVERIFY(Find(nodes, u"list"_s, u"Contacts"_s));
  }

  // A peer writes while the user types: the screen reader is told each
  // message with its nick (a private one at once, a public one after what
  // it is saying), and someone's coming politely; the user's own message
  // is not read back.
  void incomingMessagesAreAnnounced() {
    const uint16_t wirePort = FreeWirePort();
    QVERIFY(Seed(wirePort));
    TChatProgram program(Program.path() + u'/');
    program.Start(false);
    TMainForm &window = program.Form();
    QTRY_COMPARE_WITH_TIMEOUT(window.Status().Panel(TStatusPanels::State), DefaultText(Str::Ready), 10000);
    window.activateWindow();
    window.Editor().setFocus();
    QTRY_VERIFY(window.Editor().hasFocus());

    QProcess listener;
    listener.start(u"/usr/bin/python3"_s,
                   {BuiltFile(u"atspi_reader.py"_s), u"listen"_s, QApplication::applicationName()});
    QVERIFY(QTest::qWaitFor([&] { return listener.canReadLine(); }, 30000));
    QCOMPARE(listener.readLine().trimmed(), QByteArray("ready"));
    QStringList heard;
    const auto hears = [&](const QString &text, int politeness) {
      return QTest::qWaitFor(
          [&] {
            while (listener.canReadLine()) {
              const QJsonObject event = QJsonDocument::fromJson(listener.readLine()).object();
              if (event.value(u"type"_s).toString() == u"object:announcement"_s)
                heard.append(u"%1 %2"_s.arg(event.value(u"detail1"_s).toInt()).arg(event.value(u"text"_s).toString()));
            }
            return heard.contains(u"%1 %2"_s.arg(politeness).arg(text));
          },
          10000);
    };
    constexpr int Polite = 1, Assertive = 2;
    QVERIFY(SendRaw(wirePort, MakeCommand(dtEnter, "Anna", 0)));
    QVERIFY2(hears(u"<Anna> entering chat..."_s, Polite), qPrintable(heard.join(u'\n')));
    QVERIFY(SendRaw(wirePort, MakeMessage(dtPublicMsg, {"Anna", 0, 0, false, false, {}}, "lunch at noon?", false)));
    QVERIFY2(hears(u"Anna: lunch at noon?"_s, Polite), qPrintable(heard.join(u'\n')));
    QVERIFY(SendRaw(wirePort, MakeMessage(dtPrivateMsg, {"Anna", 0, 0, false, false, "tester"}, "psst", false)));
    QVERIFY2(hears(u"Private message from Anna: psst"_s, Assertive), qPrintable(heard.join(u'\n')));
    QVERIFY(window.Editor().hasFocus()); // the focus stayed where the user types

    // The user's own message: on the page, not read back.
    QTest::keyClicks(&window.Editor(), u"see you"_s);
    QTest::keyClick(&window.Editor(), Qt::Key_Return, Qt::ControlModifier);
    QTRY_VERIFY_WITH_TIMEOUT(window.Page(TPage::Conference).toPlainText().contains(u"<tester> see you"_s), 10000);
    QVERIFY(SendRaw(wirePort, MakeMessage(dtPublicMsg, {"Anna", 0, 0, false, false, {}}, "ok", false)));
    QVERIFY2(hears(u"Anna: ok"_s, Polite), qPrintable(heard.join(u'\n')));
    QVERIFY2(std::none_of(heard.cbegin(), heard.cend(), [](const QString &h) { return h.contains(u"see you"_s); }),
             qPrintable(heard.join(u'\n')));
    QCOMPARE(heard.filter(u"psst"_s).size(), 1); // once a message
    listener.closeWriteChannel();
    QVERIFY(QTest::qWaitFor([&] { return listener.state() == QProcess::NotRunning; }, 10000));
    program.Form().close();
  }

  // The dialogs, each opened as a user opens it: the preferences (Ctrl+P)
  // on each of their pages, the registration (Ctrl+N), the about box.
  void theDialogsAreNamed() {
    QVERIFY(Seed(FreeWirePort()));
    TChatProgram program(Program.path() + u'/');
    program.Start(false);
    TMainForm &window = program.Form();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // A change of user is for a registered chat.
    QTRY_COMPARE_WITH_TIMEOUT(window.Status().Panel(TStatusPanels::State), DefaultText(Str::Ready), 10000);
    window.activateWindow();
    QTRY_VERIFY(window.isActiveWindow());
    const auto opened = [] {
      return qobject_cast<QDialog *>(QApplication::activeModalWidget() ? QApplication::activeModalWidget()
                                                                       : QApplication::activeWindow());
    };

    QTest::keyClick(&window, Qt::Key_P, Qt::ControlModifier);
    QTRY_VERIFY(opened() && opened() != nullptr && opened()->isVisible());
    QDialog *preferences = opened();
    CheckWindow(*preferences, u"dialog"_s); // every page: the hidden ones are read too
    QTest::keyClick(preferences, Qt::Key_Escape);
    QTRY_VERIFY(!preferences->isVisible());

    window.activateWindow(); // no window manager gives it back
    QTRY_VERIFY(window.isActiveWindow());
    QTest::keyClick(&window, Qt::Key_N, Qt::ControlModifier);
    QTRY_VERIFY(opened() && opened()->isVisible());
    QDialog *registration = opened();
    CheckWindow(*registration, u"dialog"_s);
    QTest::keyClick(registration, Qt::Key_Return); // it has no Cancel: Enter registers
    QTRY_VERIFY(!registration->isVisible());

    // The about box from its menu entry.
    window.activateWindow();
    QTRY_VERIFY(window.isActiveWindow());
    window.findChild<QAction *>(u"miAbout"_s)->trigger();
    QTRY_VERIFY(opened() && opened()->isVisible());
    QDialog *about = opened();
    CheckWindow(*about, u"dialog"_s);
    QTest::keyClick(about, Qt::Key_Escape);
    QTRY_VERIFY(!about->isVisible());
  }

  // The popup that shows a message: a window named by its caption (the
  // nick), the message its description, its close button named.
  void thePopupIsNamed() {
    TChatWindow chat([](TConfig &c) { c.SetInt(ChatCfg::notification_style, 1); }); // the popup
    TMainForm &form = *chat.Form;
    TMainFrontEnd frontEnd(form, chat.Lang);
    TAttention attention;
    attention.Popup = TPopupRequest{u"Anna"_s, u"lunch?"_s, 0, true, 5, false, false};
    frontEnd.DrawAttention(attention);
    QWidget *popup = nullptr;
    QTRY_VERIFY((popup = VisibleWindow("TFormPopupMsg")) != nullptr);
    QVERIFY(QTest::qWaitForWindowExposed(popup));
    const QList<TNode> nodes = ReadTree();
    const TNode *top = Find(nodes, u"frame"_s, popup->accessibleName());
    QVERIFY(top);
    QVERIFY(top->Name.contains(u"Anna"_s));
    QCOMPARE(top->Description, u"lunch?"_s);
    const QStringList unnamed = Unnamed(nodes);
    QVERIFY2(unnamed.isEmpty(), qPrintable(unnamed.join(u'\n')));
  }

  // Glossmith, the translation tool, with the chat's template loaded.
  void glossmithIsNamed() {
    TConfig config(ToolConfigProfile());
    TTranslatorForm form(config);
    form.show();
    CheckWindow(form, u"frame"_s);
  }

  // The history window, opened with its key: a window of its own (not a
  // filler), its search field, buttons and list named.
  void theHistoryWindowIsNamed() {
    QTemporaryDir folder;
    const QString path = folder.filePath(u"chat.history"_s);
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly) && file.write("[12:00:00] <Ann> hello\r\n") > 0);
    file.close();
    TChatWindow chat([&path](TConfig &c) { c.SetStr(ChatCfg::history_file_name, path); });
    TMainForm &form = *chat.Form;
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    form.activateWindow();
    QTRY_VERIFY(form.isActiveWindow());
    QTest::keyClick(&form, Qt::Key_H, Qt::ControlModifier);
    auto *history = form.findChild<QWidget *>(u"HistoryWindow"_s);
    QVERIFY(history);
    QVERIFY(QTest::qWaitForWindowExposed(history));
    const QList<TNode> nodes = ReadTree();
    const TNode *window = Find(nodes, u"frame"_s, history->windowTitle());
    QVERIFY(window);
    QVERIFY(!window->Path.contains(u'/'));
    const QStringList unnamed = Unnamed(nodes);
    QVERIFY2(unnamed.isEmpty(), qPrintable(unnamed.join(u'\n')));
    for (const auto &[role, name] : {std::pair{u"text"_s, u"Search"_s},
                                     {u"push button"_s, u"Next match"_s},
                                     {u"push button"_s, u"Previous match"_s},
                                     {u"list"_s, u"History lines"_s}})
      QVERIFY2(Find(nodes, role, name), qPrintable(role + u' ' + name));
  }
};

int main(int argc, char *argv[]) {
  if (TX11TestDesktop::Missing("the accessibility test", {u"Xvfb"_s, u"dbus-daemon"_s, u"gdbus"_s}))
    return 0;
  const QString launcher = u"/usr/libexec/at-spi-bus-launcher"_s;
  if (!QFileInfo::exists(launcher) || !QFileInfo::exists(u"/usr/lib/python3/dist-packages/pyatspi"_s)) {
    std::puts("SKIP: the accessibility test needs at-spi2-core and python3-pyatspi (tools/deps.sh installs them)");
    return 0;
  }
  TX11TestDesktop desktop;
  if (!desktop.Start({.SessionBus = true}))
    return 1;
  // The accessibility bus, as a desktop session starts it; the chat finds
  // it through the session bus once it is there.
  QProcess accessibilityBus;
  // Ended with the test, also when the test is killed (it ends its bus).
  accessibilityBus.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGTERM); });
  accessibilityBus.start(launcher, {u"--launch-immediately"_s});
  QProcess wait;
  wait.start(u"gdbus"_s, {u"wait"_s, u"--session"_s, u"--timeout"_s, u"20"_s, u"org.a11y.Bus"_s});
  if (!accessibilityBus.waitForStarted(10000) || !wait.waitForFinished(30000) || wait.exitCode() != 0) {
    std::printf("FAIL: the accessibility bus did not start: %s\n", accessibilityBus.readAllStandardError().constData());
    return 1;
  }
  // As with a screen reader running: Qt serves the tree.
  qputenv("QT_LINUX_ACCESSIBILITY_ALWAYS_ON", "1");
  QApplication app(argc, argv);
  NameChatProgram(); // the application's name, as the reader finds it
  A11yTest test;
  const int status = QTest::qExec(&test, argc, argv);
  accessibilityBus.terminate();
  accessibilityBus.waitForFinished(5000);
  return status;
}

#include "a11y_test.moc"
