// SPDX-License-Identifier: GPL-3.0-or-later
#include "mainform.h"
#include "stringids.h"

#include "aboutbox.h"
#include "config.h"
#include "configtable.h"
#include "consolecolors.h"
#include "consolepage.h"
#include "contactlist.h"
#include "contactview.h"
#include "defaultstrings.h"
#include "emoticonmenu.h"
#include "emoticonpictures.h"
#include "emoticons.h"
#include "langcontrol.h"
#include "messageeditor.h"
#include "programfolder.h"
#include "shortcutcodes.h"
#include "textformat.h"
#include "toolrow.h"
#include "windowstack.h"

#include <QActionGroup>
#include <QApplication>
#include <QCloseEvent>
#include <QCursor>
#include <QDesktopServices>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenuBar>
#include <QMessageBox>
#include <QScreen>
#include <QSplitter>
#include <QStandardPaths>
#include <QStyle>
#include <QTabBar>
#include <QTimer>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>
#include <QWindow>

using namespace Qt::StringLiterals;

namespace {

constexpr int MinMessageWidth = 340;
constexpr int CollapsedWidth = 12;

// The message pages' tabs are at least 125 pixels wide. A tab bar of our
// own rather than a style sheet, which would slow every widget's polish.
class TPageTabBar : public QTabBar {
protected:
  QSize tabSizeHint(int index) const override {
    QSize size = QTabBar::tabSizeHint(index);
    size.setWidth(std::max(size.width(), 125));
    return size;
  }
};

class TPageControl : public QTabWidget {
public:
  TPageControl() { setTabBar(new TPageTabBar); }
};
constexpr int SplitterHMinimum = 30;

QKeySequence Shortcut(uint16_t code) { return QKeySequence(ShortcutToKey(code)); }

QIcon ThemeIcon(const char *name, QStyle::StandardPixmap fallback) {
  return QIcon::fromTheme(QString::fromLatin1(name), QApplication::style()->standardIcon(fallback));
}

} // namespace

TMainForm::TMainForm(TConfig &config, const TLangControl &lang, TContactList &contacts,
                     const TEmoticonStorage &emoticons, QWidget *parent)
    : QMainWindow(parent), Writer(emoticons, [&lang](int id) { return lang.GetString(id); }), Core(config),
      History([&lang](int id) { return lang.GetString(id); }, ProgramFolder(), DefaultSaveDialog(this)), Config(config),
      Lang(lang), Contacts(contacts), Emoticons(emoticons) {
  setWindowTitle(u"Quillo Chat"_s);
  setMinimumSize(450, 240);
  resize(Config.GetInt(ChatCfg::window_width), Config.GetInt(ChatCfg::window_height));
  Sticky = new TStickyWindow(this);
  Hotkey = new TGlobalHotkey(this);
  connect(Hotkey, &TGlobalHotkey::Pressed, this, [this] { TrayIconClick(); });
  // A panel can go away while the window hides in its tray (a desktop
  // restarting its shell, a user removing the tray applet).
  TrayWatch = new QTimer(this);
  TrayWatch->setInterval(2000);
  connect(TrayWatch, &QTimer::timeout, this, &TMainForm::TrayWatchTimer);
  BuildWindow();
  BuildMenus();
  BuildTray();
  ApplyTexts();
  UpdateLayout();
  // Looking up the icon theme and drawing the pictures takes a good part of
  // the start; the window shows first and gets its images a moment later.
  QTimer::singleShot(0, this, &TMainForm::ApplyImages);
}

TFormPopupMsg &TMainForm::Popup() {
  // Made when the first popup shows: most runs never need one.
  if (!PopupWindow) {
    PopupWindow = std::make_unique<TFormPopupMsg>([this](int id) { return Lang.GetString(id); });
    connect(PopupWindow.get(), &TFormPopupMsg::Clicked, this, [this](int x) { TrayIconClick(x); });
  }
  return *PopupWindow;
}

