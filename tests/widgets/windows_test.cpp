// SPDX-License-Identifier: GPL-3.0-or-later
#include "aboutbox.h"
#include "autorun.h"
#include "chatsession.h"
#include "codepage.h"
#include "colormenu.h"
#include "config.h"
#include "configtable.h"
#include "consolelines.h"
#include "consolepage.h"
#include "contactlist.h"
#include "contactview.h"
#include "defaultstrings.h"
#include "editcommands.h"
#include "editorsend.h"
#include "emoticons.h"
#include "fontcommands.h"
#include "fontdialog.h"
#include "globalhotkey.h"
#include "infooptions.h"
#include "langcontrol.h"
#include "linkhandler.h"
#include "loopback.h"
#include "mainform.h"
#include "mainframe.h"
#include "mainfrontend.h"
#include "mainlayout.h"
#include "messageeditor.h"
#include "namedchild.h"
#include "personpages.h"
#include "popupmsg.h"
#include "programsonpath.h"
#include "recipienthint.h"
#include "shortcutcodes.h"
#include "statuspanels.h"
#include "stickywindow.h"
#include "translatorform.h"

#include <QAbstractButton>
#include <QApplication>
#include <QColorDialog>
#include <QCursor>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QImage>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QSplitter>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>

using namespace Qt::StringLiterals;

// The chat program's main window and Glossmith's window, offscreen.
class WindowsTest : public QObject {
  Q_OBJECT

  QString Folder = u"/nonexistent-quillo/"_s;
  std::unique_ptr<TConfig> Config;
  std::unique_ptr<TLangControl> Lang;
  std::unique_ptr<TContactList> Contacts;
  TEmoticonStorage Emoticons;
  TCodePage Codes{u"windows-1252"_s};
  std::unique_ptr<TMainForm> Form;

  QSplitter *Splitter(Qt::Orientation orientation) const {
    for (QSplitter *s : Form->findChildren<QSplitter *>()) {
      if (s->orientation() == orientation)
        return s;
    }
    return nullptr;
  }
  QSplitter *SplitterH() const { return Splitter(Qt::Horizontal); }
  TMainLayout &Layout() const { return Named<TMainLayout>(*Form, "MainLayout"); }

private Q_SLOTS:
  void init() {
    Config = std::make_unique<TConfig>(ChatConfigProfile(u"windows-1252"_s));
    Config->SetInt(ChatCfg::window_width, 700);
    Lang = std::make_unique<TLangControl>(Folder);
    Contacts = std::make_unique<TContactList>();
    Form = std::make_unique<TMainForm>(*Config, *Lang, *Contacts, Codes, Emoticons);
    Form->ApplyPreferences();
    Form->show();
    QVERIFY(QTest::qWaitForWindowExposed(Form.get()));
  }
  void cleanup() { Form.reset(); }

  void chatWindow() {
    QCOMPARE(Form->windowTitle(), u"Quillo Chat"_s);
    QCOMPARE(Form->minimumSize(), QSize(450, 240));
    QCOMPARE(Form->width(), 700);
    QCOMPARE(Named<QTabWidget>(*Form, "PageCtrlMessages").tabText(0), u"Conference"_s);
    QCOMPARE(Named<QTabWidget>(*Form, "PageCtrlMessages").tabText(1), u"Private"_s);
  }

  void ctrlTabSwitchesPages() {
    QTest::keyClick(Form.get(), Qt::Key_Tab, Qt::ControlModifier);
    QCOMPARE(Named<QTabWidget>(*Form, "PageCtrlMessages").currentIndex(), 1);
    QTest::keyClick(Form.get(), Qt::Key_Tab, Qt::ControlModifier);
    QCOMPARE(Named<QTabWidget>(*Form, "PageCtrlMessages").currentIndex(), 0);
  }

  // Drags the contact panel's splitter handle by dx in `steps` mouse moves.
  void DragHandle(int dx, int steps) {
    QWidget *handle = SplitterH()->handle(1);
    const QPoint start = handle->rect().center();
    QTest::mousePress(handle, Qt::LeftButton, {}, start);
    for (int i = 1; i <= steps; ++i)
      QTest::mouseMove(handle, start + QPoint(dx * i / steps, 0));
    QTest::mouseRelease(handle, Qt::LeftButton, {}, start + QPoint(dx, 0));
    QCoreApplication::processEvents();
  }

  void theContactListCollapsesAndComesBack_data() {
    QTest::addColumn<int>("steps");
    QTest::newRow("one move") << 1;
    QTest::newRow("many moves") << 12;
  }
  // Dragged to the right until the list is 30 pixels or less, it collapses
  // to the strip when the handle is let go, however many moves the drag had.
  void theContactListCollapsesAndComesBack() {
    QFETCH(int, steps);
    QSplitter *h = SplitterH();
    DragHandle(h->sizes().at(1) - 20, steps);
    QVERIFY(Layout().ContactListCollapsed());
    QCOMPARE(h->sizes().at(1), 12);
    DragHandle(-40, steps); // the first drag after a collapse leaves it collapsed
    QVERIFY(Layout().ContactListCollapsed());
    DragHandle(-40, steps); // the next one unhides it
    QVERIFY(!Layout().ContactListCollapsed());
    QVERIFY(h->sizes().at(1) >= 30);
    DragHandle(h->sizes().at(1) - 20, steps);
    QVERIFY(Layout().ContactListCollapsed());
    QTest::mouseClick(Form->findChild<QToolButton *>(u"sbUnhideCL"_s), Qt::LeftButton); // the strip
    QVERIFY(!Layout().ContactListCollapsed());
    QCOMPARE(h->sizes().at(1), 30);
  }

