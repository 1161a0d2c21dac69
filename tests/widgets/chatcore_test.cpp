// SPDX-License-Identifier: GPL-3.0-or-later
#include "chatcore.h"
#include "config.h"
#include "configtable.h"
#include "consolepage.h"
#include "editcommands.h"
#include "messageeditor.h"

#include <QApplication>
#include <QClipboard>
#include <QTabWidget>
#include <QTest>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

// The message area as the main window lays it out: two pages in tabs and
// the editor below them.
class ChatCoreTest : public QObject {
  Q_OBJECT

  std::unique_ptr<TConfig> Config;
  // Owns the tabs, both pages and the editor through Qt's parent chain, so the raw pointers below
  // dangle once it is reset.
  std::unique_ptr<QWidget> Window;
  QTabWidget *Tabs = nullptr;
  TConsolePage *Conference = nullptr, *Private = nullptr;
  TMessageEditor *Editor = nullptr;
  std::unique_ptr<TChatCore> Core;
  std::unique_ptr<TEditCommands> Commands;
  // One entry per send request, prefixed by the kind of signal. The text is read from the editor
  // while the signal is handled, so it shows what the editor held at that moment.
  QStringList Sent;

  void Type(const QString &text) { QTest::keyClicks(Editor, text); }

private Q_SLOTS:
  // Qt Test runs this before each test function and again before each data row, so settings, input
  // and blinking never carry over from one case to the next.
  void init() {
    Config = std::make_unique<TConfig>(ChatConfigProfile(u"windows-1252"_s));
    Window = std::make_unique<QWidget>();
    auto *layout = new QVBoxLayout(Window.get());
    Tabs = new QTabWidget;
    Conference = new TConsolePage;
    Private = new TConsolePage;
    // The tabs are added in the order of the TPage values: the tests cast a TPage straight to a
    // tab index and look for the Conference picture on tab 0.
    Tabs->addTab(Conference, u"Conference"_s);
    Tabs->addTab(Private, u"Private"_s);
    Editor = new TMessageEditor;
    layout->addWidget(Tabs);
    layout->addWidget(Editor);
    Sent.clear();
    // Shares this Config rather than a finished set of values: the tests change settings after
    // this point and expect the core to follow them.
    Core = std::make_unique<TChatCore>(*Config);
    Core->Attach(Tabs, Editor);
    connect(Core.get(), &TChatCore::SendConferenceRequested, this,
            [this] { Sent.append(u"conference: "_s + Editor->toPlainText()); });
    connect(Core.get(), &TChatCore::SendPrivateRequested, this,
            [this] { Sent.append(u"private: "_s + Editor->toPlainText()); });
    Commands = std::make_unique<TEditCommands>(Tabs, Editor);
    Window->show();
    Window->activateWindow();
    // A widget gets the keyboard focus only in an active window, and the edit command test waits
    // on hasFocus().
    QVERIFY(QTest::qWaitForWindowActive(Window.get()));
    Editor->setFocus();
  }
  // Goes from the users to the used: the commands and the core were given the tabs and the editor,
  // which die with the window.
  void cleanup() {
    Commands.reset();
    Core.reset();
    Window.reset();
  }

  // Each page has its own text and cursor position, swapped in and out of the one editor when the
  // tab changes. "hello" comes back with the cursor at 2, not at its end.
  void eachPageKeepsItsInput() {
    Type(u"hello"_s);
    QTextCursor c = Editor->textCursor();
    c.setPosition(2);
    Editor->setTextCursor(c);
    Tabs->setCurrentIndex(int(TPage::Private));
    QCOMPARE(Editor->toPlainText(), QString());
    Type(u"psst"_s);
    Tabs->setCurrentIndex(int(TPage::Conference));
    QCOMPARE(Editor->toPlainText(), u"hello"_s);
    QCOMPARE(Editor->textCursor().position(), 2);
    // Showing the page already in front changes nothing.
    Core->ShowPage(TPage::Conference);
    // Had the repeated ShowPage swapped anything, "hello" from the editor could have replaced the
    // stored "psst".
    QCOMPARE(Core->StoredInput(TPage::Private).InputText, u"psst"_s);
    Core->ShowPage(TPage::Private);
    QCOMPARE(Editor->toPlainText(), u"psst"_s);
  }

