// SPDX-License-Identifier: GPL-3.0-or-later
#include "mainform.h"
#include "homepath.h"
#include "stringids.h"

#include "aboutbox.h"
#include "codepage.h"
#include "colormenu.h"
#include "config.h"
#include "configtable.h"
#include "consolecolors.h"
#include "consolepage.h"
#include "contacticons.h"
#include "contactlist.h"
#include "contactmenu.h"
#include "contactview.h"
#include "defaultstrings.h"
#include "desktopfilename.h"
#include "editcommands.h"
#include "emoticonmenu.h"
#include "emoticonpictures.h"
#include "emoticons.h"
#include "fontcommands.h"
#include "globalhotkey.h"
#include "historywindow.h"
#include "langcontrol.h"
#include "linkhandler.h"
#include "mainactions.h"
#include "mainframe.h"
#include "mainlayout.h"
#include "messageeditor.h"
#include "messagenotifier.h"
#include "personpages.h"
#include "plaintext.h"
#include "portalshortcut.h"
#include "programfolder.h"
#include "shortcutcodes.h"
#include "statuspanels.h"
#include "stickywindow.h"
#include "textformat.h"
#include "toolrow.h"
#include "windowfit.h"
#include "windowstack.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDateTime>
#include <QDesktopServices>
#include <QFileInfo>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMessageBox>
#include <QScreen>
#include <QStandardPaths>
#include <QTimer>
#include <QToolButton>
#include <QUrl>

using namespace Qt::StringLiterals;
using TCommand = TMainActions::TCommand;

TMainForm::TMainForm(TConfig &config, const TLangControl &lang, const TContactList &contacts, const TCodePage &codePage,
                     const TEmoticonStorage &emoticons, QWidget *parent)
    : QMainWindow(parent), Config(config), Lang(lang), Contacts(contacts), CodePage(codePage), Emoticons(emoticons),
      ConsoleWriter(emoticons, [&lang](int id) { return lang.GetString(id); }), ChatCore(config),
      HistoryCommands([&lang](int id) { return lang.GetString(id); }, ProgramFolder(), DefaultSaveDialog(this)) {
  setWindowTitle(u"Quillo Chat"_s);
  setMinimumSize(450, 240);
  resize(Config.GetInt(ChatCfg::window_width), Config.GetInt(ChatCfg::window_height));
  new TFitOnShow(*this);
  WindowFrame = new TMainFrame(*this, Config, Lang);
  connect(WindowFrame, &TMainFrame::PageRequested, this, [this](TPage page) { ChatCore.ShowPage(page); });
  MessageNotifier = new TMessageNotifier(Config, Lang, *WindowFrame, [this](const QString &nick) {
    const TContactInfo *contact = Contacts.FindByDisplayName(nick);
    return ContactIcon(contact ? IconIndex(*contact) : 0);
  });

  Layout = new TMainLayout(Config, Contacts, size());
  Layout->setObjectName(u"MainLayout"_s);
  setCentralWidget(Layout);
  StatusPanels = new TStatusPanels;
  setStatusBar(StatusPanels);

  // The console's controllers.
  TMessageEditor *editor = &Layout->Editor();
  TConsolePage *general = &Layout->Page(TPage::Conference);
  TConsolePage *priv = &Layout->Page(TPage::Private);
  ConsoleWriter.Attach(*general);
  ConsoleWriter.Attach(*priv);
  ChatCore.Attach(&Layout->Pages(), editor);
  Edit = new TEditCommands(&Layout->Pages(), editor, this);
  Edit->setObjectName(u"EditCommands"_s);
  Font = new TFontCommands(editor, &Layout->Pages(), this);
  Font->setObjectName(u"FontCommands"_s);
  Links = new TLinkHandler(editor, this);
  Links->setObjectName(u"LinkHandler"_s);
  BuildToolRow();
  Actions = new TMainActions(*this, *Edit, *Font, *Color, Layout->Tools());
  ContactMenu = new TContactMenu(Contacts, &Actions->Command(TCommand::UpdateClients), this);
  PersonPages = new TPersonPages(
      Config, Layout->Pages(), ConsoleWriter, ChatCore, [&lang](int id) { return lang.GetString(id); }, this);
  PersonPages->setObjectName(u"PersonPages"_s);
  ConnectCommands();
  ConnectPersonPages();

  QMenu &tray = WindowFrame->Tray().Menu;
  QAction *showHide = tray.addAction(u"Show/Hide Quillo Chat"_s, this, [this] { WindowFrame->ToggleFromTray(); });
  QFont bold = showHide->font();
  bold.setBold(true);
  showHide->setFont(bold);
  tray.setDefaultAction(showHide);
  tray.addSeparator();
  tray.addActions({&Actions->Command(TCommand::NewUser), &Actions->Command(TCommand::Preferences),
                   &Actions->Command(TCommand::About)});
  tray.addSeparator();
  tray.addAction(&Actions->Command(TCommand::Antiboss));
  tray.addSeparator();
  tray.addAction(&Actions->Command(TCommand::Exit));

  ApplyTexts();
  Layout->UpdateLayout();
  // Looking up the icon theme and drawing the pictures takes a good part of
  // the start; the window shows first and gets its images a moment later.
  QTimer::singleShot(0, this, &TMainForm::ApplyImages);
}