  void theMessageSideKeepsItsWidth() {
    QSplitter *h = SplitterH();
    h->setSizes({200, 500});
    Layout().UpdateLayout();
    QVERIFY(Form->centralWidget()->width() - h->sizes().at(1) >= 340);
  }

  // The editor area: at most half the messages side, at least one line of
  // its font; an area at its minimum follows a larger font, and the pointer
  // stays over the same spot of the window (the size button just clicked).
  void theEditorAreaFitsItsFont() {
    QSplitter *v = Splitter(Qt::Vertical);
    QWidget *area = v->widget(1);
    const int total = v->sizes().at(0) + v->sizes().at(1);
    v->setSizes({0, total});
    Layout().UpdateLayout();
    QVERIFY(area->height() <= v->height() / 2);

    Layout().FitEditorMinHeight();
    v->setSizes({total, 0}); // dragged down to its minimum
    const int before = area->height();
    QCOMPARE(before, area->minimumHeight());
    const QPoint pointer = Form->mapToGlobal(QPoint(100, Form->height() - 40));
    QCursor::setPos(pointer);
    QFont large = Form->Editor().font();
    large.setPointSize(20);
    Form->Editor().setFont(large);
    Layout().FitEditorMinHeight();
    QVERIFY(area->height() > before);
    QCOMPARE(area->height(), area->minimumHeight());
    QCOMPARE(QCursor::pos(), pointer - QPoint(0, area->height() - before));
  }

  // The contact list's menu: Ignore is offered for a present contact only,
  // is ticked by the contact's mark and asks to flip it; the editor gets the
  // focus.
  void theContactMenuIgnoresAContact() {
    // What the program does with the request: the session marks the contact.
    connect(Form.get(), &TMainForm::IgnoreRequested, this,
            [this](const QByteArray &nick, bool ignored) { Contacts->SetIgnored(nick, ignored); });
    Contacts->AddContact("Carl", 0);
    TContactView &list = Named<TContactView>(*Form, "lvClients");
    const QPoint carl = list.visualItemRect(list.item(0)).center();
    const QPoint nobody(list.viewport()->width() / 2, list.viewport()->height() - 2);
    QVERIFY(!list.itemAt(nobody));
    QTest::mouseClick(list.viewport(), Qt::RightButton, {}, carl);
    QMenu *menu = nullptr;
    for (QMenu *m : Form->findChildren<QMenu *>()) {
      if (m->isVisible() && m->findChild<QAction *>(u"mipIgnore"_s))
        menu = m;
    }
    QVERIFY(menu);
    QAction *ignore = menu->findChild<QAction *>(u"mipIgnore"_s);
    QCOMPARE(ignore->text(), u"&Ignore"_s);
    QVERIFY(ignore->isEnabled());
    QVERIFY(!ignore->isChecked());
    ignore->trigger();
    QVERIFY(Contacts->FindContact("Carl")->Ignored);
    QVERIFY(ignore->isChecked());
    QCOMPARE(Form->focusWidget(), &Form->Editor());
    menu->hide();

    QTest::mouseClick(list.viewport(), Qt::RightButton, {}, carl); // opens ticked
    QVERIFY(ignore->isChecked());
    ignore->trigger();
    QVERIFY(!Contacts->FindContact("Carl")->Ignored);
    menu->hide();
    QTest::mouseClick(list.viewport(), Qt::RightButton, {}, nobody); // no contact under the pointer
    QVERIFY(!ignore->isEnabled());
    QVERIFY(!ignore->isChecked());
    menu->hide();
  }

  // What peers send cannot fill the tab bar or write on its tabs: pages
  // that private lines open by themselves are at most MaxPages (the
  // Private page still shows every line), and a nick is plain text on its
  // tab, on one line, turning nothing round.
  void privateLinesOfHostilePeers() {
    auto &tabs = Named<QTabWidget>(*Form, "PageCtrlMessages");
    const auto whisper = [this](const QString &nick) {
      TConsoleLine line = MessageLine(true, 0, nick, u"Me"_s, u"hi"_s, true);
      line.Page = TPage::Private;
      Form->WriteLine(line);
    };
    const struct {
      QString nick, tab;
    } nicks[] = {
        {u"A&B"_s, u"A&&B"_s},
        {u"<b>x</b>"_s, u"<b>x</b>"_s},
        {u"two\nlines"_s, u"two\u21B5lines"_s},
        {u"\u202Eevil"_s, u"\u2068\u202Eevil\u2069"_s},
    };
    for (const auto &n : nicks) {
      whisper(n.nick);
      TConsolePage *page = Form->People().PageOf(n.nick);
      QVERIFY(page);
      QCOMPARE(tabs.tabText(tabs.indexOf(page)), n.tab + u" (1)"_s);
      QCOMPARE(page->accessibleName(), u"Conversation with "_s + QString(n.nick).replace(u'\n', u'\u21B5'));
    }
    for (int i = 0; i < TPersonPages::MaxPages + 10; ++i)
      whisper(u"peer%1"_s.arg(i));
    QCOMPARE(tabs.count(), 2 + TPersonPages::MaxPages);
    QCOMPARE(Form->Page(TPage::Private).toPlainText().count(u"hi"_s), 4 + TPersonPages::MaxPages + 10);
    // The user may still open one.
    const QString last = u"peer%1"_s.arg(TPersonPages::MaxPages + 9);
    QVERIFY(!Form->People().PageOf(last));
    Form->OpenConversation(last);
    QCOMPARE(tabs.currentWidget(), Form->People().PageOf(last));
  }