  // Under 0, Ctrl+Enter sends and Enter breaks the line; 1 turns that round; under 2, pressing and
  // releasing Ctrl by itself sends. Under 3 neither Enter nor Ctrl+Enter sends.
  void sendKeys_data() {
    QTest::addColumn<int>("sendKey");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<int>("key");
    QTest::addColumn<bool>("sends");
    QTest::addColumn<bool>("lineBreak");
    QTest::newRow("0: Enter") << 0 << 0 << int(Qt::Key_Return) << false << true;
    QTest::newRow("0: Ctrl+Enter") << 0 << int(Qt::ControlModifier) << int(Qt::Key_Return) << true << false;
    QTest::newRow("1: Enter") << 1 << 0 << int(Qt::Key_Return) << true << false;
    QTest::newRow("1: Ctrl+Enter") << 1 << int(Qt::ControlModifier) << int(Qt::Key_Return) << false << true;
    QTest::newRow("2: Ctrl alone") << 2 << 0 << int(Qt::Key_Control) << true << false;
    QTest::newRow("2: Enter") << 2 << 0 << int(Qt::Key_Return) << false << true;
    QTest::newRow("3: Enter") << 3 << 0 << int(Qt::Key_Return) << false << true;
    // Neither column is true: the key must not send, and must not slip through to the editor as a
    // line break either.
    QTest::newRow("3: Ctrl+Enter") << 3 << int(Qt::ControlModifier) << int(Qt::Key_Return) << false << false;
  }
  void sendKeys() {
    QFETCH(int, sendKey);
    QFETCH(int, modifiers);
    QFETCH(int, key);
    QFETCH(bool, sends);
    QFETCH(bool, lineBreak);
    Config->SetInt(ChatCfg::send_key, sendKey);
    Type(u"hi"_s);
    QTest::keyClick(Editor, static_cast<Qt::Key>(key), static_cast<Qt::KeyboardModifiers>(modifiers));
    QCOMPARE(Sent, sends ? QStringList{u"conference: hi"_s} : QStringList());
    // Also checks that a key that sends leaves no line break behind; nothing here empties the
    // editor after a send, so "hi" is still in it.
    QCOMPARE(Editor->toPlainText().contains(u'\n'), lineBreak);
  }

  // Calls Send() directly, without a key, so only the tab in front decides which of the two
  // signals comes.
  void theSendGoesToThePageInFront() {
    Tabs->setCurrentIndex(int(TPage::Private));
    Type(u"Anna: hi"_s);
    Core->Send();
    QCOMPARE(Sent, QStringList{u"private: Anna: hi"_s});
  }

  // Ticks are made by hand with AdvanceBlinking(), which keeps the sequence exact. TabPicture()
  // gives 0 or 1 for the picture shown and -1 for none.
  void blinking() {
    Config->SetInt(ChatCfg::blink_tab_count, 3);
    Tabs->setCurrentIndex(int(TPage::Private));
    Core->BlinkTab(TPage::Private); // the page in front never blinks
    QVERIFY(!Core->IsBlinking(TPage::Private));
    Core->BlinkTab(TPage::Conference);
    QVERIFY(Core->IsBlinking(TPage::Conference));
    Core->AdvanceBlinking();
    QCOMPARE(Core->TabPicture(TPage::Conference), 0);
    QVERIFY(!Tabs->tabIcon(0).isNull());
    QList<int> pictures;
    // The tick before the loop put up picture 0. A count of 3 means 2 x 3 = 6 changes after it,
    // and the seventh tick takes the picture away.
    for (int tick = 0; tick < 7; ++tick) {
      Core->AdvanceBlinking();
      pictures.append(Core->TabPicture(TPage::Conference));
    }
    // Six changes, then the picture goes at the next tick.
    QCOMPARE(pictures, (QList<int>{1, 0, 1, 0, 1, 0, -1}));
    QVERIFY(Tabs->tabIcon(0).isNull());

    Core->BlinkTab(TPage::Conference);
    Core->AdvanceBlinking();
    Core->AdvanceBlinking();
    Core->BlinkTab(TPage::Conference); // a new message restarts the count
    // Two ticks have passed since the previous start, yet the full 2 x 3 is left again.
    QCOMPARE(Core->BlinksLeft(TPage::Conference), 6);
    Tabs->setCurrentIndex(int(TPage::Conference)); // showing the page stops it at once
    QVERIFY(!Core->IsBlinking(TPage::Conference));
    QCOMPARE(Core->TabPicture(TPage::Conference), -1);

    // Conference is in front now, so Private could blink; only the setting holds it back.
    Config->SetBool(ChatCfg::blink_inactive_tab_on_msg, false);
    Core->BlinkTab(TPage::Private);
    QVERIFY(!Core->IsBlinking(TPage::Private));
  }

  // Sets no blink_tab_count, so it depends on the configuration's default. Fifty ticks go far
  // beyond the six changes that a count of 3 allows.
  void blinksForeverWithACountOfZero() {
    Tabs->setCurrentIndex(int(TPage::Private));
    Core->BlinkTab(TPage::Conference);
    for (int tick = 0; tick < 50; ++tick)
      Core->AdvanceBlinking();
    QVERIFY(Core->IsBlinking(TPage::Conference));
    QVERIFY(Core->TabPicture(TPage::Conference) >= 0);
  }