void TMainForm::ApplyImages() {
  btEmoticons->setIcon(QIcon(QPixmap::fromImage(EmoticonPicture(0, 2.0))));
  // From the desktop's icon theme, with the style's own where the theme has none.
  const std::pair<QAction *, std::pair<const char *, QStyle::StandardPixmap>> images[] = {
      {Font->ActFontSizeMinus, {"zoom-out", QStyle::SP_ArrowDown}},
      {Font->ActFontSizePlus, {"zoom-in", QStyle::SP_ArrowUp}},
      {Font->ActFont, {"preferences-desktop-font", QStyle::SP_FileDialogDetailedView}},
      {miAntiboss, {"window-minimize", QStyle::SP_TitleBarMinButton}},
      {Edit->ActCut, {"edit-cut", QStyle::SP_DialogDiscardButton}},
      {Edit->ActCopy, {"edit-copy", QStyle::SP_FileDialogNewFolder}},
      {Edit->ActPaste, {"edit-paste", QStyle::SP_DialogApplyButton}},
      {Edit->ActSaveSession, {"document-save-as", QStyle::SP_DialogSaveButton}},
      {miUpdateClients, {"view-refresh", QStyle::SP_BrowserReload}},
      {miSortByGender, {"view-sort-descending", QStyle::SP_ArrowDown}},
      {miSortByNic, {"view-sort-ascending", QStyle::SP_ArrowUp}},
      {miPreferences, {"preferences-system", QStyle::SP_FileDialogDetailedView}},
      {miWeb, {"applications-internet", QStyle::SP_DriveNetIcon}},
      {miAbout, {"help-about", QStyle::SP_MessageBoxInformation}},
  };
  for (const auto &[a, image] : images)
    a->setIcon(ThemeIcon(image.first, image.second));
  Color->ShowColorOnButton(MessageColor);
}

TMainForm::~TMainForm() = default;