  // A click on the popup of a private message brings the window up on the
  // page of its sender; of one without a page, on the Private page.
  void aPopupsClickOpensItsSendersPage() {
    auto &tabs = Named<QTabWidget>(*Form, "PageCtrlMessages");
    TConsoleLine line = MessageLine(true, 0, u"Carl"_s, u"Me"_s, u"psst"_s, true);
    line.Page = TPage::Private;
    Form->WriteLine(line);
    const struct {
      QString nick;
      QWidget *page;
    } cases[] = {{u"Carl"_s, Form->People().PageOf(u"Carl"_s)}, {u"Nobody"_s, &Form->Page(TPage::Private)}};
    for (const auto &c : cases) {
      tabs.setCurrentIndex(0);
      Form->hide();
      TFormPopupMsg &popup = Form->Frame().Popup();
      popup.ShowPopup(c.nick, u"psst"_s, 0, true, 5, false);
      QTest::mouseClick(&popup, Qt::LeftButton);
      QTRY_VERIFY(Form->isVisible());
      QCOMPARE(tabs.currentWidget(), c.page);
    }
  }

  // A double click on a contact, or the menu's "Private Message", opens
  // the page of the conversation with it; the double click's first click
  // leaves no address behind in the editor of the page it came from.
  void aContactsPageOpensFromTheList() {
    Contacts->AddContact("Carl", 0);
    Contacts->AddContact("Dora", 1);
    TContactView &list = Named<TContactView>(*Form, "lvClients");
    auto &tabs = Named<QTabWidget>(*Form, "PageCtrlMessages");
    tabs.setCurrentIndex(0);
    Form->Editor().setPlainText(u"half a thought"_s);
    QListWidgetItem *carlItem = list.findItems(u"Carl"_s, Qt::MatchExactly).value(0);
    QVERIFY(carlItem);
    const QPoint carl = list.visualItemRect(carlItem).center();
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, carl);
    QTest::mouseDClick(list.viewport(), Qt::LeftButton, {}, carl);
    QCOMPARE(tabs.currentWidget(), Form->People().PageOf(u"Carl"_s));
    QCOMPARE(tabs.tabText(tabs.currentIndex()), u"Carl"_s);
    QCOMPARE(Form->Editor().toPlainText(), QString());
    QCOMPARE(Form->Core().StoredInput(TPage::Conference).InputText, u"half a thought"_s);

    QListWidgetItem *doraItem = list.findItems(u"Dora"_s, Qt::MatchExactly).value(0);
    QTest::mouseClick(list.viewport(), Qt::RightButton, {}, list.visualItemRect(doraItem).center());
    auto *open = Form->findChild<QAction *>(u"mipPrivate"_s);
    QVERIFY(open && open->isEnabled());
    QCOMPARE(open->text(), u"&Private Message"_s);
    open->trigger();
    QCOMPARE(tabs.currentWidget(), Form->People().PageOf(u"Dora"_s));
    QCOMPARE(tabs.count(), 4);
    Form->findChild<QMenu *>(u"ContactMenu"_s)->hide();