  // The states are checked after an explicit UpdateEditCommands(), which works them out from the
  // focus, the selection and the clipboard as they are at the call.
  void editCommandsFollowFocusAndSelection() {
    Conference->setPlainText(u"some conference text"_s);
    QTextCursor c(Conference->document());
    c.setPosition(0);
    // Keeping the anchor at 0 selects the first four characters, "some", which is what enables
    // Copy.
    c.setPosition(4, QTextCursor::KeepAnchor);
    Conference->setTextCursor(c);
    Conference->setFocus();
    QVERIFY(QTest::qWaitFor([&] { return Conference->hasFocus(); }));
    Commands->UpdateEditCommands();
    QCOMPARE(Commands->CurrentEditor(), static_cast<QTextEdit *>(Conference));
    QVERIFY(Commands->ActCopy->isEnabled());
    QVERIFY(Commands->ActSelectAll->isEnabled());
    // A selection is not enough for Cut on a message page, and Paste is off there too.
    QVERIFY(!Commands->ActCut->isEnabled());
    QVERIFY(!Commands->ActPaste->isEnabled());

    QGuiApplication::clipboard()->setText(u"clip"_s);
    Editor->setFocus();
    QVERIFY(QTest::qWaitFor([&] { return Editor->hasFocus(); }));
    Type(u"abc"_s);
    Editor->selectAll();
    Commands->UpdateEditCommands();
    QVERIFY(Commands->ActCut->isEnabled());
    QVERIFY(Commands->ActCopy->isEnabled());
    QVERIFY(Commands->ActPaste->isEnabled());
    // Focus and selection stay as they were, so the clipboard alone turns Paste off.
    QGuiApplication::clipboard()->clear();
    Commands->UpdateEditCommands();
    QVERIFY(!Commands->ActPaste->isEnabled());

    Window->setFocus(); // none of the three has the focus
    QVERIFY(QTest::qWaitFor([&] { return !Editor->hasFocus(); }));
    Commands->UpdateEditCommands();
    // Without focus anywhere the editor is still reported as the current one, so CurrentEditor()
    // does not tell whether a command is enabled.
    QCOMPARE(Commands->CurrentEditor(), static_cast<QTextEdit *>(Editor));
    QVERIFY(!Commands->ActSelectAll->isEnabled());
  }

  void clearCommands() {
    Conference->setPlainText(u"public"_s);
    Private->setPlainText(u"private"_s);
    Type(u"draft"_s);
    Tabs->setCurrentIndex(int(TPage::Private));
    Commands->ClearCurrentPage(); // the page in front
    QVERIFY(Private->document()->isEmpty());
    QCOMPARE(Conference->toPlainText(), u"public"_s);
    // Gives the editor something to lose on the Private page, as the switch put "draft" away with
    // Conference.
    Type(u"x"_s);
    Commands->ClearAll();
    QVERIFY(Conference->document()->isEmpty());
    QVERIFY(Editor->document()->isEmpty());
  }

  void anAddressInTheEditorIsALink() {
    QString clicked;
    connect(Editor, &TLinkTextEdit::LinkClicked, this, [&](const QString &link, Qt::MouseButton) { clicked = link; });
    Type(u"see www.example.invalid now"_s);
    QTextCursor c(Editor->document());
    // "see " takes positions 0 to 3 and the address 4 to 22, so 8 lies well inside it and 1 lies
    // in "see". The cursor only serves to find the point to click; the editor's own is not moved
    // by it.
    c.setPosition(8);
    QTest::mouseClick(Editor->viewport(), Qt::LeftButton, {}, Editor->cursorRect(c).center());
    QCOMPARE(clicked, u"www.example.invalid"_s);
    // Without this the second check would see the first click's address.
    clicked.clear();
    c.setPosition(1);
    QTest::mouseClick(Editor->viewport(), Qt::LeftButton, {}, Editor->cursorRect(c).center());
    QVERIFY(clicked.isEmpty());
  }

  void theEditorHoldsAtMost4096Characters() {
    // Inserted in one step and not typed, so the limit has to hold for the document itself: of
    // 5000 characters, 904 are dropped.
    Editor->insertPlainText(QString(5000, u'x'));
    QCOMPARE(Editor->toPlainText().size(), 4096);
  }
};

// Supplies main() with a QApplication, which widgets need. The moc output is included after it
// because the Q_OBJECT class is defined in a source file, not a header.
QTEST_MAIN(ChatCoreTest)
#include "chatcore_test.moc"
