// SPDX-License-Identifier: GPL-3.0-or-later
#include "aboutbox.h"
#include "autorun.h"
#include "config.h"
#include "configtable.h"
#include "consolepage.h"
#include "contactlist.h"
#include "contactview.h"
#include "emoticons.h"
#include "infooptions.h"
#include "langcontrol.h"
#include "mainform.h"
#include "messageeditor.h"
#include "shortcutcodes.h"
#include "statuspanels.h"
#include "translatorform.h"

#include <QCursor>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QSplitter>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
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
  std::unique_ptr<TMainForm> Form;

  QSplitter *Splitter(Qt::Orientation orientation) const {
    for (QSplitter *s : Form->findChildren<QSplitter *>()) {
      if (s->orientation() == orientation)
        return s;
    }
    return nullptr;
  }
  QSplitter *SplitterH() const { return Splitter(Qt::Horizontal); }

private Q_SLOTS:
  void init() {
    Config = std::make_unique<TConfig>(ChatConfigProfile(u"windows-1252"_s));
    Config->SetInt(ChatCfg::window_width, 700);
    Lang = std::make_unique<TLangControl>(Folder);
    Contacts = std::make_unique<TContactList>();
    Form = std::make_unique<TMainForm>(*Config, *Lang, *Contacts, Emoticons);
    Form->ApplyPreferences();
    Form->show();
    QVERIFY(QTest::qWaitForWindowExposed(Form.get()));
  }
  void cleanup() { Form.reset(); }

  void chatWindow() {
    QCOMPARE(Form->windowTitle(), u"Quillo Chat"_s);
    QCOMPARE(Form->minimumSize(), QSize(450, 240));
    QCOMPARE(Form->width(), 700);
    QCOMPARE(Form->PageCtrlMessages->tabText(0), u"Conference"_s);
    QCOMPARE(Form->PageCtrlMessages->tabText(1), u"Private"_s);
  }

  void ctrlTabSwitchesPages() {
    QTest::keyClick(Form.get(), Qt::Key_Tab, Qt::ControlModifier);
    QCOMPARE(Form->PageCtrlMessages->currentIndex(), 1);
    QTest::keyClick(Form.get(), Qt::Key_Tab, Qt::ControlModifier);
    QCOMPARE(Form->PageCtrlMessages->currentIndex(), 0);
  }

  void theContactListCollapsesAndComesBack() {
    QSplitter *h = SplitterH();
    const int total = h->sizes().at(0) + h->sizes().at(1);
    h->setSizes({total - 30, 30});
    Form->SplitterHMoved();
    QVERIFY(Form->ContactListCollapsed());
    QCOMPARE(h->sizes().at(1), 12);
    Form->SplitterHMoved(); // the first move after a collapse leaves it collapsed
    QVERIFY(Form->ContactListCollapsed());
    Form->SplitterHMoved(); // the next one unhides it
    QVERIFY(!Form->ContactListCollapsed());
    QCOMPARE(h->sizes().at(1), 30);
  }

  void theMessageSideKeepsItsWidth() {
    QSplitter *h = SplitterH();
    h->setSizes({200, 500});
    Form->UpdateLayout();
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
    Form->UpdateLayout();
    QVERIFY(area->height() <= v->height() / 2);

    Form->FitEditorMinHeight();
    v->setSizes({total, 0}); // dragged down to its minimum
    const int before = area->height();
    QCOMPARE(before, area->minimumHeight());
    const QPoint pointer = Form->mapToGlobal(QPoint(100, Form->height() - 40));
    QCursor::setPos(pointer);
    QFont large = Form->edMsg->font();
    large.setPointSize(20);
    Form->edMsg->setFont(large);
    Form->FitEditorMinHeight();
    QVERIFY(area->height() > before);
    QCOMPARE(area->height(), area->minimumHeight());
    QCOMPARE(QCursor::pos(), pointer - QPoint(0, area->height() - before));
  }

  // The contact list's menu: Ignore is offered for a present contact only,
  // is ticked by the contact's mark and flips it; the editor gets the focus.
  void theContactMenuIgnoresAContact() {
    Contacts->AddContact("Carl", 0);
    Form->lvClients->OnContextMenu(QPoint(10, 10), "Carl");
    QMenu *menu = nullptr;
    for (QMenu *m : Form->findChildren<QMenu *>()) {
      if (m->isVisible() && !m->actions().isEmpty() && m->actions().first()->text() == u"&Ignore"_s)
        menu = m;
    }
    QVERIFY(menu);
    QAction *ignore = menu->actions().first();
    QVERIFY(ignore->isEnabled());
    QVERIFY(!ignore->isChecked());
    ignore->trigger();
    QVERIFY(Contacts->FindContact("Carl")->Ignored);
    QVERIFY(ignore->isChecked());
    QCOMPARE(Form->focusWidget(), Form->edMsg);
    menu->hide();

    Form->lvClients->OnContextMenu(QPoint(10, 10), "Carl"); // opens ticked
    QVERIFY(ignore->isChecked());
    ignore->trigger();
    QVERIFY(!Contacts->FindContact("Carl")->Ignored);
    menu->hide();
    Form->lvClients->OnContextMenu(QPoint(10, 10), QByteArray()); // no contact under the pointer
    QVERIFY(!ignore->isEnabled());
    QVERIFY(!ignore->isChecked());
    menu->hide();
  }

  // The sort commands are in no menu, but their keys work: the mark moves
  // and the editor gets the focus.
  void sortKeysWork() {
    Form->PageCtrlMessages->setFocus();
    QTest::keyClick(Form.get(), Qt::Key_F2, Qt::ControlModifier);
    QVERIFY(Form->miSortByNic->isChecked());
    QVERIFY(!Form->miSortByGender->isChecked());
    QCOMPARE(Form->focusWidget(), Form->edMsg);
    QTest::keyClick(Form.get(), Qt::Key_F1, Qt::ControlModifier);
    QVERIFY(Form->miSortByGender->isChecked());
    QVERIFY(!Form->miSortByNic->isChecked());
    for (QMenu *menu : Form->menuBar()->findChildren<QMenu *>())
      QVERIFY(!menu->actions().contains(Form->miSortByNic));
  }

  // "Open History" is offered while the history file exists, also when it
  // came or went after the settings were applied.
  void openHistoryFollowsTheFile() {
    QTemporaryDir folder;
    const QString history = folder.filePath(u"chat.history"_s);
    Config->SetStr(ChatCfg::history_file_name, history);
    Form->ApplyPreferences();
    QVERIFY(!Form->miOpenHistory->isEnabled());
    QMenu *file = Form->menuBar()->findChild<QMenu *>(u"miFile"_s);
    QVERIFY(file);
    QFile(history).open(QIODevice::WriteOnly);
    Q_EMIT file->aboutToShow();
    QVERIFY(Form->miOpenHistory->isEnabled());
    QFile::remove(history);
    Q_EMIT file->aboutToShow();
    QVERIFY(!Form->miOpenHistory->isEnabled());
  }

  void antibossKeyFollowsTheSettings() {
    Config->SetInt(ChatCfg::antiboss_hotkey, 1);
    Form->ApplyPreferences();
    QCOMPARE(Form->miAntiboss->shortcut(), QKeySequence(Qt::Key_F12));
    Config->SetBool(ChatCfg::antiboss_hotkey_enabled, false);
    Form->ApplyPreferences();
    QVERIFY(Form->miAntiboss->shortcut().isEmpty());
  }

  void nickPanel() {
    Config->SetStr(ChatCfg::user_name, u"Anna"_s);
    Form->UpdateNickPanel();
    QCOMPARE(Form->Status->Panel(TStatusPanels::Nick), u"Anna"_s);
    Form->miShowNic->trigger(); // untick
    QCOMPARE(Form->Status->Panel(TStatusPanels::Nick), QString());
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
    QCOMPARE(Form->edMsg->font().pointSize(), 20);
    QVERIFY(!Form->Font->ActFontSizePlus->isEnabled());
    QCOMPARE(Form->MessageColor, 0x808000);
    Form->Font->FontSizeMinus();
    QCOMPARE(Config->GetInt(ChatCfg::font_size), 19);
  }

  void closingMinimisesUnlessExit() {
    int exits = 0;
    Form->OnExit = [&] { ++exits; };
    Form->close(); // minimize_on_close, tray and no taskbar button: into the tray
    QVERIFY(!Form->isVisible());
    QCOMPARE(exits, 0);
    Form->TrayIconClick(10000); // back, with the Private page in front
    QVERIFY(Form->isVisible());
    QCOMPARE(Form->PageCtrlMessages->currentIndex(), 1);
    Config->SetBool(ChatCfg::show_tray_icon, false); // without a tray icon the taskbar button stays
    Form->MinimizeWindow();
    QVERIFY(Form->isMinimized());
    Form->Exit();
    QCOMPARE(exits, 1);
  }

  void autorunFollowsTheSetting() {
    // The test's own configuration folder (the test runs with a home of its own).
    Config->SetBool(ChatCfg::autorun_chat, true);
    Form->ApplyPreferences();
    QVERIFY(IsAutorunEnabled());
    Config->SetBool(ChatCfg::autorun_chat, false);
    Form->ApplyPreferences();
    QVERIFY(!IsAutorunEnabled());
  }

  void aMovedWindowSnapsWhenItSettles() {
    Form->Sticky->WorkArea = [] { return QRect(0, 0, 1280, 984); };
    // The rules work on the outer rectangle, the window manager's frame included.
    const int frame = Form->geometry().x() - Form->frameGeometry().x();
    Form->setGeometry(4 + frame, 100, 600, 470); // 4 px from the left edge
    Form->Sticky->MoveEnded();
    QCOMPARE(Form->frameGeometry().x(), 0);
    Form->setGeometry(6 + frame, 100, 600, 470); // 6 px stays
    Form->Sticky->MoveEnded();
    QCOMPARE(Form->frameGeometry().x(), 6);
    Config->SetBool(ChatCfg::move_inside_desktop, true);
    Form->ApplyPreferences();
    Form->setGeometry(1000, 700, 600, 470); // partly off the work area
    Form->Sticky->MoveEnded();
    QCOMPARE(Form->frameGeometry().right() + 1, 1280);
    QCOMPARE(Form->frameGeometry().bottom() + 1, 984);
  }

  void positionAndPanelsSurviveARestart() {
    Form->setGeometry(30, 40, 640, 480);
    Form->PageCtrlMessages->setCurrentIndex(1);
    QSplitter *h = SplitterH();
    h->setSizes({h->sizes().at(0) + h->sizes().at(1) - 150, 150});
    Form->SavePosition();
    QCOMPARE(Config->GetInt(ChatCfg::window_width), 640);
    QCOMPARE(Config->GetInt(ChatCfg::contact_list_width), 150);
    QCOMPARE(Config->GetInt(ChatCfg::active_page), 1);

    TMainForm again(*Config, *Lang, *Contacts, Emoticons);
    again.RestorePlacement();
    again.show();
    QVERIFY(QTest::qWaitForWindowExposed(&again));
    again.RestoreLayout();
    QCOMPARE(again.geometry(), QRect(30, 40, 640, 480));
    QCOMPARE(again.PageCtrlMessages->currentIndex(), 1);
    QVERIFY(!again.ContactListCollapsed());

    // Closed with the contact list hidden: hidden again, whatever the width.
    Config->SetBool(ChatCfg::contact_list_hidden, true);
    TMainForm hidden(*Config, *Lang, *Contacts, Emoticons);
    hidden.show();
    QVERIFY(QTest::qWaitForWindowExposed(&hidden));
    hidden.RestoreLayout();
    QVERIFY(hidden.ContactListCollapsed());
  }

  void theHotkeyShowsInTheStatusBar() {
    // The offscreen platform cannot grab keys, and says so.
    QCOMPARE(Form->Status->Panel(TStatusPanels::Hotkey),
             QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z).toString(QKeySequence::NativeText) + u" (unavailable)"_s);
    QCOMPARE(Form->Hotkey->Status(), TGlobalHotkey::TStatus::Unavailable);
    Config->SetInt(ChatCfg::hot_key, 0);
    Form->ApplyPreferences();
    QCOMPARE(Form->Status->Panel(TStatusPanels::Hotkey), QString());
  }

  void menuShortcutsAreTheStoredCodes() {
    const std::pair<QAction *, uint16_t> shortcuts[] = {
        {Form->miNewUser, 16462},
        {Form->Edit->ActSaveSession, 16467},
        {Form->miOpenHistory, 16456},
        {Form->miUpdateClients, 116},
        {Form->Edit->ActClearEditor, 24622},
        {Form->Font->ActFont, 16454},
        {Form->Font->ActFontSizeMinus, 16493},
        {Form->Font->ActFontSizePlus, 16491},
        {Form->miShowNic, 8309},
        {Form->miSortByGender, 16496},
        {Form->miSortByNic, 16497},
        {Form->miPreferences, 16464},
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
  // The command shows the about box modally over the window; a character
  // key closes it, and it is gone afterwards.
  void aboutCommand() {
    QString caption;
    QPoint offCentre(-100, -100);
    QPointer<QWidget> shown;
    QTimer::singleShot(0, this, [&] {
      shown = qobject_cast<TFormAbout *>(QApplication::activeModalWidget());
      if (!shown) { // something else: close it so that the test goes on
        if (QWidget *other = QApplication::activeModalWidget())
          other->close();
        return;
      }
      caption = shown->windowTitle();
      offCentre = shown->frameGeometry().center() - Form->frameGeometry().center();
      QTest::keyClick(shown, Qt::Key_X);
    });
    Form->miAbout->trigger();
    QCOMPARE(caption, u"About Quillo Chat"_s);
    QVERIFY(offCentre.manhattanLength() <= 8); // placed before its frame is known
    QVERIFY(shown.isNull());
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
    Form->edMsg->setPlainText(u"draft"_s);
    Form->Writer.WriteNoticeLine(*Form->edGeneral, true, u"line"_s);
    Form->Popup().ShowPopup(u"Anna"_s, u"hi"_s, 0, false, 4, false);
    Form->Popup().TimerMoveEvent();
    Form->Antiboss();
    QVERIFY(Form->edMsg->document()->isEmpty());
    QVERIFY(Form->edGeneral->document()->isEmpty());
    Form->Popup().TimerMoveEvent();
    QVERIFY(!Form->Popup().isVisible());
  }

  void translatorWindow() {
    TConfig config(ToolConfigProfile());
    TTranslatorForm form(config);
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    QCOMPARE(form.windowTitle(), u"Quillo Chat Translation Tool 1.0"_s);
    QCOMPARE(form.size(), QSize(580, 470));
  }
};

QTEST_MAIN(WindowsTest)
#include "windows_test.moc"