void TMainForm::BuildWindow() {
  PageCtrlMessages = new TPageControl;
  edGeneral = new TConsolePage;
  edPrivate = new TConsolePage;
  PageCtrlMessages->addTab(edGeneral, QString());
  PageCtrlMessages->addTab(edPrivate, QString());
  Writer.Attach(*edGeneral);
  Writer.Attach(*edPrivate);

  // The editor area: the tool bar with the send button above the editor.
  TabCtrlMsgEdit = new QWidget;
  auto *editLayout = new QVBoxLayout(TabCtrlMsgEdit);
  editLayout->setContentsMargins(0, 2, 0, 0);
  editLayout->setSpacing(2);
  auto *bar = new QHBoxLayout;
  tools = new TToolRow;
  btSend = new QToolButton;
  btSend->setObjectName(u"btSend"_s);
  btSend->setFixedWidth(124);
  btSend->setToolButtonStyle(Qt::ToolButtonTextOnly);
  bar->addWidget(tools, 1);
  bar->addWidget(btSend);
  edMsg = new TMessageEditor;
  editLayout->addLayout(bar);
  editLayout->addWidget(edMsg, 1);

  SplitterV = new QSplitter(Qt::Vertical);
  SplitterV->addWidget(PageCtrlMessages);
  SplitterV->addWidget(TabCtrlMsgEdit);
  SplitterV->setHandleWidth(3);
  SplitterV->setChildrenCollapsible(false);
  SplitterV->setStretchFactor(0, 1);
  SplitterV->setStretchFactor(1, 0);
  SplitterV->setSizes(
      {height() - Config.GetInt(ChatCfg::msg_editor_height), Config.GetInt(ChatCfg::msg_editor_height)});

  PanelClients = new QWidget;
  auto *clientsLayout = new QVBoxLayout(PanelClients);
  clientsLayout->setContentsMargins(0, 0, 0, 0);
  lvClients = new TContactView(Contacts);
  sbUnhideCL = new QToolButton;
  sbUnhideCL->setObjectName(u"sbUnhideCL"_s);
  sbUnhideCL->setAutoRaise(true);
  sbUnhideCL->setCursor(Qt::PointingHandCursor);
  sbUnhideCL->setArrowType(Qt::LeftArrow);
  sbUnhideCL->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
  sbUnhideCL->hide();
  clientsLayout->addWidget(lvClients);
  clientsLayout->addWidget(sbUnhideCL);
  connect(sbUnhideCL, &QToolButton::clicked, this, &TMainForm::sbUnhideCLClick);

  SplitterH = new QSplitter(Qt::Horizontal);
  SplitterH->addWidget(SplitterV);
  SplitterH->addWidget(PanelClients);
  SplitterH->setChildrenCollapsible(false);
  SplitterH->setStretchFactor(0, 1);
  SplitterH->setStretchFactor(1, 0);
  PanelClients->setMinimumWidth(CollapsedWidth);
  SplitterH->setSizes(
      {width() - Config.GetInt(ChatCfg::contact_list_width), Config.GetInt(ChatCfg::contact_list_width)});
  // The collapse rule runs once, when the handle is let go, not on every
  // step of a drag (the count of steps would decide the outcome).
  connect(SplitterH, &QSplitter::splitterMoved, this, [this] {
    HandleHDragged = true;
    UpdateLayout();
  });
  SplitterH->handle(1)->installEventFilter(this);
  connect(SplitterV, &QSplitter::splitterMoved, this, [this] { UpdateLayout(); });
  setCentralWidget(SplitterH);

  Status = new TStatusPanels;
  setStatusBar(Status);

  // The console's controllers.
  Core.Attach(PageCtrlMessages, edMsg);
  connect(&Core, &TChatCore::SendConferenceRequested, this, &TMainForm::SendConferenceRequested);
  connect(&Core, &TChatCore::SendPrivateRequested, this, &TMainForm::SendPrivateRequested);
  connect(btSend, &QToolButton::clicked, this, [this] { Core.Send(); });
  Edit = new TEditCommands(PageCtrlMessages, edMsg, edGeneral, edPrivate, this);
  Font = new TFontCommands(edMsg, edGeneral, edPrivate, this);
  Links = new TLinkHandler(edMsg, this);
  Links->ToCodePage = [this](const QString &text) { return ToCodePage ? ToCodePage(text) : text; };
  // Nicks are compared as the list shows them, decoded from the code page
  // they travel in (Cyrillic, Czech, Polish nicks included).
  Links->IsPresent = [this](const QString &nick) { return Contacts.FindByDisplayName(nick) != nullptr; };
  connect(Links, &TLinkHandler::OpenFailed, this, &TMainForm::ReportOpenFailure);
  for (TLinkTextEdit *control : std::initializer_list<TLinkTextEdit *>{edGeneral, edPrivate, edMsg}) {
    connect(control, &TLinkTextEdit::LinkClicked, this,
            [this](const QString &link, Qt::MouseButton button) { Links->ConsoleURLClick(link, button); });
    connect(control, &TLinkTextEdit::ContextMenuRequested, this,
            [this](const QPoint &at) { Edit->ShowContextMenu(at); });
  }
  connect(Edit->ActSaveSession, &QAction::triggered, this, &TMainForm::SaveSession);

  // The tool bar.
  auto *emoticons = btEmoticons = new QToolButton;
  EmoticonMenu = new QMenu(emoticons);
  // The pictures are drawn the first time the menu opens.
  connect(EmoticonMenu, &QMenu::aboutToShow, this, [this] {
    if (EmoticonMenu->isEmpty())
      BuildEmoticonMenu(*EmoticonMenu, [this](int picture) { InsertEmoticonCode(*edMsg, Emoticons, picture); });
  });
  emoticons->setMenu(EmoticonMenu);
  emoticons->setPopupMode(QToolButton::InstantPopup);
  tools->AddWidget(emoticons);
  tools->AddSeparator();
  tools->AddAction(Font->ActFontSizeMinus);
  tools->AddAction(Font->ActFontSizePlus);
  tools->AddSeparator();
  auto *colorButton = btColor = new QToolButton;
  tools->AddWidget(colorButton);
  tools->AddAction(Font->ActFont);
  auto *colorSubmenu = new QMenu(this);
  Color = new TColorMenuCtrl(colorButton, colorSubmenu, this);
  Color->BuildColorMenus();
  Color->EditorColor = [this] { return MessageColor; };
  connect(Color, &TColorMenuCtrl::ColorChosen, this, [this] {
    MessageColor = Color->CurrentColor;
    QPalette palette = edMsg->palette();
    palette.setColor(QPalette::Text, ToQColor(MessageColor, palette));
    edMsg->setPalette(palette);
    StoreMessageFont();
  });
  connect(Font, &TFontCommands::EditorFontChanged, this, [this] {
    StoreMessageFont();
    FitEditorMinHeight();
  });
}