TMainForm::~TMainForm() {
  // The edit commands follow the application's focus: they go before the
  // pages, whose destruction moves the focus while they are half gone.
  delete std::exchange(Edit, nullptr);
  // The person pages watch the tabs, which go with the layout before them.
  delete std::exchange(PersonPages, nullptr);
}

TConsolePage &TMainForm::Page(TPage page) const { return Layout->Page(page); }

TPage TMainForm::CurrentPage() const {
  return Layout->Pages().currentIndex() == 0 ? TPage::Conference : TPage::Private;
}

TConsolePage &TMainForm::CurrentConsolePage() const {
  auto *page = qobject_cast<TConsolePage *>(Layout->Pages().currentWidget());
  return page ? *page : Page(CurrentPage());
}

void TMainForm::WriteLine(const TConsoleLine &line) {
  if (!line.OnlyAbout)
    ConsoleWriter.Write(Page(line.Page), line);
  if (PersonPages) // gone while the window is destroyed
    PersonPages->Route(line);
}

void TMainForm::OpenConversation(const QString &nick) { PersonPages->Open(nick); }
TMessageEditor &TMainForm::Editor() const { return Layout->Editor(); }
QMenu &TMainForm::LanguageMenu() const { return Actions->LanguageMenu(); }

void TMainForm::BuildToolRow() {
  TToolRow &tools = Layout->Tools();
  btEmoticons = new QToolButton;
  btEmoticons->setObjectName(u"btEmoticons"_s);
  EmoticonMenu = new QMenu(btEmoticons);
  // The pictures are drawn the first time the menu opens.
  connect(EmoticonMenu, &QMenu::aboutToShow, this, [this] {
    if (EmoticonMenu->isEmpty())
      BuildEmoticonMenu(*EmoticonMenu, [this](int picture) { InsertEmoticonCode(Editor(), Emoticons, picture); });
  });
  btEmoticons->setMenu(EmoticonMenu);
  btEmoticons->setPopupMode(QToolButton::InstantPopup);
  tools.AddWidget(btEmoticons);
  tools.AddSeparator();
  tools.AddAction(Font->ActFontSizeMinus);
  tools.AddAction(Font->ActFontSizePlus);
  tools.AddSeparator();
  btColor = new QToolButton;
  btColor->setObjectName(u"btColor"_s);
  tools.AddWidget(btColor);
  tools.AddAction(Font->ActFont);
  Color = new TColorMenuCtrl(btColor, new QMenu(this), this);
  Color->setObjectName(u"ColorMenu"_s);
  Color->BuildColorMenus();
  Color->EditorColor = [this] { return OwnColor; };
}

