// SPDX-License-Identifier: GPL-3.0-or-later
// The chat as a screen reader meets it: its windows read over AT-SPI, the
// accessibility bus of a session bus of the test's own, on an Xvfb of its
// own, by a small reader in Python (pyatspi, as Orca reads). Skipped where
// Xvfb, dbus-daemon, the accessibility bus or pyatspi is missing.
#include "builtfiles.h"
#include "chatwindow.h"
#include "mainfrontend.h"
#include "programidentity.h"
#include "sessionbus.h"
#include "xvfbserver.h"

#include <QApplication>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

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
  // The program answers the reader's questions: its event loop runs meanwhile.
  if (!QTest::qWaitFor([&] { return reader.state() == QProcess::NotRunning; }, 60000)) {
    reader.kill();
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
  for (const TNode &node : nodes) {
    const bool window = !node.Path.contains(u'/');
    if ((window || node.States.contains(u"focusable"_s) || IsInformative(node.Role)) && node.Name.trimmed().isEmpty())
      unnamed.append(node.Path + u' ' + node.Role + u" ("_s + node.Description + u')');
    if (node.Description.startsWith(u'<'))
      unnamed.append(node.Path + u' ' + node.Role + u" described as markup: "_s + node.Description);
  }
  return unnamed;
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

private Q_SLOTS:
  // The main window: every control a user reaches or reads has a name,
  // the pages say which page they are, the window is a frame.
  void theMainWindowIsNamed() {
    TChatWindow chat;
    TMainForm &form = *chat.Form;
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    const QList<TNode> nodes = ReadTree();
    QVERIFY(!nodes.isEmpty());
    QCOMPARE(nodes.constFirst().Role, u"frame"_s);
    const QStringList unnamed = Unnamed(nodes);
    QVERIFY2(unnamed.isEmpty(), qPrintable(unnamed.join(u'\n')));
    QVERIFY(Find(nodes, u"text"_s, u"Conference messages"_s));
    QVERIFY(Find(nodes, u"list"_s, u"Contacts"_s));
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
  if (const QString missing = MissingProgram({u"Xvfb"_s, u"dbus-daemon"_s, u"gdbus"_s}); !missing.isEmpty()) {
    std::printf("SKIP: the accessibility test needs %s (tools/deps.sh installs it)\n", qPrintable(missing));
    return 0;
  }
  const QString launcher = u"/usr/libexec/at-spi-bus-launcher"_s;
  if (!QFileInfo::exists(launcher) || !QFileInfo::exists(u"/usr/lib/python3/dist-packages/pyatspi"_s)) {
    std::puts("SKIP: the accessibility test needs at-spi2-core and python3-pyatspi (tools/deps.sh installs them)");
    return 0;
  }
  TPrivateSessionBus bus;
  if (!bus.Start()) {
    std::puts("FAIL: dbus-daemon did not start");
    return 1;
  }
  TXvfbServer server;
  if (!server.StartForQt(u"1280x800x24"_s)) {
    std::puts("FAIL: Xvfb did not start");
    return 1;
  }
  // The accessibility bus, as a desktop session starts it; the chat finds
  // it through the session bus once it is there.
  QProcess accessibilityBus;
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