    // Only a person's tab has a close button; a click on it hides the page.
    QTabBar *bar = tabs.tabBar();
    const auto closeButton = [bar](int index) {
      QWidget *left = bar->tabButton(index, QTabBar::LeftSide);
      return left ? left : bar->tabButton(index, QTabBar::RightSide);
    };
    QVERIFY(!closeButton(0) && !closeButton(1));
    auto *close = qobject_cast<QAbstractButton *>(closeButton(tabs.indexOf(Form->People().PageOf(u"Dora"_s))));
    QVERIFY(close);
    QTest::mouseClick(close, Qt::LeftButton);
    QVERIFY(!Form->People().IsShown(u"Dora"_s));
    QCOMPARE(tabs.currentIndex(), 1);
    QVERIFY(Form->People().IsShown(u"Carl"_s));
    // A person's page in front is the Private page for the next start.
    Form->OpenConversation(u"Carl"_s);
    Form->SavePosition();
    QCOMPARE(Config->GetInt(ChatCfg::active_page), 1);
  }

  // The sort commands are in no menu, but their keys work: the mark moves
  // and the editor gets the focus.
  void sortKeysWork() {
    Named<QTabWidget>(*Form, "PageCtrlMessages").setFocus();
    QTest::keyClick(Form.get(), Qt::Key_F2, Qt::ControlModifier);
    QVERIFY(Named<QAction>(*Form, "miSortByNic").isChecked());
    QVERIFY(!Named<QAction>(*Form, "miSortByGender").isChecked());
    QCOMPARE(Form->focusWidget(), &Form->Editor());
    QTest::keyClick(Form.get(), Qt::Key_F1, Qt::ControlModifier);
    QVERIFY(Named<QAction>(*Form, "miSortByGender").isChecked());
    QVERIFY(!Named<QAction>(*Form, "miSortByNic").isChecked());
    for (QMenu *menu : Form->menuBar()->findChildren<QMenu *>())
      QVERIFY(!menu->actions().contains(&Named<QAction>(*Form, "miSortByNic")));
  }

  // "Open History" is offered while the history file exists, also when it
  // came or went after the settings were applied.
  void openHistoryFollowsTheFile() {
    QTemporaryDir folder;
    const QString history = folder.filePath(u"chat.history"_s);
    Config->SetStr(ChatCfg::history_file_name, history);
    Form->ApplyPreferences();
    QVERIFY(!Named<QAction>(*Form, "miOpenHistory").isEnabled());
    QMenu *file = Form->menuBar()->findChild<QMenu *>(u"miFile"_s);
    QVERIFY(file);
    QFile(history).open(QIODevice::WriteOnly);
    Q_EMIT file->aboutToShow();
    QVERIFY(Named<QAction>(*Form, "miOpenHistory").isEnabled());
    QFile::remove(history);
    Q_EMIT file->aboutToShow();
    QVERIFY(!Named<QAction>(*Form, "miOpenHistory").isEnabled());
  }

  void antibossKeyFollowsTheSettings() {
    Config->SetInt(ChatCfg::antiboss_hotkey, 1);
    Form->ApplyPreferences();
    QCOMPARE(Named<QAction>(*Form, "miAntiboss").shortcut(), QKeySequence(Qt::Key_F12));
    Config->SetBool(ChatCfg::antiboss_hotkey_enabled, false);
    Form->ApplyPreferences();
    QVERIFY(Named<QAction>(*Form, "miAntiboss").shortcut().isEmpty());
  }

  void nickPanel() {
    Config->SetStr(ChatCfg::user_name, u"Anna"_s);
    Form->UpdateNickPanel();
    QCOMPARE(Form->Status().Panel(TStatusPanels::Nick), u"Anna"_s);
    Named<QAction>(*Form, "miShowNic").trigger(); // untick
    QCOMPARE(Form->Status().Panel(TStatusPanels::Nick), QString());
    QVERIFY(!Config->GetBool(ChatCfg::show_nic_at_statusbar));
  }

  void statusPanelHints_data() {
    QTest::addColumn<int>("x");
    QTest::addColumn<int>("panel");
    QTest::newRow("0") << 0 << 0;
    QTest::newRow("border 100") << 100 << -1;
    QTest::newRow("101") << 101 << 1;
    QTest::newRow("249") << 249 << 1;
    QTest::newRow("250") << 250 << -1;
    QTest::newRow("349") << 349 << 2;
    QTest::newRow("451") << 451 << 4;
  }
  void statusPanelHints() {
    QFETCH(int, x);
    QFETCH(int, panel);
    QCOMPARE(TStatusPanels::PanelAt(x), panel);
  }

  void fontAndColourFromTheSettings() {
    Config->SetInt(ChatCfg::font_size, 20);
    Config->SetInt(ChatCfg::msg_color, 0x808000);
    Form->ApplyPreferences();
    QCOMPARE(Form->Editor().font().pointSize(), 20);
    QVERIFY(!Named<QAction>(*Form, "ActFontSizePlus").isEnabled());
    QCOMPARE(Form->MessageColor(), 0x808000);
    Named<QAction>(*Form, "ActFontSizeMinus").trigger();
    QCOMPARE(Config->GetInt(ChatCfg::font_size), 19);
  }

  // The font size keys keep the newest lines in sight when the page shows
  // them, and the first line in sight otherwise; a resize keeps them too.
  void theFontSizeKeysKeepThePagesPlace() {
    TConsolePage &page = Form->Page(TPage::Conference);
    for (int i = 0; i < 300; ++i)
      Form->Writer().Write(page, TextLine(TLineKind::Notice, u"line %1"_s.arg(i)));
    QScrollBar *bar = page.verticalScrollBar();
    QTRY_COMPARE(bar->value(), bar->maximum());
    const auto lineAt = [&page](int y) {
      return page.cursorForPosition(QPoint(4, y)).block().text().section(u' ', -1);
    };
    Form->Editor().setFocus();
    for (int press = 0; press < 3; ++press)
      QTest::keyClick(&Form->Editor(), Qt::Key_Plus, Qt::ControlModifier | Qt::KeypadModifier);
    QTRY_COMPARE(lineAt(page.viewport()->height() - 4), u"299"_s);
    QCOMPARE(bar->value(), bar->maximum());
    // So does a page that gets shorter (a smaller window, a taller editor).
    Form->resize(Form->width(), Form->height() - 120);
    QTRY_COMPARE(lineAt(page.viewport()->height() - 4), u"299"_s);

    bar->setValue(bar->maximum() / 3);
    const QString top = lineAt(1);
    for (int press = 0; press < 3; ++press)
      QTest::keyClick(&Form->Editor(), Qt::Key_Minus, Qt::ControlModifier | Qt::KeypadModifier);
    QTRY_COMPARE(lineAt(1), top);
    QVERIFY(bar->value() < bar->maximum());
  }

  void closingMinimisesUnlessExit() {
    int exits = 0;
    connect(Form.get(), &TMainForm::ExitRequested, this, [&] { ++exits; });
    Form->Frame().Tray().SetTrayCheck([] { return true; });
    Form->close(); // minimize_on_close, a tray showing the icon, no taskbar button: into the tray
    QVERIFY(!Form->isVisible());
    QCOMPARE(exits, 0);
    Form->Frame().ToggleFromTray(10000); // back, with the Private page in front
    QVERIFY(Form->isVisible());
    QCOMPARE(Named<QTabWidget>(*Form, "PageCtrlMessages").currentIndex(), 1);
    Config->SetBool(ChatCfg::show_tray_icon, false); // without a tray icon the taskbar button stays
    Form->Frame().MinimizeWindow();
    QVERIFY(Form->isMinimized());
    Form->Exit();
    QCOMPARE(exits, 1);
  }

  // No tray host on the desktop (stock GNOME, many Wayland sessions): the
  // settings ask for the tray, but Esc, the close box and minimising leave
  // a minimised window with its taskbar button, never a lost one.
  void withoutATrayTheWindowIsNeverLost() {
    Form->Frame().Tray().SetTrayCheck([] { return false; });
    QVERIFY(Config->GetBool(ChatCfg::no_button_on_taskbar) && Config->GetBool(ChatCfg::show_tray_icon));
    QTest::keyClick(&Form->Editor(), Qt::Key_Escape); // the antiboss key
    QTRY_VERIFY(Form->isMinimized());
    QVERIFY(Form->isVisible());
    Form->showNormal();
    Form->close();
    QTRY_VERIFY(Form->isMinimized());
    QVERIFY(Form->isVisible());
    Form->showNormal();
    Form->setWindowState(Qt::WindowMinimized); // the title bar's minimise button
    QCoreApplication::processEvents();
    QVERIFY(Form->isVisible());
  }

  // The tray goes away while the window hides in it: the window comes back
  // minimised, with a taskbar button. A second start always shows it.
  void aVanishingTrayGivesTheWindowBack() {
    bool tray = true;
    Form->Frame().Tray().SetTrayCheck([&tray] { return tray; });
    QTest::keyClick(&Form->Editor(), Qt::Key_Escape);
    QVERIFY(!Form->isVisible());
    Form->Frame().TrayWatchTimer(); // the tray is still there
    QVERIFY(!Form->isVisible());
    tray = false;
    Form->Frame().TrayWatchTimer();
    QVERIFY(Form->isVisible());
    QVERIFY(Form->isMinimized());
    Form->Frame().ShowFromElsewhere();
    QVERIFY(Form->isVisible() && !Form->isMinimized());
    Form->Frame().ShowFromElsewhere(); // in front already: it stays
    QVERIFY(Form->isVisible() && !Form->isMinimized());
  }

  // "You have to select recipient!" over the editor when the Private page
  // sends to nobody: its right edge on the editor's right edge, one pixel
  // below its top; gone when its time is up.
  void theRecipientHintSitsAtTheEditorsRightEdge() {
    // A session of its own on 127.0.0.1, registered alone there.
    Config->SetStr(ChatCfg::broadcast_ip, u"127.0.0.1"_s);
    Config->SetInt(ChatCfg::udp_port, RunPortFor(FreeWirePort()));
    Config->SetBool(ChatCfg::history_enabled, false);
    TChatSession session(*Config, *Lang);
    TMainFrontEnd frontEnd(*Form, *Lang);
    session.Attach(frontEnd, &frontEnd);
    session.ApplyNetworkAndHistory();
    QVERIFY(session.Start(TChatSession::TRegistration::WithNick));
    QSignalSpy states(&session, &TChatSession::StateChanged);
    for (int i = 0; i < 10 && !session.IsReady(); ++i)
      states.wait(1000);
    QVERIFY(session.IsReady());
    TEditorSend send(*Form, session, *Lang);
    connect(Form.get(), &TMainForm::SendPrivateRequested, this, [&send] { send.SendPrivate(); });
    Form->activateWindow();
    Named<QTabWidget>(*Form, "PageCtrlMessages").setCurrentIndex(1);
    Form->Editor().setFocus();
    QTest::keyClicks(&Form->Editor(), u"Nobody: hi"_s);
    auto *sendButton = Form->findChild<QToolButton *>(u"btSend"_s);
    QVERIFY(sendButton);
    QTest::mouseClick(sendButton, Qt::LeftButton);
    QCOMPARE(Form->Editor().toPlainText(), u"Nobody: hi"_s); // kept for another try
    TRecipientHint *hint = nullptr;
    for (QWidget *w : QApplication::topLevelWidgets()) {
      if (!hint && w->objectName() == u"RecipientHint")
        hint = qobject_cast<TRecipientHint *>(w);
    }
    QVERIFY(hint && hint->isVisible());
    QCOMPARE(hint->text(), DefaultText(112));
    const QRect editor(Form->Editor().mapToGlobal(QPoint(0, 0)), Form->Editor().size());
    QCOMPARE(hint->geometry().right(), editor.right());
    QCOMPARE(hint->geometry().top(), editor.top() + 1);
    QVERIFY(hint->width() <= editor.width());
    QCOMPARE(QApplication::focusWidget(), &Form->Editor()); // the editor keeps the focus
    hint->HideHint();
    QVERIFY(!hint->isVisible());
  }

  // Every command's picture means that command: the desktop theme's icon of
  // the command's freedesktop name where the theme has one, otherwise a
  // picture of our own, and no two commands share a picture.
  void everyCommandShowsItsOwnPicture() {
    const std::pair<const char *, const char *> commands[] = {
        {"ActCut", "edit-cut"},
        {"ActCopy", "edit-copy"},
        {"ActPaste", "edit-paste"},
        {"ActSaveSession", "document-save-as"},
        {"ActFont", "preferences-desktop-font"},
        {"ActFontSizePlus", "zoom-in"},
        {"ActFontSizeMinus", "zoom-out"},
        {"miAntiboss", "window-minimize"},
        {"miUpdateClients", "view-refresh"},
        {"miSortByGender", "view-sort-descending"},
        {"miSortByNic", "view-sort-ascending"},
        {"miPreferences", "preferences-system"},
        {"miWeb", "applications-internet"},
        {"miAbout", "help-about"},
    };
    const auto picture = [](const QAction &a) { return a.icon().pixmap(16, 16).toImage(); };
    QTRY_VERIFY(!Named<QAction>(*Form, "ActCut").icon().isNull()); // the pictures come after the first show
    QList<QImage> seen;
    for (const auto &[action, name] : commands) {
      const QImage image = picture(Named<QAction>(*Form, action));
      QVERIFY2(!image.isNull(), action);
      QVERIFY2(!seen.contains(image), action);
      seen.append(image);
    }
    // A theme with some of the icons: those come from it.
    QTemporaryDir themes;
    const QString theme = themes.filePath(u"testtheme"_s);
    QVERIFY(QDir().mkpath(theme + u"/16x16/actions"_s));
    QFile index(theme + u"/index.theme"_s);
    QVERIFY(index.open(QIODevice::WriteOnly));
    index.write("[Icon Theme]\nName=testtheme\nDirectories=16x16/actions\n\n[16x16/actions]\nSize=16\n");
    index.close();
    for (const char *name : {"edit-cut", "help-about"}) {
      QImage red(16, 16, QImage::Format_ARGB32);
      red.fill(Qt::red);
      QVERIFY(red.save(theme + u"/16x16/actions/"_s + QString::fromLatin1(name) + u".png"_s));
    }
    const QStringList paths = QIcon::themeSearchPaths();
    const QString name = QIcon::themeName();
    QIcon::setThemeSearchPaths({themes.path()});
    QIcon::setThemeName(u"testtheme"_s);
    Form.reset();
    Form = std::make_unique<TMainForm>(*Config, *Lang, *Contacts, Codes, Emoticons);
    Form->show();
    QTRY_VERIFY(!Named<QAction>(*Form, "ActCut").icon().isNull());
    for (const auto &[action, iconName] : commands) {
      const bool themed = QByteArray(iconName) == "edit-cut" || QByteArray(iconName) == "help-about";
      QCOMPARE(Named<QAction>(*Form, action).icon().name(), themed ? QString::fromLatin1(iconName) : QString());
    }
    QCOMPARE(picture(Named<QAction>(*Form, "ActCut")).pixelColor(8, 8), QColor(Qt::red));
    QIcon::setThemeName(name);
    QIcon::setThemeSearchPaths(paths);
  }

  // A click on a present contact in the list addresses the next message to
  // it, whatever letters the nick has: the list holds nicks in the wire's
  // code page (here windows-1251).
  void clickingACyrillicNickAddressesIt() {
    const TCodePage cp(u"windows-1251"_s);
    Form.reset();
    Contacts = std::make_unique<TContactList>([&cp](const QByteArray &nick) { return cp.Decode(nick); });
    Form = std::make_unique<TMainForm>(*Config, *Lang, *Contacts, cp, Emoticons);
    Form->ApplyPreferences();
    Form->show();
    QVERIFY(QTest::qWaitForWindowExposed(Form.get()));
    Contacts->AddContact(cp.Encode(u"Борис"_s), 0);
    QListWidgetItem *item = Named<TContactView>(*Form, "lvClients")
                                .item(Named<TContactView>(*Form, "lvClients").ItemIndexOf(cp.Encode(u"Борис"_s)));
    QTest::mouseClick(Named<TContactView>(*Form, "lvClients").viewport(), Qt::LeftButton, {},
                      Named<TContactView>(*Form, "lvClients").visualItemRect(item).center());
    QCOMPARE(Form->Editor().toPlainText(), u"Борис: "_s);
    Form.reset(); // before the code page it reads goes
  }

  // A link or the history that the desktop cannot open leaves an error line
  // that says why and what to install. xdg-open is looked up on PATH: none,
  // one that finds no program (status 3), one whose program fails.
  void whatCannotOpenSaysWhy_data() {
    QTest::addColumn<QByteArray>("opener"); // xdg-open's script; none when empty
    QTest::addColumn<int>("linkReason");
    QTest::addColumn<int>("historyReason");
    QTest::newRow("no xdg-open") << QByteArray() << int(Str::XdgOpenMissing) << int(Str::XdgOpenMissing);
    QTest::newRow("no program") << QByteArray("#!/bin/sh\nexit 3\n") << int(Str::NoBrowserOpensIt)
                                << int(Str::NoEditorOpensIt);
    QTest::newRow("program fails") << QByteArray("#!/bin/sh\nexit 4\n") << int(Str::OpenerFailed)
                                   << int(Str::OpenerFailed);
  }
  void whatCannotOpenSaysWhy() {
    QFETCH(QByteArray, opener);
    QFETCH(int, linkReason);
    QFETCH(int, historyReason);
    TProgramsOnPath programs;
    if (!opener.isEmpty())
      QVERIFY(programs.Add(u"xdg-open"_s, opener));

    Named<TLinkHandler>(*Form, "LinkHandler").OpenClickedLink(u"https://quillochat.example.org/"_s, Qt::LeftButton);
    QTRY_VERIFY(Form->Page(TPage::Conference)
                    .toPlainText()
                    .contains(u"Cannot open https://quillochat.example.org/: "_s + DefaultText(linkReason)));

    QTemporaryDir folder;
    const QString history = folder.filePath(u"chat.history"_s);
    QFile file(history);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();
    Config->SetStr(ChatCfg::history_file_name, history);
    Form->UpdateOpenHistory();
    Named<QAction>(*Form, "miOpenHistory").trigger();
    QTRY_VERIFY(Form->Page(TPage::Conference)
                    .toPlainText()
                    .contains(u"Cannot open "_s + history + u": "_s + DefaultText(historyReason)));
  }

  // Save Session from the Private page: that page becomes the control the
  // edit commands work on, the save dialog opens over the window without
  // stopping it, and the page is written where the user says.
  void saveSessionWritesThePage() {
    QTemporaryDir dir;
    Named<QTabWidget>(*Form, "PageCtrlMessages").setCurrentIndex(1);
    Form->Writer().Write(Form->Page(TPage::Private), TextLine(TLineKind::Notice, u"kept line"_s));
    Form->activateWindow();
    Form->Editor().setFocus();
    QVERIFY(QTest::qWaitForWindowActive(Form.get()));
    QTest::keyClick(&Form->Editor(), Qt::Key_S, Qt::ControlModifier);
    QPointer<QFileDialog> dialog;
    QTRY_VERIFY((dialog = Form->findChild<QFileDialog *>()) && dialog->isVisible());
    QVERIFY(dialog->isModal());
    const QString path = dir.filePath(u"private.rtf"_s);
    dialog->selectFile(path);
    QTest::mouseClick(dialog->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Save), Qt::LeftButton);
    QTRY_VERIFY(dialog.isNull());
    QFile saved(path);
    QVERIFY(saved.open(QIODevice::ReadOnly));
    QVERIFY(saved.readAll().contains("kept line"));
    Form->activateWindow(); // the desktop gives the window back its focus
    QTRY_COMPARE(Named<TEditCommands>(*Form, "EditCommands").CurrentEditor(),
                 static_cast<QTextEdit *>(&Form->Page(TPage::Private)));
  }

  // Options: Preferences, a separator, Language.
  void theOptionsMenuSeparatesLanguage() {
    auto *options = Form->menuBar()->findChild<QMenu *>(u"miTools"_s);
    const QList<QAction *> items = options->actions();
    QCOMPARE(items.size(), 3);
    QCOMPARE(items[0], &Named<QAction>(*Form, "miPreferences"));
    QVERIFY(items[1]->isSeparator());
    QCOMPARE(items[2]->menu(), &Form->LanguageMenu());
  }

  void aMovedWindowSnapsWhenItSettles() {
    Form->Frame().Sticky().SetWorkArea([] { return QRect(0, 0, 1280, 984); });
    // The rules work on the outer rectangle, the window manager's frame included.
    const int frame = Form->geometry().x() - Form->frameGeometry().x();
    Form->setGeometry(4 + frame, 100, 600, 470); // 4 px from the left edge
    Form->Frame().Sticky().MoveEnded();
    QCOMPARE(Form->frameGeometry().x(), 0);
    Form->setGeometry(6 + frame, 100, 600, 470); // 6 px stays
    Form->Frame().Sticky().MoveEnded();
    QCOMPARE(Form->frameGeometry().x(), 6);
    Config->SetBool(ChatCfg::move_inside_desktop, true);
    Form->ApplyPreferences();
    Form->setGeometry(1000, 700, 600, 470); // partly off the work area
    Form->Frame().Sticky().MoveEnded();
    QCOMPARE(Form->frameGeometry().right() + 1, 1280);
    QCOMPARE(Form->frameGeometry().bottom() + 1, 984);

    // A maximised window a few pixels off the work area's edges (as a
    // window manager with panels may place it) stays where it was put.
    Form->showMaximized();
    QVERIFY(Form->isMaximized());
    const QRect placed = Form->frameGeometry();
    Form->Frame().Sticky().SetWorkArea([placed] { return placed.translated(5, 5); });
    Form->Frame().Sticky().MoveEnded();
    QCOMPARE(Form->frameGeometry(), placed);
  }

  void positionAndPanelsSurviveARestart() {
    Form->setGeometry(30, 40, 640, 480);
    Named<QTabWidget>(*Form, "PageCtrlMessages").setCurrentIndex(1);
    QSplitter *h = SplitterH();
    h->setSizes({h->sizes().at(0) + h->sizes().at(1) - 150, 150});
    Form->SavePosition();
    QCOMPARE(Config->GetInt(ChatCfg::window_width), 640);
    QCOMPARE(Config->GetInt(ChatCfg::contact_list_width), 150);
    QCOMPARE(Config->GetInt(ChatCfg::active_page), 1);

    TMainForm again(*Config, *Lang, *Contacts, Codes, Emoticons);
    again.RestorePlacement();
    again.show();
    QVERIFY(QTest::qWaitForWindowExposed(&again));
    again.RestoreLayout();
    QCOMPARE(again.geometry(), QRect(30, 40, 640, 480));
    QCOMPARE(Named<QTabWidget>(again, "PageCtrlMessages").currentIndex(), 1);
    QVERIFY(!Named<TMainLayout>(again, "MainLayout").ContactListCollapsed());

    // Closed with the contact list hidden: hidden again, whatever the width.
    Config->SetBool(ChatCfg::contact_list_hidden, true);
    TMainForm hidden(*Config, *Lang, *Contacts, Codes, Emoticons);
    hidden.show();
    QVERIFY(QTest::qWaitForWindowExposed(&hidden));
    hidden.RestoreLayout();
    QVERIFY(Named<TMainLayout>(hidden, "MainLayout").ContactListCollapsed());
  }

  void theHotkeyShowsInTheStatusBar() {
    // The offscreen platform cannot grab keys, and says so.
    // The key and a sign that needs no translation; the panel's hint says why.
    const QString panel = Form->Status().Panel(TStatusPanels::Hotkey);
    QVERIFY(panel.endsWith(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z).toString(QKeySequence::NativeText)));
    QVERIFY2(!panel.contains(u"unavailable"_s), qPrintable(panel));
    QVERIFY(panel.size() > QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z).toString(QKeySequence::NativeText).size());
    QCOMPARE(Form->Frame().Hotkey().Status(), TGlobalHotkey::TStatus::Unavailable);
    Config->SetInt(ChatCfg::hot_key, 0);
    Form->ApplyPreferences();
    QCOMPARE(Form->Status().Panel(TStatusPanels::Hotkey), QString());
  }

  void menuShortcutsAreTheStoredCodes() {
    const std::pair<QAction *, uint16_t> shortcuts[] = {
        {&Named<QAction>(*Form, "miNewUser"), 16462},       {&Named<QAction>(*Form, "ActSaveSession"), 16467},
        {&Named<QAction>(*Form, "miHistory"), 16456},       {&Named<QAction>(*Form, "miOpenHistory"), 24648},
        {&Named<QAction>(*Form, "miUpdateClients"), 116},   {&Named<QAction>(*Form, "ActClearEditor"), 24622},
        {&Named<QAction>(*Form, "ActFont"), 16454},         {&Named<QAction>(*Form, "ActFontSizeMinus"), 16493},
        {&Named<QAction>(*Form, "ActFontSizePlus"), 16491}, {&Named<QAction>(*Form, "miShowNic"), 8309},
        {&Named<QAction>(*Form, "miSortByGender"), 16496},  {&Named<QAction>(*Form, "miSortByNic"), 16497},
        {&Named<QAction>(*Form, "miPreferences"), 16464},
    };
    for (const auto &[action, code] : shortcuts)
      QCOMPARE(action->shortcut(), QKeySequence(ShortcutToKey(code)));
  }

  void aboutBox() {
    QCOMPARE(VersionText(u"2.3.0.301"_s), u"2.3 build 301"_s);
    QCOMPARE(VersionText(u"0.1.0"_s), u"0.1 build 0"_s);
    TFormAbout about(u"About Quillo Chat"_s);
    QVERIFY(about.VersionLabel().startsWith(u"version "_s));
  }
  // The command shows the about box over the window, without stopping the
  // window; a character key closes it, and it is gone afterwards.
  void aboutCommand() {
    Named<QAction>(*Form, "miAbout").trigger();
    QPointer<TFormAbout> shown;
    QTRY_VERIFY((shown = Form->findChild<TFormAbout *>()) && shown->isVisible());
    QCOMPARE(shown->windowTitle(), u"About Quillo Chat"_s);
    QVERIFY(shown->isModal());
    const QPoint offCentre = shown->frameGeometry().center() - Form->frameGeometry().center();
    QVERIFY(offCentre.manhattanLength() <= 8); // placed before its frame is known
    QTest::keyClick(shown, Qt::Key_X);
    QTRY_VERIFY(shown.isNull());
  }

  // The font and colour choosers open over the window without stopping it;
  // OK applies what they show, to the editor and the settings.
  void theChoosersApplyTheirChoice() {
    Named<QAction>(*Form, "ActFont").trigger();
    QPointer<TFontDialog> fonts;
    QTRY_VERIFY((fonts = Form->findChild<TFontDialog *>()) && fonts->isVisible());
    QVERIFY(fonts->isModal());
    QListWidget *sizes = fonts->findChild<QListWidget *>();
    const QList<QListWidgetItem *> fifteen = sizes->findItems(u"15"_s, Qt::MatchExactly);
    QCOMPARE(fifteen.size(), 1);
    QTest::mouseClick(sizes->viewport(), Qt::LeftButton, {}, sizes->visualItemRect(fifteen.first()).center());
    QTest::mouseClick(fonts->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok), Qt::LeftButton);
    QTRY_VERIFY(fonts.isNull());
    QCOMPARE(Form->Editor().font().pointSize(), 15);
    QCOMPARE(Config->GetInt(ChatCfg::font_size), 15);

    QAction *more = nullptr;
    for (QAction *item : Named<QToolButton>(*Form, "btColor").menu()->actions()) {
      if (item->data().toInt() == MoreColorsTag)
        more = item;
    }
    QVERIFY(more);
    more->trigger();
    QPointer<QColorDialog> colors;
    QTRY_VERIFY((colors = Form->findChild<QColorDialog *>()) && colors->isVisible());
    colors->setCurrentColor(QColor(0x12, 0x34, 0x56));
    QTest::mouseClick(colors->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok), Qt::LeftButton);
    QTRY_VERIFY(colors.isNull());
    QCOMPARE(Form->MessageColor(), 0x563412);
    QCOMPARE(Config->GetInt(ChatCfg::msg_color), 0x563412);
  }

  void dialogsCentreOverTheWindow_data() {
    QTest::addColumn<QRect>("main");
    QTest::addColumn<bool>("shown");
    QTest::addColumn<QPoint>("expected");
    QTest::newRow("over the window") << QRect(100, 100, 600, 400) << true << QPoint(300, 250);
    QTest::newRow("would leave the work area") << QRect(900, 100, 600, 400) << true << QPoint(540, 442);
    QTest::newRow("window minimised") << QRect(100, 100, 600, 400) << false << QPoint(540, 442);
  }
  void dialogsCentreOverTheWindow() {
    QFETCH(QRect, main);
    QFETCH(bool, shown);
    QFETCH(QPoint, expected);
    QCOMPARE(CenterOverMainWindow(QSize(200, 100), main, QRect(0, 0, 1280, 984), shown), expected);
  }

  void antibossClearsEverything() {
    Config->SetInt(ChatCfg::antiboss_action, 1);
    Form->Editor().setPlainText(u"draft"_s);
    Form->Writer().Write(Form->Page(TPage::Conference), TextLine(TLineKind::Notice, u"line"_s));
    Form->WriteLine(MessageLine(true, 0, u"Anna"_s, u"Me"_s, u"psst"_s, true));
    TConsolePage *anna = Form->People().PageOf(u"Anna"_s);
    QVERIFY(anna && !anna->document()->isEmpty());
    Form->Frame().Popup().ShowPopup(u"Anna"_s, u"hi"_s, 0, false, 4, false);
    Form->Frame().Popup().SlideStep();
    Form->Antiboss();
    QVERIFY(Form->Editor().document()->isEmpty());
    QVERIFY(Form->Page(TPage::Conference).document()->isEmpty());
    QVERIFY(anna->document()->isEmpty()); // emptied, and still there
    QVERIFY(Form->People().IsShown(u"Anna"_s));
    Form->Frame().Popup().SlideStep();
    QVERIFY(!Form->Frame().Popup().isVisible());
  }

  void translatorWindow() {
    TConfig config(ToolConfigProfile());
    TTranslatorForm form(config);
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    QCOMPARE(form.windowTitle(), u"Quillo Chat Translation Tool 1.0"_s);
    // Never smaller than its first size; larger where the screen has room.
    QVERIFY(form.width() >= 580 && form.height() >= 470);
  }
};

QTEST_MAIN(WindowsTest)
#include "windows_test.moc"