void TMainForm::ConnectCommands() {
  TMessageEditor &editor = Layout->Editor();
  connect(&ChatCore, &TChatCore::SendConferenceRequested, this, &TMainForm::SendConferenceRequested);
  connect(&ChatCore, &TChatCore::SendPrivateRequested, this, &TMainForm::SendPrivateRequested);
  connect(&Layout->SendButton(), &QToolButton::clicked, this, [this] { ChatCore.Send(); });

  Links->ToCodePage = [this](const QString &text) { return CodePage.Decode(CodePage.Encode(text)); };
  // Nicks are compared as the list shows them, decoded from the code page
  // they travel in (Cyrillic, Czech, Polish nicks included).
  Links->IsPresent = [this](const QString &nick) { return Contacts.FindByDisplayName(nick) != nullptr; };
  connect(Links, &TLinkHandler::OpenFailed, this,
          [this](const QString &link, TOpenFailure why) { ReportOpenFailure(link, why, Str::NoBrowserOpensIt); });
  Opener = new TDesktopOpener(this);
  connect(Opener, &TDesktopOpener::Failed, this,
          [this](const QString &file, TOpenFailure why) { ReportOpenFailure(file, why, Str::NoEditorOpensIt); });
  for (TLinkTextEdit *control :
       std::initializer_list<TLinkTextEdit *>{&Page(TPage::Conference), &Page(TPage::Private), &editor}) {
    connect(control, &TLinkTextEdit::LinkClicked, this,
            [this](const QString &link, Qt::MouseButton button) { Links->OpenClickedLink(link, button); });
    connect(control, &TLinkTextEdit::ContextMenuRequested, this,
            [this](const QPoint &at) { Edit->ShowContextMenu(at); });
  }
  connect(Edit->ActSaveSession, &QAction::triggered, this, &TMainForm::SaveSession);
  connect(Color, &TColorMenuCtrl::ColorChosen, this, [this] {
    SetMessageColor(Color->CurrentColor);
    StoreMessageFont();
  });
  connect(Font, &TFontCommands::EditorFontChanged, this, [this] {
    StoreMessageFont();
    Layout->FitEditorMinHeight();
  });

  const TMainActions &a = *Actions;
  connect(&a.Command(TCommand::NewUser), &QAction::triggered, this, &TMainForm::ChangeUserRequested);
  connect(&a.Command(TCommand::History), &QAction::triggered, this, &TMainForm::ShowHistoryWindow);
  connect(&a.Command(TCommand::OpenHistory), &QAction::triggered, this, [this] {
    const QString history = HistoryFile();
    if (!QFileInfo::exists(history))
      UpdateOpenHistory(); // gone since the menu opened
    else if (!Opener->Open(history))
      ReportOpenFailure(history, TOpenFailure::NoOpener, Str::NoEditorOpensIt);
  });
  // The file may have come or gone since the settings were applied.
  connect(&a.FileMenu(), &QMenu::aboutToShow, this, &TMainForm::UpdateOpenHistory);
  connect(&a.Command(TCommand::Antiboss), &QAction::triggered, this, &TMainForm::Antiboss);
  connect(&a.Command(TCommand::Exit), &QAction::triggered, this, &TMainForm::Exit);
  connect(&a.Command(TCommand::UpdateClients), &QAction::triggered, this, &TMainForm::UpdateClientsRequested);
  connect(&a.Command(TCommand::ShowNick), &QAction::triggered, this, [this] {
    Config.SetBool(ChatCfg::show_nic_at_statusbar, Actions->Command(TCommand::ShowNick).isChecked());
    UpdateNickPanel();
  });
  connect(&a.Command(TCommand::SortByGender), &QAction::triggered, this, [this] {
    Layout->ContactView().SortByGender();
    Editor().setFocus();
  });
  connect(&a.Command(TCommand::SortByNick), &QAction::triggered, this, [this] {
    Layout->ContactView().SortByNick();
    Editor().setFocus();
  });
  connect(&a.Command(TCommand::Preferences), &QAction::triggered, this, &TMainForm::PreferencesRequested);
  connect(&a.Command(TCommand::Web), &QAction::triggered, this,
          [] { QDesktopServices::openUrl(QUrl(QString::fromLatin1(ProductHomePage))); });
  connect(&a.Command(TCommand::Donate), &QAction::triggered, this,
          [] { QDesktopServices::openUrl(QUrl(QString::fromLatin1(ProductHomePage) + u"donate"_s)); });
  connect(&a.Command(TCommand::About), &QAction::triggered, this, &TMainForm::ShowAbout);

  TContactView &list = Layout->ContactView();
  connect(&list, &TContactView::ContextMenuRequested, ContactMenu, &TContactMenu::ShowFor);
  connect(ContactMenu, &TContactMenu::Done, this, [this] { Editor().setFocus(); });
  connect(ContactMenu, &TContactMenu::IgnoreRequested, this, &TMainForm::IgnoreRequested);
  connect(&list, &TContactView::AddressRequested, this, [this](const QString &nick) {
    RememberBeforeAddress();
    Links->IsPresent(nick) ? Links->OpenClickedLink(nick, Qt::LeftButton) : void();
  });
  connect(&list, &TContactView::ConversationRequested, this, [this](const QString &nick) {
    UndoAddressOfDoubleClick();
    OpenConversation(nick);
  });
  connect(ContactMenu, &TContactMenu::ConversationRequested, this, &TMainForm::OpenConversation);
  connect(&list, &TContactView::QuoteRequested, this, [this](const QString &nick) {
    TMessageEditor &editor = Editor();
    QTextCursor cursor = editor.textCursor();
    cursor.insertText(u'"' + nick + u'"');
    editor.setTextCursor(cursor);
    editor.setFocus();
  });
}