void TMainForm::StoreMessageFont() {
  const QFont font = edMsg->font();
  Config.SetInt(ChatCfg::msg_color, MessageColor);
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
  const auto code = static_cast<uint16_t>(c.GetInt(ChatCfg::hot_key));
  const TGlobalHotkey::TStatus hotkey = Hotkey->SetShortcut(code);
  QString hotkeyText = code ? QKeySequence(ShortcutToKey(code)).toString(QKeySequence::NativeText) : QString();
  if (hotkey == TGlobalHotkey::TStatus::Unavailable) {
    // A sign that reads in every language; the hint says why.
    hotkeyText = u"\u26A0 "_s + hotkeyText;
    Status->SetPanelHint(TStatusPanels::Hotkey, Hotkey->Unavailability());
  }
  Status->SetPanel(TStatusPanels::Hotkey, hotkeyText);
  Sticky->Rules = {c.GetBool(ChatCfg::snap_enabled), c.GetBool(ChatCfg::move_inside_desktop),
                   c.GetInt(ChatCfg::snap_threshold)};
  btSend->setToolTip(c.GetInt(ChatCfg::send_key) != 0 ? u"(Enter)"_s : u"(Ctrl+Enter)"_s);
  Tray.SetVisible(c.GetBool(ChatCfg::show_tray_icon));
  UpdateOpenHistory();
  miAntiboss->setEnabled(c.GetBool(ChatCfg::antiboss_enabled));
  if (!c.GetBool(ChatCfg::antiboss_hotkey_enabled)) {
    miAntiboss->setShortcut({});
  } else {
    const int key = c.GetInt(ChatCfg::antiboss_hotkey);
    if (key >= 0 && key <= 2)
      miAntiboss->setShortcut(Shortcut(std::array<uint16_t, 3>{27, 123, 19}[static_cast<size_t>(key)]));
  }
  miShowNic->setChecked(c.GetBool(ChatCfg::show_nic_at_statusbar));
  (c.GetBool(ChatCfg::contact_list_sort_by_gender) ? miSortByGender : miSortByNic)->setChecked(true);
  UpdateNickPanel();

  // The message font and colour; a font name of "0" keeps the current font.
  MessageColor = c.GetInt(ChatCfg::msg_color);
  if (c.GetStr(ChatCfg::font_name) == u"0")
    StoreMessageFont();
  QFont font(c.GetStr(ChatCfg::font_name));
  font.setPointSize(std::max(1, c.GetInt(ChatCfg::font_size)));
  font.setFixedPitch(c.GetInt(ChatCfg::font_pitch) == 2);
  font.setBold(c.GetBool(ChatCfg::font_is_bold));
  font.setItalic(c.GetBool(ChatCfg::font_is_italic));
  font.setUnderline(c.GetBool(ChatCfg::font_is_underline));
  edMsg->setFont(font);
  QPalette palette = edMsg->palette();
  palette.setColor(QPalette::Text, ToQColor(MessageColor, palette));
  edMsg->setPalette(palette);
  ApplyFontToPage(*edGeneral, font);
  ApplyFontToPage(*edPrivate, font);
  Font->UpdateSizeCommands();
  Color->ShowColorOnButton(MessageColor);
}