void TMainForm::ConnectPersonPages() {
  // A click on a private message's notification or popup: the page of the
  // person who wrote it, where there is one.
  connect(WindowFrame, &TMainFrame::ConversationRequested, this, [this](const QString &nick) {
    if (PersonPages->PageOf(nick))
      PersonPages->Open(nick);
  });
  connect(PersonPages, &TPersonPages::PageMade, this, &TMainForm::ConnectPage);
  connect(&ChatCore, &TChatCore::SendOnPageRequested, this, [this](QWidget *page) {
    const QString nick = PersonPages->PersonOf(page);
    if (!nick.isEmpty())
      Q_EMIT SendToPersonRequested(nick);
  });
  connect(PersonPages, &TPersonPages::HistoryRequested, this, [this](const QString &nick) {
    ShowHistoryWindow();
    if (HistoryWindow)
      HistoryWindow->ShowConversation(nick);
  });
  // Ctrl+W closes the page of a person; the other pages stay.
  auto *close = new QAction(this);
  close->setObjectName(u"actClosePage"_s);
  close->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_W));
  connect(close, &QAction::triggered, PersonPages, &TPersonPages::CloseCurrent);
  addAction(close);
}

void TMainForm::ConnectPage(TConsolePage &page) {
  ApplyFontToPage(page, Editor().font());
  Edit->WatchPage(page);
  connect(&page, &TLinkTextEdit::LinkClicked, this,
          [this](const QString &link, Qt::MouseButton button) { Links->OpenClickedLink(link, button); });
  connect(&page, &TLinkTextEdit::ContextMenuRequested, this, [this](const QPoint &at) { Edit->ShowContextMenu(at); });
}

void TMainForm::RememberBeforeAddress() {
  const QTextCursor cursor = Editor().textCursor();
  BeforeAddress =
      TBeforeAddress{Editor().toPlainText(), cursor.anchor(), cursor.position(), QDateTime::currentMSecsSinceEpoch()};
}

void TMainForm::UndoAddressOfDoubleClick() {
  const std::optional<TBeforeAddress> before = std::exchange(BeforeAddress, std::nullopt);
  if (!before || QDateTime::currentMSecsSinceEpoch() - before->At > QApplication::doubleClickInterval())
    return;
  TMessageEditor &editor = Editor();
  editor.setPlainText(before->Text);
  QTextCursor cursor = editor.textCursor();
  cursor.setPosition(before->Start);
  cursor.setPosition(before->End, QTextCursor::KeepAnchor);
  editor.setTextCursor(cursor);
}

void TMainForm::ApplyImages() {
  btEmoticons->setIcon(QIcon(QPixmap::fromImage(EmoticonPicture(0, 2.0))));
  Actions->ApplyImages();
  Color->ShowColorOnButton(OwnColor);
  ImagesApplied = true;
}

void TMainForm::SetMessageColor(int32_t color) {
  OwnColor = color;
  TMessageEditor &editor = Editor();
  // From the window's own palette: the editor's holds the last colour.
  QPalette palette = editor.palette();
  palette.setColor(QPalette::Text, ShownColor(OwnColor, this->palette()));
  editor.setPalette(palette);
}

void TMainForm::StoreMessageFont() {
  const QFont font = Editor().font();
  Config.SetInt(ChatCfg::msg_color, OwnColor);
  Config.SetStr(ChatCfg::font_name, font.family());
  Config.SetInt(ChatCfg::font_pitch, font.fixedPitch() ? 2 : 0);
  Config.SetInt(ChatCfg::font_size, font.pointSize());
  Config.SetBool(ChatCfg::font_is_bold, font.bold());
  Config.SetBool(ChatCfg::font_is_italic, font.italic());
  Config.SetBool(ChatCfg::font_is_underline, font.underline());
}

void TMainForm::ApplyPreferences() {
  const TConfig &c = Config;
  // The application hotkey, shown in the status bar even when it cannot work.
  TGlobalHotkey &hotkey = WindowFrame->Hotkey();
  const auto code = static_cast<uint16_t>(c.GetInt(ChatCfg::hot_key));
  const TGlobalHotkey::TStatus status = hotkey.SetShortcut(code);
  const QString keys = code ? QKeySequence(ShortcutToKey(code)).toString(QKeySequence::PortableText) : QString();
  ShowHotkeyState(code, status == TGlobalHotkey::TStatus::Unavailable ? THotkeyWay::Unavailable : THotkeyWay::Grab);
  if (status == TGlobalHotkey::TStatus::Unavailable && code != 0 && TMainFrame::OnWayland()) {
    // The desktop's shortcut portal may take it instead; it answers later.
    TPortalShortcut &portal = WindowFrame->Portal();
    disconnect(&portal, &TPortalShortcut::BindingAnswered, this, nullptr);
    connect(&portal, &TPortalShortcut::BindingAnswered, this, [this, code](bool bound, const QString &described) {
      if (Config.GetInt(ChatCfg::hot_key) == code)
        ShowHotkeyState(code, bound ? THotkeyWay::Portal : THotkeyWay::Unavailable, described);
    });
    portal.Bind(u"Show or hide Quillo Chat"_s, TPortalShortcut::PortalTrigger(keys));
  }
  WindowFrame->Sticky().Rules = {c.GetBool(ChatCfg::snap_enabled), c.GetBool(ChatCfg::move_inside_desktop),
                                 c.GetInt(ChatCfg::snap_threshold)};
  Layout->SendButton().setToolTip(c.GetInt(ChatCfg::send_key) != 0 ? u"(Enter)"_s : u"(Ctrl+Enter)"_s);
  WindowFrame->Tray().SetVisible(c.GetBool(ChatCfg::show_tray_icon));
  UpdateOpenHistory();
  QAction *antiboss = &Actions->Command(TCommand::Antiboss);
  antiboss->setEnabled(c.GetBool(ChatCfg::antiboss_enabled));
  if (!c.GetBool(ChatCfg::antiboss_hotkey_enabled)) {
    antiboss->setShortcut({});
  } else {
    const int key = c.GetInt(ChatCfg::antiboss_hotkey);
    if (key >= 0 && key <= 2)
      antiboss->setShortcut(
          QKeySequence(ShortcutToKey(std::array<uint16_t, 3>{27, 123, 19}[static_cast<size_t>(key)])));
  }
  Actions->Command(TCommand::ShowNick).setChecked(c.GetBool(ChatCfg::show_nic_at_statusbar));
  (c.GetBool(ChatCfg::contact_list_sort_by_gender) ? &Actions->Command(TCommand::SortByGender)
                                                   : &Actions->Command(TCommand::SortByNick))
      ->setChecked(true);
  UpdateNickPanel();

  // The message font and colour; a font name of "0" keeps the current font.
  OwnColor = c.GetInt(ChatCfg::msg_color);
  if (c.GetStr(ChatCfg::font_name) == u"0")
    StoreMessageFont();
  QFont font(c.GetStr(ChatCfg::font_name));
  font.setPointSize(std::max(1, c.GetInt(ChatCfg::font_size)));
  font.setFixedPitch(c.GetInt(ChatCfg::font_pitch) == 2);
  font.setBold(c.GetBool(ChatCfg::font_is_bold));
  font.setItalic(c.GetBool(ChatCfg::font_is_italic));
  font.setUnderline(c.GetBool(ChatCfg::font_is_underline));
  Editor().setFont(font);
  SetMessageColor(OwnColor);
  for (TConsolePage *page : ConsolePages(Layout->Pages()))
    ApplyFontToPage(*page, font);
  Font->UpdateSizeCommands();
  if (ImagesApplied)
    Color->ShowColorOnButton(OwnColor);
}