void TMainForm::BuildMenus() {
  QMenuBar *bar = menuBar();
  // A command in a menu, or one of the window's own that works by its key.
  auto action = [this](QWidget *owner, uint16_t shortcut, std::function<void()> run) {
    QAction *a = owner->addAction(QString());
    if (shortcut)
      a->setShortcut(Shortcut(shortcut));
    if (run)
      connect(a, &QAction::triggered, this, std::move(run));
    return a;
  };
  QMenu *file = bar->addMenu(QString());
  file->setObjectName(u"miFile"_s);
  miNewUser = action(file, 16462, [this] { Q_EMIT ChangeUserRequested(); });
  file->addAction(Edit->ActSaveSession);
  Edit->ActSaveSession->setShortcut(Shortcut(16467));
  file->addSeparator();
  miOpenHistory = action(file, 16456, [this] {
    const QString history = Config.GetStr(ChatCfg::history_file_name);
    if (!THistoryCommands::OpenHistoryViewer(history))
      ReportOpenFailure(history);
  });
  // The file may have come or gone since the settings were applied.
  connect(file, &QMenu::aboutToShow, this, &TMainForm::UpdateOpenHistory);
  file->addSeparator();
  miAntiboss = action(file, 27, [this] { Antiboss(); });
  miExit = action(file, 0, [this] { Exit(); });

  QMenu *edit = bar->addMenu(QString());
  edit->setObjectName(u"miEdit"_s);
  edit->addActions({Edit->ActCut, Edit->ActCopy, Edit->ActPaste});
  edit->addSeparator();
  edit->addAction(Edit->ActSelectAll);
  edit->addSeparator();
  edit->addActions({Edit->ActClearEditor, Edit->ActClearCurrentPage, Edit->ActClearAll});

  QMenu *view = bar->addMenu(QString());
  view->setObjectName(u"miView"_s);
  miUpdateClients = action(view, 116, [this] { Q_EMIT UpdateClientsRequested(); });
  view->addSeparator();
  view->addActions({Font->ActFontSizeMinus, Font->ActFontSizePlus});
  view->addSeparator();
  QAction *colorItem = view->addMenu(Color->ColorSubmenu());
  colorItem->setObjectName(u"miFontColor"_s);
  view->addAction(Font->ActFont);
  view->addSeparator();
  miShowNic = action(view, 8309, [this] {
    Config.SetBool(ChatCfg::show_nic_at_statusbar, miShowNic->isChecked());
    UpdateNickPanel();
  });
  miShowNic->setCheckable(true);
  auto *sortGroup = new QActionGroup(this);
  // In no menu, but working by their keys: they belong to the window, as a
  // hidden menu item would take no shortcut.
  miSortByGender = action(this, 16496, [this] {
    lvClients->SortByGender();
    edMsg->setFocus();
  });
  miSortByNic = action(this, 16497, [this] {
    lvClients->SortByNic();
    edMsg->setFocus();
  });
  for (QAction *a : {miSortByGender, miSortByNic}) {
    a->setCheckable(true);
    sortGroup->addAction(a);
  }

  QMenu *options = bar->addMenu(QString());
  options->setObjectName(u"miTools"_s);
  miPreferences = action(options, 16464, [this] { Q_EMIT PreferencesRequested(); });
  options->addSeparator();
  miLanguage = options->addMenu(QString());
  miLanguage->setObjectName(u"miLanguage"_s);
  tools->AddSeparator();
  tools->AddAction(miPreferences);

  QMenu *help = bar->addMenu(QString());
  help->setObjectName(u"miHelp"_s);
  miWeb = action(help, 0, [] { QDesktopServices::openUrl(QUrl(QString::fromLatin1(ProductHomePage))); });
  miDonate =
      action(help, 0, [] { QDesktopServices::openUrl(QUrl(QString::fromLatin1(ProductHomePage) + u"donate"_s)); });
  // Help and the update check are not offered; their items stay hidden.
  miHelpContents = action(help, 112, nullptr);
  miCheckForUpdates = action(help, 0, nullptr);
  for (QAction *hidden : {miHelpContents, miCheckForUpdates}) {
    hidden->setVisible(false);
    hidden->setEnabled(false);
  }
  help->addSeparator();
  miAbout = action(help, 0, [this] { ShowAbout(); });

  // The contact list's menu.
  ContactMenu = new QMenu(this);
  mipIgnore = ContactMenu->addAction(QString());
  mipIgnore->setCheckable(true);
  connect(mipIgnore, &QAction::triggered, this, [this] {
    // The tick has flipped already; it flips back unless the contact is still there.
    if (ContactMenuTarget.isEmpty() || !Contacts.SetIgnored(ContactMenuTarget, mipIgnore->isChecked()))
      mipIgnore->setChecked(!mipIgnore->isChecked());
    edMsg->setFocus();
  });
  ContactMenu->addSeparator();
  ContactMenu->addAction(miUpdateClients);
  connect(lvClients, &TContactView::ContextMenuRequested, this, &TMainForm::ShowContactMenu);
  connect(lvClients, &TContactView::AddressRequested, this, [this](const QString &nick) {
    Links->IsPresent(nick) ? Links->ConsoleURLClick(nick, Qt::LeftButton) : void();
  });
  connect(lvClients, &TContactView::QuoteRequested, this, [this](const QString &nick) {
    QTextCursor cursor = edMsg->textCursor();
    cursor.insertText(u'"' + nick + u'"');
    edMsg->setTextCursor(cursor);
    edMsg->setFocus();
  });
}

void TMainForm::ShowContactMenu(const QPoint &globalPos, const QByteArray &nick) {
  const TContactInfo *contact = nick.isEmpty() ? nullptr : Contacts.FindContact(nick);
  ContactMenuTarget = contact ? nick : QByteArray();
  mipIgnore->setEnabled(contact != nullptr);
  mipIgnore->setChecked(contact && contact->Ignored);
  ContactMenu->popup(globalPos);
}

void TMainForm::BuildTray() {
  QMenu &menu = Tray.Menu;
  QAction *showHide = menu.addAction(u"Show/Hide Quillo Chat"_s, this, [this] { TrayIconClick(); });
  QFont bold = showHide->font();
  bold.setBold(true);
  showHide->setFont(bold);
  menu.setDefaultAction(showHide);
  menu.addSeparator();
  menu.addActions({miNewUser, miPreferences, miAbout});
  menu.addSeparator();
  menu.addAction(miAntiboss);
  menu.addSeparator();
  menu.addAction(miExit);
  connect(&Tray, &TTrayIcon::Clicked, this, [this] { TrayIconClick(); });
}