void TMainForm::ShowHotkeyState(uint16_t code, THotkeyWay way, const QString &described) {
  HotkeyShown = {code, way, described}; // the texts follow a change of language
  QString text = code ? QKeySequence(ShortcutToKey(code)).toString(QKeySequence::NativeText) : QString();
  // The key the desktop gave, as it says it, where it says.
  if (way == THotkeyWay::Portal && !described.isEmpty())
    text = described;
  QString hint;
  switch (way) {
  case THotkeyWay::Grab:
    break;
  case THotkeyWay::Portal:
    hint = Lang.GetString(Str::HotkeyThroughPortal);
    text += u" \u2197"_s; // the key belongs to the desktop now
    break;
  case THotkeyWay::Unavailable: {
    // A sign that reads in every language; the hint says why, and what
    // works everywhere instead: the desktop's own shortcut settings running
    // the command that does what the hotkey does.
    text = u"\u26A0 "_s + text;
    const QString platform = QGuiApplication::platformName();
    hint = (platform.startsWith(u"wayland") ? Lang.GetString(Str::HotkeyNoGrabWayland)
                                            : FillPlaceholder(Lang.GetString(Str::HotkeyNoGrabSession), platform)) +
           u"; "_s + Lang.GetString(Str::HotkeyBindInstead);
    break;
  }
  }
  StatusPanels->SetPanelHint(TStatusPanels::Hotkey, hint);
  StatusPanels->SetPanel(TStatusPanels::Hotkey, text);
  // The same in the preferences, as a sentence.
  HotkeyHint.clear();
  if (code && way == THotkeyWay::Portal)
    HotkeyHint = FillPlaceholder(Lang.GetString(Str::HotkeyWorks), hint);
  else if (code && way == THotkeyWay::Unavailable)
    HotkeyHint = FillPlaceholder(Lang.GetString(Str::HotkeyCannotWork), hint);
}

void TMainForm::ApplyTexts() {
  const auto s = [this](int id) { return Lang.GetString(id); };
  Layout->Pages().setTabText(0, s(Str::Conference));
  Layout->Pages().setTabText(1, s(Str::Private));
  Actions->ApplyTexts(s);
  if (HistoryWindow)
    HistoryWindow->ApplyTexts();
  ContactMenu->SetTexts(s(Str::PrivateMessageItem), s(Str::Ignore));
  PersonPages->ApplyTexts();
  btEmoticons->setToolTip(PlainToolTip(s(Str::InsertEmoticon)));
  btColor->setToolTip(PlainToolTip(s(Str::MessageColorHint)));
  // What a screen reader calls the parts that show no text of their own.
  btEmoticons->setAccessibleName(s(Str::InsertEmoticon));
  btEmoticons->setAccessibleDescription(s(Str::InsertEmoticon));
  btColor->setAccessibleName(s(Str::MessageColorHint));
  btColor->setAccessibleDescription(s(Str::MessageColorHint));
  Layout->ApplyTexts(s);
  Layout->SendButton().setText(s(Str::Send));
  StatusPanels->SetHints(s);
  if (HotkeyShown)
    ShowHotkeyState(HotkeyShown->Code, HotkeyShown->Way, HotkeyShown->Described);
}

void TMainForm::SavePosition() {
  // The frame's corner, so that the title bar comes back where it was.
  const QPoint corner = NormalFramePosition(*this);
  const QSize size = NormalClientSize(*this);
  Config.SetInt(ChatCfg::window_x, corner.x());
  Config.SetInt(ChatCfg::window_y, corner.y());
  Config.SetInt(ChatCfg::window_width, size.width());
  Config.SetInt(ChatCfg::window_height, size.height());
  Config.SetBool(ChatCfg::window_maximized, isMaximized());
  Layout->SaveSizes(Config);
}

void TMainForm::RestorePlacement() {
  // Wholly on a screen of today, whatever the screens were when it was kept.
  PlaceWindow(*this, {Config.GetInt(ChatCfg::window_x), Config.GetInt(ChatCfg::window_y)},
              {Config.GetInt(ChatCfg::window_width), Config.GetInt(ChatCfg::window_height)});
}

void TMainForm::RestoreLayout() {
  if (Config.GetBool(ChatCfg::window_maximized))
    showMaximized();
  ChatCore.ShowPage(Config.GetInt(ChatCfg::active_page) == 1 ? TPage::Private : TPage::Conference);
  Layout->RestoreSizes(Config);
  Layout->FitEditorMinHeight();
}

void TMainForm::keyPressEvent(QKeyEvent *event) {
  if ((event->key() == Qt::Key_Tab || event->key() == Qt::Key_Backtab) && (event->modifiers() & Qt::ControlModifier)) {
    StepPage(event->key() == Qt::Key_Backtab || (event->modifiers() & Qt::ShiftModifier) ? -1 : 1);
    event->accept();
    return;
  }
  QMainWindow::keyPressEvent(event);
}

void TMainForm::StepPage(int by) {
  QTabWidget &pages = Layout->Pages();
  const int count = pages.count();
  for (int step = 1; step < count; ++step) {
    const int index = ((pages.currentIndex() + by * step) % count + count) % count;
    if (pages.isTabVisible(index)) {
      pages.setCurrentIndex(index);
      return;
    }
  }
}

void TMainForm::showEvent(QShowEvent *event) {
  QMainWindow::showEvent(event);
  // Before the window is first mapped: docks match it to the menu entry.
  if (!std::exchange(DesktopFileNamed, true))
    NameDesktopFile(winId(), QGuiApplication::desktopFileName());
}

void TMainForm::closeEvent(QCloseEvent *event) {
  if (!Exiting && Config.GetBool(ChatCfg::minimize_on_close)) {
    event->ignore();
    WindowFrame->MinimizeWindow();
    return;
  }
  event->accept();
  Q_EMIT ExitRequested();
}

void TMainForm::Exit() {
  Exiting = true;
  if (isVisible()) {
    close();
  } else { // in the tray: nothing to close
    Q_EMIT ExitRequested();
  }
}