void TMainForm::ApplyTexts() {
  const auto s = [this](int id) { return Lang.GetString(id); };
  PageCtrlMessages->setTabText(0, s(Str::Conference));
  PageCtrlMessages->setTabText(1, s(Str::Private));
  const QList<QAction *> menus = menuBar()->actions();
  const int menuIds[] = {Str::MenuFile, Str::MenuEdit, Str::MenuView, Str::MenuOptions, Str::MenuHelp};
  for (int i = 0; i < menus.size() && i < 5; ++i)
    menus[i]->setText(s(menuIds[i]));
  miNewUser->setText(s(Str::ChangeUser));
  miOpenHistory->setText(s(Str::OpenHistory));
  miAntiboss->setText(s(Str::MenuAntiboss));
  miExit->setText(s(Str::Exit));
  miUpdateClients->setText(s(Str::UpdateContactList));
  miShowNic->setText(s(Str::ShowMyNicAtStatusBar));
  miSortByGender->setText(s(Str::SortByGender));
  miSortByNic->setText(s(Str::SortByNic));
  miPreferences->setText(s(Str::MenuPreferences));
  miHelpContents->setText(s(Str::HelpContents));
  miWeb->setText(s(Str::MenuWeb));
  miCheckForUpdates->setText(s(Str::CheckForUpdates));
  miAbout->setText(s(Str::About));
  miDonate->setText(s(Str::DonateViaPayPal));
  mipIgnore->setText(s(Str::Ignore));
  Color->ColorSubmenu()->setTitle(s(Str::MenuMessageColor));
  Color->SetColorCaptions(s);
  Edit->SetCaptions(s);
  Font->ActFont->setText(s(Str::MenuSelectFont));
  Font->ActFontSizePlus->setText(s(Str::MenuIncreaseFontSize));
  Font->ActFontSizeMinus->setText(s(Str::MenuDecreaseFontSize));
  Font->ActFontSizeMinus->setToolTip(s(Str::DecreaseFontSizeHint));
  Font->ActFontSizePlus->setToolTip(s(Str::IncreaseFontSizeHint));
  Font->ActFont->setToolTip(s(Str::SelectFontHint));
  btEmoticons->setToolTip(s(Str::InsertEmoticon));
  btColor->setToolTip(s(Str::MessageColorHint));
  miPreferences->setToolTip(s(Str::PreferencesHint));
  miLanguage->setTitle(s(Str::MenuLanguage));
  btSend->setText(s(Str::Send));
  Status->SetHints(s);
}

bool TMainForm::ContactListCollapsed() const { return sbUnhideCL->isVisible(); }

void TMainForm::SavePosition() {
  const QRect normal = normalGeometry().isValid() ? normalGeometry() : geometry();
  Config.SetInt(ChatCfg::window_x, normal.x());
  Config.SetInt(ChatCfg::window_y, normal.y());
  Config.SetInt(ChatCfg::window_width, normal.width());
  Config.SetInt(ChatCfg::window_height, normal.height());
  Config.SetBool(ChatCfg::window_maximized, isMaximized());
  Config.SetInt(ChatCfg::active_page, PageCtrlMessages->currentIndex());
  Config.SetInt(ChatCfg::msg_editor_height, TabCtrlMsgEdit->height());
  Config.SetBool(ChatCfg::contact_list_hidden, ContactListCollapsed());
  Config.SetInt(ChatCfg::contact_list_width, PanelClients->width());
}

void TMainForm::RestorePlacement() {
  setGeometry(Config.GetInt(ChatCfg::window_x), Config.GetInt(ChatCfg::window_y), Config.GetInt(ChatCfg::window_width),
              Config.GetInt(ChatCfg::window_height));
}

void TMainForm::RestoreLayout() {
  if (Config.GetBool(ChatCfg::window_maximized))
    showMaximized();
  Core.ShowPage(std::clamp(Config.GetInt(ChatCfg::active_page), 0, 1));
  const QList<int> v = SplitterV->sizes();
  const int editor = Config.GetInt(ChatCfg::msg_editor_height);
  SplitterV->setSizes({v[0] + v[1] - editor, editor});
  const QList<int> h = SplitterH->sizes();
  const int width =
      Config.GetBool(ChatCfg::contact_list_hidden) ? SplitterHMinimum : Config.GetInt(ChatCfg::contact_list_width);
  SplitterH->setSizes({h[0] + h[1] - width, width});
  if (Config.GetBool(ChatCfg::contact_list_hidden))
    SplitterHMoved(); // collapses the list
  UpdateLayout();
}

void TMainForm::UpdateLayout() {
  // The editor area at most half of the messages panel.
  const QList<int> v = SplitterV->sizes();
  if (v.size() == 2) {
    const int half = (v[0] + v[1]) / 2;
    if (v[1] > half)
      SplitterV->setSizes({v[0] + v[1] - half, half});
  }
  // The message side at least 340 pixels wide.
  const QList<int> h = SplitterH->sizes();
  if (h.size() == 2 && centralWidget()->width() - MinMessageWidth < h[1])
    SplitterH->setSizes({h[0] + h[1] - std::max(CollapsedWidth, centralWidget()->width() - MinMessageWidth),
                         std::max(CollapsedWidth, centralWidget()->width() - MinMessageWidth)});
  TabCtrlMsgEdit->setMinimumHeight(EditorMinHeight);
}

void TMainForm::SplitterHMoved() {
  if (sbUnhideCL->isVisible() && !JustCollapsed) {
    sbUnhideCLClick();
    return;
  }
  JustCollapsed = false;
  const QList<int> h = SplitterH->sizes();
  if (h.size() == 2 && SplitterHMinimum >= h[1] && lvClients->isVisible()) {
    lvClients->hide();
    sbUnhideCL->show();
    SplitterH->setSizes({h[0] + h[1] - CollapsedWidth, CollapsedWidth});
    JustCollapsed = true;
  }
  UpdateLayout();
}

void TMainForm::sbUnhideCLClick() {
  sbUnhideCL->hide();
  const QList<int> h = SplitterH->sizes();
  if (h.size() == 2 && SplitterHMinimum >= h[1])
    SplitterH->setSizes({h[0] + h[1] - SplitterHMinimum, SplitterHMinimum});
  lvClients->show();
  UpdateLayout();
}

void TMainForm::FitEditorMinHeight() {
  const QFontMetrics metrics(edMsg->font());
  const int oldMinimum = EditorMinHeight;
  const int oldHeight = TabCtrlMsgEdit->height();
  EditorMinHeight = metrics.boundingRect(u"HIg"_s).height() + (edMsg->height() - edMsg->viewport()->height()) +
                    btSend->sizeHint().height() + 4 + 1;
  TabCtrlMsgEdit->setMinimumHeight(EditorMinHeight);
  const QList<int> v = SplitterV->sizes();
  if (v.size() == 2 && (oldHeight < EditorMinHeight || oldHeight == oldMinimum))
    SplitterV->setSizes({v[0] + v[1] - EditorMinHeight, EditorMinHeight});
  // The editor's top edge, and the size buttons with it, moved: a pointer
  // over the window follows, so that it stays over the button just clicked.
  const int moved = TabCtrlMsgEdit->height() - oldHeight;
  const QPoint pointer = QCursor::pos();
  if (moved != 0 && isVisible() && frameGeometry().contains(pointer))
    QCursor::setPos(pointer.x(), pointer.y() - moved);
}

bool TMainForm::eventFilter(QObject *watched, QEvent *event) {
  if (event->type() == QEvent::MouseButtonRelease && watched == SplitterH->handle(1) && HandleHDragged) {
    HandleHDragged = false;
    // After the splitter has taken the release (a splitter that does not
    // resize while dragging moves only then).
    QMetaObject::invokeMethod(this, &TMainForm::SplitterHMoved, Qt::QueuedConnection);
  }
  return QMainWindow::eventFilter(watched, event);
}

void TMainForm::keyPressEvent(QKeyEvent *event) {
  if (event->key() == Qt::Key_Tab && (event->modifiers() & Qt::ControlModifier)) {
    PageCtrlMessages->setCurrentIndex(1 - PageCtrlMessages->currentIndex());
    event->accept();
    return;
  }
  QMainWindow::keyPressEvent(event);
}

void TMainForm::resizeEvent(QResizeEvent *event) {
  QMainWindow::resizeEvent(event);
  UpdateLayout();
}

void TMainForm::changeEvent(QEvent *event) {
  QMainWindow::changeEvent(event);
  if (event->type() == QEvent::ActivationChange && isActiveWindow()) {
    SetTrayBlinking(false);
    Tray.ShowImage(0);
  }
  if (event->type() == QEvent::WindowStateChange && isMinimized() && HidesIntoTray()) {
    // Only the tray icon remains: a hidden window has no taskbar button.
    const auto *change = static_cast<QWindowStateChangeEvent *>(event);
    Config.SetBool(ChatCfg::window_maximized, change->oldState() & Qt::WindowMaximized);
    QMetaObject::invokeMethod(
        this,
        [this] {
          hide();
          TrayWatch->start();
        },
        Qt::QueuedConnection);
  }
}