void TMainForm::ReportOpenFailure(const QString &target, TOpenFailure why, int whatToInstall) {
  const int reason = why == TOpenFailure::NoOpener    ? Str::XdgOpenMissing
                     : why == TOpenFailure::NoHandler ? whatToInstall
                                                      : Str::OpenerFailed;
  const QString line = FillPlaceholder(Lang.GetString(Str::CannotOpen), target) + u": "_s + Lang.GetString(reason);
  ConsoleWriter.Write(CurrentConsolePage(), SeenLine(TLineKind::Failure, CurrentPage(), line));
}

void TMainForm::ShowHistoryWindow() {
  if (!HistoryWindow) {
    THistoryWindowHooks hooks;
    hooks.Strings = [this](int id) { return Lang.GetString(id); };
    HistoryWindow = new THistoryWindow(std::move(hooks), this);
    connect(HistoryWindow, &THistoryWindow::OpenInEditorRequested, &Actions->Command(TCommand::OpenHistory),
            &QAction::trigger);
    connect(HistoryWindow, &THistoryWindow::LinkOpenRequested, Links,
            [this](const QString &link) { Links->OpenAddress(link); });
  }
  // The mark of private lines as the language in use writes it, and as
  // English does.
  QStringList marks{Lang.GetString(Str::PrivateMark)};
  if (!marks.contains(DefaultText(Str::PrivateMark)))
    marks.append(DefaultText(Str::PrivateMark));
  HistoryWindow->Open(HistoryFile(), CodePage.Name(), marks);
  HistoryWindow->show();
  HistoryWindow->raise();
  HistoryWindow->activateWindow();
}

QString TMainForm::HistoryFile() const { return ExpandHome(Config.GetStr(ChatCfg::history_file_name)); }

void TMainForm::UpdateOpenHistory() {
  const bool exists = QFileInfo::exists(HistoryFile());
  Actions->Command(TCommand::History).setEnabled(exists);
  Actions->Command(TCommand::OpenHistory).setEnabled(exists);
}

void TMainForm::UpdateNickPanel() {
  StatusPanels->SetPanel(TStatusPanels::Nick, Config.GetBool(ChatCfg::show_nic_at_statusbar)
                                                  ? Config.GetStr(ChatCfg::user_name)
                                                  : QString());
}

void TMainForm::ShowChatState(const QString &text) { StatusPanels->SetPanel(TStatusPanels::State, text); }

void TMainForm::Antiboss() {
  switch (Config.GetInt(ChatCfg::antiboss_action)) {
  case 0:
    WindowFrame->MinimizeWindow();
    break;
  case 1:
    Edit->ClearAll();
    WindowFrame->HidePopup();
    break;
  default:
    break;
  }
}

void TMainForm::SaveSession() {
  const bool conference = CurrentPage() == TPage::Conference;
  TConsolePage &page = CurrentConsolePage();
  // The page saved becomes the control the edit commands work on.
  page.setFocus();
  Edit->UpdateEditCommands();
  HistoryCommands.SaveSession(*page.document(), conference, [this](bool, const QString &error) {
    if (error.isEmpty())
      return;
    auto *box = new QMessageBox(QMessageBox::Warning, u"Quillo Chat"_s, error, QMessageBox::Ok, this);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setTextFormat(Qt::PlainText);
    box->open();
  });
}

void TMainForm::PlaceDialog(QWidget &dialog) const {
  const QScreen *screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
  const QRect area = screen ? screen->availableGeometry() : QRect();
  dialog.move(CenterOverMainWindow(dialog.frameSize(), frameGeometry(), area, isVisible() && !isMinimized()));
}

void TMainForm::ShowAbout() {
  // Made for the time it is shown only; the window goes on meanwhile.
  auto *about = new TFormAbout(Lang.GetString(Str::AboutQuilloChat), this);
  about->setAttribute(Qt::WA_DeleteOnClose);
  about->adjustSize();
  PlaceDialog(*about);
  about->open();
}