void TMainForm::closeEvent(QCloseEvent *event) {
  if (!Exiting && Config.GetBool(ChatCfg::minimize_on_close)) {
    event->ignore();
    MinimizeWindow();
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

bool TMainForm::HidesIntoTray() const {
  return Config.GetBool(ChatCfg::no_button_on_taskbar) && Config.GetBool(ChatCfg::show_tray_icon) && Tray.IsShown();
}

void TMainForm::MinimizeWindow() {
  if (HidesIntoTray()) {
    Config.SetBool(ChatCfg::window_maximized, isMaximized());
    hide();
    TrayWatch->start();
  } else {
    showMinimized();
  }
}

void TMainForm::TrayWatchTimer() {
  if (isVisible()) {
    TrayWatch->stop();
  } else if (!Tray.IsShown()) {
    TrayWatch->stop();
    showMinimized();
  }
}

void TMainForm::ShowFromElsewhere() {
  if (IsChatObscured()) {
    RestoreWindow();
  } else {
    raise();
    activateWindow();
  }
}

void TMainForm::RestoreWindow() {
  TrayWatch->stop();
  SetTrayBlinking(false);
  if (Config.GetBool(ChatCfg::window_maximized))
    showMaximized();
  else
    showNormal();
  raise();
  activateWindow();
}

bool TMainForm::IsChatObscured() const {
  if (isActiveWindow())
    return false;
  if (isMinimized() || !isVisible())
    return true;
  // Covered by windows above it? Where the desktop cannot tell, a window
  // that is not in front counts as needing to be shown.
  const auto above = WindowsAbove(winId());
  return !above || IsCoveredBy(frameGeometry(), *above);
}

void TMainForm::TrayIconClick(int x) {
  if (IsChatObscured()) {
    if (x == 5000)
      Core.ShowPage(TChatCore::ConferencePage);
    else if (x == 10000)
      Core.ShowPage(TChatCore::PrivatePage);
    RestoreWindow();
  } else {
    MinimizeWindow();
  }
}

void TMainForm::SetTrayBlinking(bool on) { Tray.SetBlinking(on); }

void TMainForm::FlashTaskbarButton() { QApplication::alert(this); }

void TMainForm::ReportOpenFailure(const QString &target) {
  const bool opener = !QStandardPaths::findExecutable(u"xdg-open"_s).isEmpty();
  const QString line =
      FillPlaceholder(Lang.GetString(Str::CannotOpen), target) + u": "_s + Lang.GetString(opener ? 171 : 172);
  const bool conference = PageCtrlMessages->currentIndex() == TChatCore::ConferencePage;
  Writer.WriteFailureLine(*(conference ? edGeneral : edPrivate), true, line);
}

void TMainForm::UpdateOpenHistory() {
  miOpenHistory->setEnabled(QFileInfo::exists(Config.GetStr(ChatCfg::history_file_name)));
}

void TMainForm::UpdateNickPanel() {
  Status->SetPanel(TStatusPanels::Nick,
                   Config.GetBool(ChatCfg::show_nic_at_statusbar) ? Config.GetStr(ChatCfg::user_name) : QString());
}

void TMainForm::ShowChatState(const QString &text) { Status->SetPanel(TStatusPanels::State, text); }

void TMainForm::Antiboss() {
  switch (Config.GetInt(ChatCfg::antiboss_action)) {
  case 0:
    MinimizeWindow();
    break;
  case 1:
    Edit->ClearAll();
    if (PopupWindow)
      PopupWindow->HidePopup();
    break;
  default:
    break;
  }
}

void TMainForm::SaveSession() {
  const bool conference = PageCtrlMessages->currentIndex() == TChatCore::ConferencePage;
  // The page saved becomes the control the edit commands work on.
  (conference ? edGeneral : edPrivate)->setFocus();
  Edit->UpdateEditCommands();
  QString error;
  if (!History.SaveSession(*(conference ? edGeneral : edPrivate)->document(), conference, &error) && !error.isEmpty())
    QMessageBox::warning(this, u"Quillo Chat"_s, error);
}

void TMainForm::PlaceDialog(QWidget &dialog) const {
  const QScreen *screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
  const QRect area = screen ? screen->availableGeometry() : QRect();
  dialog.move(CenterOverMainWindow(dialog.frameSize(), frameGeometry(), area, isVisible() && !isMinimized()));
}

void TMainForm::ShowAbout() {
  // Made for the time it is shown only.
  TFormAbout about(Lang.GetString(Str::AboutQuilloChat), this);
  about.adjustSize();
  PlaceDialog(about);
  about.exec();
}
