// SPDX-License-Identifier: GPL-3.0-or-later
#include "paramsdialog.h"
#include "addresslistedit.h"
#include "plaintext.h"

#include "settingbinding.h"
#include "stringids.h"

#include "config.h"
#include "configtable.h"
#include "hotkeyedit.h"
#include "nickcodepage.h"
#include "programfolder.h"
#include "sound.h"
#include "udpsocket.h"
#include "wirecodepages.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFileDialog>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QScreen>
#include <QScrollArea>
#include <QSpinBox>
#include <QTabWidget>
#include <QToolButton>
#include <QTreeWidget>

#include <climits>

using namespace Qt::StringLiterals;
using namespace ChatCfg;

namespace {

// A warning over the dialog that lets it go on (no nested event loop).
void ShowWarning(QWidget *parent, const QString &caption, const QString &text) {
  auto *box = new QMessageBox(QMessageBox::Warning, caption, text, QMessageBox::Ok, parent);
  box->setTextFormat(Qt::PlainText);
  box->setAttribute(Qt::WA_DeleteOnClose);
  box->open();
}

// The sound rows: event caption, check box setting, file setting.
struct TSoundRow {
  int Caption;
  TSetting<bool> Enabled;
  TSetting<QString> File;
};
constexpr std::array<TSoundRow, 3> SoundRows{{
    {Str::SoundNewUser, sound_enabled_new_contact, sound_file_new_contact},
    {Str::SoundConferenceMessage, sound_enabled_incoming_msg, sound_file_incoming_msg},
    {Str::SoundPrivateMessage, sound_enabled_incoming_private_msg, sound_file_incoming_private_msg},
}};

// Places a page's controls top to bottom at indent levels of 16 pixels with
// the given gap above each.
class TPageBuilder {
public:
  explicit TPageBuilder(QWidget *page) : Layout(new QVBoxLayout(page)) {
    Layout->setContentsMargins(16, 16, 16, 16);
    Layout->setSpacing(0);
  }
  // `width` 0 stretches the control to the right margin; otherwise it is
  // the control's least width, and a longer text widens it.
  void Add(QWidget *control, int level, int gap, int width = 0) {
    auto *row = new QHBoxLayout;
    row->setContentsMargins((level - 1) * 16, 0, 0, 0);
    row->setSpacing(4);
    if (width > 0)
      control->setMinimumWidth(width);
    row->addWidget(control, width > 0 ? 0 : 1);
    if (width > 0)
      row->addStretch();
    AddRow(row, gap);
    LastHasStretch = width > 0;
  }
  void AddRow(QBoxLayout *row, int gap) {
    if (Layout->count() > 0)
      Layout->addSpacing(gap);
    Layout->addLayout(row);
    Last = row;
    LastHasStretch = false;
  }
  // A control beside the last one.
  void Beside(QWidget *control) { Last->insertWidget(LastHasStretch ? Last->count() - 1 : Last->count(), control); }
  void End() { Layout->addStretch(); }

private:
  QVBoxLayout *Layout;
  QBoxLayout *Last = nullptr;
  bool LastHasStretch = false;
};

// What is shown is stored, within what the setting can hold where it is
// used: no negative counts, and no value that overflows once it is turned
// into milliseconds, timer ticks or bytes.
QSpinBox *NewSpin(int minimum, int maximum) {
  auto *spin = new QSpinBox;
  spin->setRange(minimum, maximum);
  return spin;
}

void SetEnabled(std::initializer_list<QWidget *> controls, bool on) {
  for (QWidget *w : controls)
    w->setEnabled(on);
}

} // namespace

TFormParams::TFormParams(TConfig &config, TParamsHooks hooks, QWidget *parent)
    : QDialog(parent), Config(config), Hooks(std::move(hooks)) {
  setWindowFlags(Qt::Dialog | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
  auto *layout = new QVBoxLayout(this);
  layout->setContentsMargins(8, 8, 8, 8);
  layout->setSpacing(8);
  pcPref = new QTabWidget;
  pcPref->setUsesScrollButtons(false); // all eight tabs in sight
  // The tabs take the focus themselves, both ways round with Tab; the
  // pages' frame is no stop of its own (and has no name to be read by).
  pcPref->setFocusProxy(nullptr);
  pcPref->setFocusPolicy(Qt::NoFocus);
  for (QWidget *page : {BuildGeneral(), BuildView(), BuildPopups(), BuildSounds(), BuildNetwork(), BuildHistory(),
                        BuildAntiboss(), BuildLanguage()})
    pcPref->addTab(page, QString());
  // On a small screen or at a high scale the pages scroll; OK and Cancel
  // stay in sight below them.
  Scroll = new QScrollArea;
  Scroll->setFrameShape(QFrame::NoFrame);
  Scroll->setWidgetResizable(true);
  Scroll->setWidget(pcPref);
  // Not a stop for Tab: the keyboard goes to the tabs and the controls
  // (and Ctrl+Tab, which turns the pages, reaches the tabs from them).
  Scroll->setFocusPolicy(Qt::NoFocus);
  layout->addWidget(Scroll, 1);

  const bool dpi96 = logicalDpiX() == 96;
  const QSize button = dpi96 ? QSize(104, 28) : QSize(130, 35);
  btOK = new QPushButton;
  btOK->setDefault(true);
  btCancel = new QPushButton;
  auto *buttons = new QHBoxLayout;
  buttons->addStretch();
  for (QPushButton *b : {btOK, btCancel}) {
    b->setMinimumSize(button); // wider where the language's text needs it
    buttons->addWidget(b);
  }
  layout->addLayout(buttons);
  connect(btOK, &QPushButton::clicked, this, &QDialog::accept);
  connect(btCancel, &QPushButton::clicked, this, &QDialog::reject);
  BuildBindings();
  NameControls();

  for (QCheckBox *box :
       {cTrayIcon, cBlink, cSnap, cPopups, cEnableSounds, cHistory, cHistoryLimit, cAntiboss, cAntibossHotkey})
    connect(box, &QCheckBox::clicked, this, &TFormParams::UpdateEnabling);
  ApplyTexts();
}

void TFormParams::NameControls() {
  const std::pair<QObject *, const char16_t *> named[] = {{pcPref, u"pcPref"},
                                                          {Scroll, u"Scroll"},
                                                          {btOK, u"btOK"},
                                                          {btCancel, u"btCancel"},
                                                          {hkAppHotkey, u"hkAppHotkey"},
                                                          {cbSendMsgKey, u"cbSendMsgKey"},
                                                          {cbPrivatePages, u"cbPrivatePages"},
                                                          {cSaveUserSettings, u"cSaveUserSettings"},
                                                          {cAutorun, u"cAutorun"},
                                                          {cTrayIcon, u"cTrayIcon"},
                                                          {cNoButtonOnTaskbar, u"cNoButtonOnTaskbar"},
                                                          {cBlink, u"cBlink"},
                                                          {cSnap, u"cSnap"},
                                                          {cMoveInsideDesktop, u"cMoveInsideDesktop"},
                                                          {cMinimizeOnClose, u"cMinimizeOnClose"},
                                                          {seTimesToBlink, u"seTimesToBlink"},
                                                          {seThreshold, u"seThreshold"},
                                                          {cPopups, u"cPopups"},
                                                          {cPopupOnEnterLeave, u"cPopupOnEnterLeave"},
                                                          {cPopupOnPrivate, u"cPopupOnPrivate"},
                                                          {cAnimatedPopups, u"cAnimatedPopups"},
                                                          {seTimeToShowPopup, u"seTimeToShowPopup"},
                                                          {cEnableSounds, u"cEnableSounds"},
                                                          {cSoundIfInactive, u"cSoundIfInactive"},
                                                          {lvSoundFiles, u"lvSoundFiles"},
                                                          {btSelectSoundFile, u"btSelectSoundFile"},
                                                          {btPlaySound, u"btPlaySound"},
                                                          {lblSoundProblem, u"lblSoundProblem"},
                                                          {cbAdapters, u"cbAdapters"},
                                                          {edIP, u"edIP"},
                                                          {sePort, u"sePort"},
                                                          {btDefIP, u"btDefIP"},
                                                          {btDefPort, u"btDefPort"},
                                                          {lblWirePort, u"lblWirePort"},
                                                          {cbCodePage, u"cbCodePage"},
                                                          {cHistory, u"cHistory"},
                                                          {cHistoryLimit, u"cHistoryLimit"},
                                                          {edHistoryFile, u"edHistoryFile"},
                                                          {btHistoryFileSelect, u"btHistoryFileSelect"},
                                                          {seFileSizeLimit, u"seFileSizeLimit"},
                                                          {cAntiboss, u"cAntiboss"},
                                                          {cAntibossHotkey, u"cAntibossHotkey"},
                                                          {cbAntibossAction, u"cbAntibossAction"},
                                                          {cbAntibossHotkey, u"cbAntibossHotkey"},
                                                          {cbNotificationStyle, u"cbNotificationStyle"},
                                                          {lbLanguage, u"lbLanguage"}};
  for (const auto &[control, name] : named)
    control->setObjectName(QString::fromUtf16(name));
}

QSize TFormParams::Room() const {
  const QScreen *on = screen() ? screen() : QGuiApplication::primaryScreen();
  if (!on)
    return {QWIDGETSIZE_MAX, QWIDGETSIZE_MAX};
  // The frame as drawn, or before the desktop has framed the dialog a
  // title bar of about two lines of text.
  const QRect frame = frameGeometry(), client = geometry();
  const QSize frameSize = frame != client ? frame.size() - client.size() : QSize(4, fontMetrics().height() * 2 + 2);
  return on->availableGeometry().size() - frameSize;
}

QString TFormParams::Text(int id) const { return Hooks.Strings ? Hooks.Strings(id) : QString(); }

QWidget *TFormParams::BuildGeneral() {
  auto *page = new QWidget;
  TPageBuilder b(page);
  lblHotkeyToRestore = new QLabel;
  lblHotkeyToRestore->setTextFormat(Qt::PlainText);
  hkAppHotkey = new THotKeyEdit;
  lblHotkeyToRestore->setBuddy(hkAppHotkey);
  lblSendMsgKey = new QLabel;
  lblSendMsgKey->setTextFormat(Qt::PlainText);
  cbSendMsgKey = new QComboBox;
  cbSendMsgKey->addItems({u"<Ctrl>+<Enter>"_s, u"<Enter>"_s});
  lblSendMsgKey->setBuddy(cbSendMsgKey);
  lblPrivatePages = new QLabel;
  lblPrivatePages->setTextFormat(Qt::PlainText);
  cbPrivatePages = new QComboBox;
  cbPrivatePages->addItems({QString(), QString()});                 // by the setting's value
  cbPrivatePages->setSizeAdjustPolicy(QComboBox::AdjustToContents); // its texts change with the language
  lblPrivatePages->setBuddy(cbPrivatePages);
  cSaveUserSettings = new QCheckBox;
  cAutorun = new QCheckBox;
  cTrayIcon = new QCheckBox;
  cNoButtonOnTaskbar = new QCheckBox;
  // How the hotkey works on this desktop, where it is not a plain key grab.
  lblHotkeyNote = new QLabel;
  lblHotkeyNote->setTextFormat(Qt::PlainText);
  lblHotkeyNote->setObjectName(u"lblHotkeyNote"_s);
  lblHotkeyNote->setWordWrap(true);
  lblHotkeyNote->setTextFormat(Qt::PlainText);
  b.Add(lblHotkeyToRestore, 1, 16);
  b.Add(hkAppHotkey, 1, 4, 200);
  b.Add(lblHotkeyNote, 1, 2);
  b.Add(lblSendMsgKey, 1, 16);
  b.Add(cbSendMsgKey, 1, 4, 200);
  b.Add(lblPrivatePages, 1, 16);
  b.Add(cbPrivatePages, 1, 4, 330);
  b.Add(cSaveUserSettings, 1, 16);
  b.Add(cAutorun, 1, 8);
  b.Add(cTrayIcon, 1, 8);
  b.Add(cNoButtonOnTaskbar, 2, 8);
  b.End();
  return page;
}

QWidget *TFormParams::BuildView() {
  auto *page = new QWidget;
  TPageBuilder b(page);
  cBlink = new QCheckBox;
  lblTimesToBlink = new QLabel;
  lblTimesToBlink->setTextFormat(Qt::PlainText);
  seTimesToBlink = NewSpin(0, 1000); // two timer ticks a blink
  cSnap = new QCheckBox;
  lblThreshold = new QLabel;
  lblThreshold->setTextFormat(Qt::PlainText);
  seThreshold = NewSpin(0, 200); // pixels
  cMoveInsideDesktop = new QCheckBox;
  cMinimizeOnClose = new QCheckBox;
  lblTimesToBlink->setBuddy(seTimesToBlink);
  lblThreshold->setBuddy(seThreshold);
  b.Add(cBlink, 1, 16);
  b.Add(lblTimesToBlink, 2, 8);
  b.Add(seTimesToBlink, 2, 4, 75);
  b.Add(cSnap, 1, 16);
  b.Add(lblThreshold, 2, 8);
  b.Add(seThreshold, 2, 4, 75);
  b.Add(cMoveInsideDesktop, 1, 16);
  b.Add(cMinimizeOnClose, 1, 8);
  b.End();
  return page;
}

QWidget *TFormParams::BuildPopups() {
  auto *page = new QWidget;
  TPageBuilder b(page);
  cPopups = new QCheckBox;
  cPopupOnEnterLeave = new QCheckBox;
  cPopupOnPrivate = new QCheckBox;
  lblSecondsToShowPopup = new QLabel;
  lblSecondsToShowPopup->setTextFormat(Qt::PlainText);
  seTimeToShowPopup = NewSpin(0, 3600); // seconds, counted in milliseconds
  lblSecondsToShowPopup->setBuddy(seTimeToShowPopup);
  cAnimatedPopups = new QCheckBox;
  lblNotificationStyle = new QLabel;
  lblNotificationStyle->setTextFormat(Qt::PlainText);
  cbNotificationStyle = new QComboBox;
  cbNotificationStyle->setObjectName(u"cbNotificationStyle"_s);
  cbNotificationStyle->addItems({QString(), QString(), QString()});
  cbNotificationStyle->setSizeAdjustPolicy(QComboBox::AdjustToContents); // its texts change with the language
  lblNotificationStyle->setBuddy(cbNotificationStyle);
  b.Add(cPopups, 1, 16);
  b.Add(cPopupOnEnterLeave, 2, 16);
  b.Add(cPopupOnPrivate, 2, 8);
  b.Add(lblSecondsToShowPopup, 2, 16);
  b.Add(seTimeToShowPopup, 2, 4, 75);
  b.Add(cAnimatedPopups, 2, 16);
  b.Add(lblNotificationStyle, 2, 16);
  b.Add(cbNotificationStyle, 2, 4, 330);
  b.End();
  return page;
}

QWidget *TFormParams::BuildSounds() {
  auto *page = new QWidget;
  TPageBuilder b(page);
  cEnableSounds = new QCheckBox;
  cSoundIfInactive = new QCheckBox;
  lvSoundFiles = new QTreeWidget;
  lvSoundFiles->setColumnCount(2);
  lvSoundFiles->setRootIsDecorated(false);
  lvSoundFiles->setSelectionBehavior(QAbstractItemView::SelectRows);
  lvSoundFiles->setEditTriggers(QAbstractItemView::NoEditTriggers);
  lvSoundFiles->header()->setSectionsMovable(false);
  lvSoundFiles->setTextElideMode(Qt::ElideMiddle); // a long path still shows its file's name
  for (size_t i = 0; i < SoundRows.size(); ++i) {
    auto *row = new QTreeWidgetItem(lvSoundFiles);
    row->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
    row->setCheckState(0, Qt::Checked);
  }
  lvSoundFiles->header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
  btSelectSoundFile = new QPushButton;
  btPlaySound = new QPushButton;
  btPlaySound->setObjectName(u"btPlaySound"_s);
  const QSize button = logicalDpiX() == 96 ? QSize(104, 28) : QSize(130, 35);
  btSelectSoundFile->setMinimumSize(button.width() * 3 / 2, button.height());
  btPlaySound->setMinimumSize(button);
  b.Add(cEnableSounds, 1, 16);
  b.Add(cSoundIfInactive, 2, 16);
  b.Add(lvSoundFiles, 2, 16);
  // What went wrong when a sound was played, in the room beside the buttons.
  lblSoundProblem = new QLabel;
  lblSoundProblem->setObjectName(u"lblSoundProblem"_s);
  lblSoundProblem->setWordWrap(true);
  lblSoundProblem->setTextFormat(Qt::PlainText);
  lblSoundProblem->hide();
  auto *row = new QHBoxLayout;
  row->setSpacing(8);
  row->addWidget(lblSoundProblem, 1);
  row->addStretch();
  row->addWidget(btPlaySound);
  row->addWidget(btSelectSoundFile);
  b.AddRow(row, 4);
  connect(btSelectSoundFile, &QPushButton::clicked, this, &TFormParams::SelectSoundFile);
  connect(btPlaySound, &QPushButton::clicked, this, &TFormParams::PlaySelectedSound);
  connect(lvSoundFiles, &QTreeWidget::itemDoubleClicked, this, &TFormParams::SelectSoundFile);
  return page;
}

QWidget *TFormParams::BuildNetwork() {
  auto *page = new QWidget;
  TPageBuilder b(page);
  cbAdapters = new QComboBox;
  lblIP = new QLabel;
  lblIP->setTextFormat(Qt::PlainText);
  edIP = new TAddressListEdit;
  edIP->setObjectName(u"edIP"_s);
  lblIP->setBuddy(edIP);
  btDefIP = new QPushButton;
  lblPort = new QLabel;
  lblPort->setTextFormat(Qt::PlainText);
  sePort = NewSpin(1, 65535); // a UDP port, its bytes swapped on the wire
  lblPort->setBuddy(sePort);
  btDefPort = new QPushButton;
  const int buttonWidth = logicalDpiX() == 96 ? 104 : 130;
  b.Add(cbAdapters, 1, 16);
  auto *grid = new QGridLayout;
  grid->setHorizontalSpacing(4);
  grid->setVerticalSpacing(16);
  grid->addWidget(lblIP, 0, 0, Qt::AlignTop);
  grid->addWidget(lblPort, 1, 0);
  grid->setColumnMinimumWidth(1, 12); // with the spacing, 16 right of the wider label
  // The addresses: a short list with its own Add and Remove beside it.
  edIP->FitTo(buttonWidth);
  for (QPushButton *button : {btDefIP, btDefPort})
    button->setMinimumWidth(buttonWidth); // wider where the language's text needs it
  sePort->setFixedWidth(buttonWidth + 32);
  grid->addWidget(edIP, 0, 2, 1, 2, Qt::AlignLeft);
  grid->addWidget(btDefIP, 0, 4, Qt::AlignTop);
  grid->addWidget(sePort, 1, 2);
  grid->addWidget(btDefPort, 1, 3);
  lblWirePort = new QLabel; // below the port: a line of its own
  lblWirePort->setTextFormat(Qt::PlainText);
  lblWirePort->setObjectName(u"lblWirePort"_s);
  lblWirePort->setWordWrap(true);
  grid->addWidget(lblWirePort, 2, 2, 1, 3);
  grid->setColumnStretch(5, 1);
  auto *row = new QHBoxLayout;
  row->addLayout(grid);
  b.AddRow(row, 16);
  // The code page: every copy on the network has to use the same one.
  lblCodePage = new QLabel;
  lblCodePage->setTextFormat(Qt::PlainText);
  cbCodePage = new QComboBox;
  cbCodePage->setObjectName(u"cbCodePage"_s);
  lblCodePage->setBuddy(cbCodePage);
  for (const TWireCodePage &page : WireCodePages)
    cbCodePage->addItem(QString(), QString::fromUtf16(page.Name));
  auto *pageRow = new QHBoxLayout;
  pageRow->setSpacing(16);
  pageRow->addWidget(lblCodePage);
  pageRow->addWidget(cbCodePage, 1);
  b.AddRow(pageRow, 16);
  lblCodePageNote = new QLabel;
  lblCodePageNote->setTextFormat(Qt::PlainText);
  lblCodePageNote->setWordWrap(true);
  b.Add(lblCodePageNote, 1, 4);
  b.End();
  connect(cbAdapters, &QComboBox::activated, this, &TFormParams::SelectedAdapterToIP);
  connect(btDefIP, &QPushButton::clicked, this, &TFormParams::SelectedAdapterToIP);
  connect(btDefPort, &QPushButton::clicked, this, [this] { sePort->setValue(ChatCfg::udp_port.Default); });
  connect(sePort, &QSpinBox::valueChanged, this, &TFormParams::ShowWirePort);
  return page;
}

QWidget *TFormParams::BuildHistory() {
  auto *page = new QWidget;
  TPageBuilder b(page);
  cHistory = new QCheckBox;
  lblHistoryFileName = new QLabel;
  lblHistoryFileName->setTextFormat(Qt::PlainText);
  edHistoryFile = new QLineEdit;
  edHistoryFile->installEventFilter(this);
  lblHistoryFileName->setBuddy(edHistoryFile);
  btHistoryFileSelect = new QToolButton;
  btHistoryFileSelect->setText(u"..."_s);
  cHistoryLimit = new QCheckBox;
  seFileSizeLimit = NewSpin(1, INT_MAX / 1024); // Kb
  b.Add(cHistory, 1, 16);
  b.Add(lblHistoryFileName, 2, 40);
  b.Add(edHistoryFile, 2, 4);
  b.Beside(btHistoryFileSelect);
  b.Add(cHistoryLimit, 2, 40);
  b.Add(seFileSizeLimit, 3, 8, 90);
  b.Beside(new QLabel(u"Kb"_s));
  b.End();
  connect(btHistoryFileSelect, &QToolButton::clicked, this, [this] {
    if (Hooks.ChooseHistoryFile)
      Hooks.ChooseHistoryFile(edHistoryFile->text(), [edit = QPointer(edHistoryFile)](const QString &chosen) {
        edit ? edit->setText(chosen) : void();
      });
  });
  return page;
}

QWidget *TFormParams::BuildAntiboss() {
  auto *page = new QWidget;
  TPageBuilder b(page);
  cAntiboss = new QCheckBox;
  lblAntibossAction = new QLabel;
  lblAntibossAction->setTextFormat(Qt::PlainText);
  cbAntibossAction = new QComboBox;
  cbAntibossAction->addItems({QString(), QString()});
  lblAntibossAction->setBuddy(cbAntibossAction);
  cAntibossHotkey = new QCheckBox;
  cbAntibossHotkey = new QComboBox;
  cbAntibossHotkey->addItems({u"<Esc>"_s, u"<F12>"_s, u"<Pause>"_s});
  b.Add(cAntiboss, 1, 16);
  b.Add(lblAntibossAction, 2, 40);
  b.Add(cbAntibossAction, 2, 4, 280);
  b.Add(cAntibossHotkey, 2, 40);
  b.Add(cbAntibossHotkey, 3, 8, 120);
  b.End();
  return page;
}

QWidget *TFormParams::BuildLanguage() {
  auto *page = new QWidget;
  auto *layout = new QVBoxLayout(page);
  layout->setContentsMargins(16, 16, 16, 16);
  lbLanguage = new QListWidget;
  layout->addWidget(lbLanguage);
  return page;
}

void TFormParams::BuildBindings() {
  // In the order the settings are loaded and stored.
  Bindings = {
      {hkAppHotkey, hot_key, Str::AppHotkey, lblHotkeyToRestore},
      {cbSendMsgKey, send_key, Str::SendMessageBy, lblSendMsgKey},
      {cbPrivatePages, private_pages, Str::PrivateMessagesShown, lblPrivatePages},
      {cSaveUserSettings, save_settings, Str::DontShowRegistrationDialog},
      {cAutorun, autorun_chat, Str::AutorunWithWindows},
      {cTrayIcon, show_tray_icon, Str::ShowTrayIcon},
      {cNoButtonOnTaskbar, no_button_on_taskbar, Str::NoTaskbarButton},
      {cBlink, blink_inactive_tab_on_msg, Str::BlinkInactiveTab},
      {seTimesToBlink, blink_tab_count, Str::SecondsToBlink, lblTimesToBlink},
      {cSnap, snap_enabled, Str::SnapToBorders},
      {seThreshold, snap_threshold, Str::SnapThreshold, lblThreshold},
      {cMoveInsideDesktop, move_inside_desktop, Str::MoveInsideDesktopOnly},
      {cMinimizeOnClose, minimize_on_close, Str::MinimizeOnClose},
      {cPopups, enable_popups, Str::EnablePopups},
      {cPopupOnEnterLeave, popup_on_enter_leave, Str::PopupOnEnterLeave},
      {cPopupOnPrivate, popup_on_private_only, Str::PopupOnPrivateOnly},
      {seTimeToShowPopup, popup_show_time, Str::SecondsToShowPopup, lblSecondsToShowPopup},
      {cAnimatedPopups, popups_animated, Str::AnimatedAppearance},
      {cbNotificationStyle, notification_style, Str::ShowMessagesAs, lblNotificationStyle},
      {cEnableSounds, enable_sounds, Str::EnableSounds},
      {cSoundIfInactive, sound_only_if_chat_inactive, Str::SoundsOnlyIfInactive},
      {btSelectSoundFile, {}, Str::SelectFile},
      {btPlaySound, {}, Str::PlaySound},
      {edIP, broadcast_ip, Str::BroadcastIP, lblIP},
      {btDefIP, {}, Str::DefaultIP},
      {sePort, udp_port, Str::UDPPort, lblPort},
      {cbCodePage, wire_codepage, Str::CodePageLabel, lblCodePage},
      {lblCodePageNote, {}, Str::CodePageNote},
      {btDefPort, {}, Str::DefaultPort},
      {cHistory, history_enabled, Str::EnableHistory},
      {edHistoryFile, history_file_name, Str::HistoryFileName, lblHistoryFileName},
      {cHistoryLimit, history_limited, Str::HistoryFileSizeLimit},
      {seFileSizeLimit, history_fsize_limit},
      {cAntiboss, antiboss_enabled, Str::EnableAntiboss},
      {cbAntibossAction, antiboss_action, Str::AntibossAction, lblAntibossAction},
      {cAntibossHotkey, antiboss_hotkey_enabled, Str::AntibossHotkey},
      {cbAntibossHotkey, antiboss_hotkey},
      {btOK, {}, Str::ParamsOk},
      {btCancel, {}, Str::ParamsCancel},
  };
}

void TFormParams::ApplyTexts() {
  setWindowTitle(Text(Str::QuilloChatPreferences));
  const int pages[] = {Str::PageGeneral, Str::PageWindow,  Str::Popups,       Str::Sounds,
                       Str::PageNetwork, Str::PageHistory, Str::PageAntiboss, Str::PageLanguage};
  for (int i = 0; i < pcPref->count(); ++i)
    pcPref->setTabText(i, Text(pages[i]));
  ApplyBindingTexts(Bindings, [this](int id) { return Text(id); });
  for (int i = 0; i < static_cast<int>(SoundRows.size()); ++i)
    lvSoundFiles->topLevelItem(i)->setText(0, Text(SoundRows[static_cast<size_t>(i)].Caption));
  lvSoundFiles->setHeaderLabels({Text(Str::Event), Text(Str::FileName)});
  // What a screen reader calls the controls that have no label of their own.
  const auto spoken = [this](int id) { return Text(id).remove(u'&'); };
  lvSoundFiles->setAccessibleName(spoken(Str::Sounds));
  seFileSizeLimit->setAccessibleName(spoken(Str::HistoryFileSizeLimit));
  lbLanguage->setAccessibleName(spoken(Str::PageLanguage));
  edIP->SetListName(spoken(Str::BroadcastIP).remove(u':').trimmed());
  cbAntibossAction->setItemText(0, Text(Str::MinimizeChat));
  cbAntibossAction->setItemText(1, Text(Str::ClearAllMessages));
  cbPrivatePages->setItemText(0, Text(Str::PrivateOnOnePage));
  cbPrivatePages->setItemText(1, Text(Str::PrivatePagePerPerson));
  const int styles[] = {Str::AsTheDesktopSuits, Str::SlidingPopup, Str::DesktopNotifications};
  for (int i = 0; i < 3; ++i)
    cbNotificationStyle->setItemText(i, Text(styles[i]));
  edIP->SetButtonTexts(Text(Str::AddAddress), Text(Str::RemoveAddress));
  for (int i = 0; i < static_cast<int>(WireCodePages.size()); ++i)
    cbCodePage->setItemText(i, Text(WireCodePages[static_cast<size_t>(i)].TextId));
  ShowWirePort();
}

void TFormParams::LoadControls() {
  const TConfig &c = Config;
  // The adapters first: choosing one puts its broadcast into the address.
  const TAdapterChoices adapters = Hooks.Adapters ? Hooks.Adapters(c.GetStr(broadcast_ip)) : TAdapterChoices();
  cbAdapters->clear();
  cbAdapters->addItems(adapters.Items);
  cbAdapters->setCurrentIndex(adapters.Selected);
  AdapterBroadcasts = adapters.Broadcasts;
  LoadBindings(Bindings, c);
  for (int i = 0; i < static_cast<int>(SoundRows.size()); ++i) {
    QTreeWidgetItem *row = lvSoundFiles->topLevelItem(i);
    row->setText(1, c.GetStr(SoundRows[static_cast<size_t>(i)].File));
    row->setToolTip(1, PlainToolTip(row->text(1)));
    row->setCheckState(0, c.GetBool(SoundRows[static_cast<size_t>(i)].Enabled) ? Qt::Checked : Qt::Unchecked);
  }
  const TLanguageChoices languages = Hooks.Languages ? Hooks.Languages() : TLanguageChoices();
  lbLanguage->clear();
  lbLanguage->addItems(languages.Names);
  lbLanguage->setCurrentRow(languages.Selected);
  UpdateEnabling();
}

void TFormParams::UpdateEnabling() {
  cNoButtonOnTaskbar->setEnabled(cTrayIcon->isChecked());
  SetEnabled({lblTimesToBlink, seTimesToBlink}, cBlink->isChecked());
  SetEnabled({lblThreshold, seThreshold}, cSnap->isChecked());
  SetEnabled({cPopupOnPrivate, lblSecondsToShowPopup, seTimeToShowPopup, cAnimatedPopups, lblNotificationStyle,
              cbNotificationStyle},
             cPopups->isChecked());
  SetEnabled({cSoundIfInactive, lvSoundFiles, btSelectSoundFile, btPlaySound}, cEnableSounds->isChecked());
  const bool history = cHistory->isChecked();
  SetEnabled({lblHistoryFileName, edHistoryFile, btHistoryFileSelect, cHistoryLimit}, history);
  seFileSizeLimit->setEnabled(history && cHistoryLimit->isChecked());
  if (history && edHistoryFile->text().trimmed().isEmpty() && Hooks.DefaultHistoryFileName)
    edHistoryFile->setText(Hooks.DefaultHistoryFileName());
  const bool antiboss = cAntiboss->isChecked();
  SetEnabled({lblAntibossAction, cbAntibossAction, cAntibossHotkey}, antiboss);
  cbAntibossHotkey->setEnabled(antiboss && cAntibossHotkey->isChecked());
}

void TFormParams::SelectedAdapterToIP() {
  const int i = cbAdapters->currentIndex();
  if (AdapterBroadcasts.isEmpty())
    edIP->SetFirst(u"255.255.255.255"_s); // with no adapter, the whole network
  else if (i >= 0 && i < AdapterBroadcasts.size())
    edIP->SetFirst(AdapterBroadcasts[i]);
}

void TFormParams::ShowWirePort() {
  // The setting keeps the first copies' byte order; a firewall sees the port swapped.
  QString note = Text(Str::WirePortNote);
  if (const qsizetype at = note.indexOf(u"%s"); at >= 0)
    note.replace(at, 2, QString::number(WirePortOf(sePort->value())));
  lblWirePort->setText(note);
}

void TFormParams::SelectSoundFile() {
  if (!lvSoundFiles->currentItem())
    lvSoundFiles->setCurrentItem(lvSoundFiles->topLevelItem(0));
  const int row = lvSoundFiles->indexOfTopLevelItem(lvSoundFiles->currentItem());
  const QString current = lvSoundFiles->topLevelItem(row)->text(1);
  const QString start = current.trimmed().isEmpty() ? ProgramFolder() + u"Sounds/"_s : current;
  QString filter = Text(Str::SoundFilesWav);
  if (!filter.endsWith(u')'))
    filter += u" (*.wav)"_s;
  // The row is looked up again when the answer comes: the dialog may be gone.
  auto answer = [list = QPointer(lvSoundFiles), row](const QString &chosen) {
    if (list && !chosen.isEmpty() && list->topLevelItem(row))
      list->topLevelItem(row)->setText(1, chosen);
    list->topLevelItem(row)->setToolTip(1, PlainToolTip(chosen));
  };
  if (Hooks.OpenSoundFile) {
    Hooks.OpenSoundFile(this, Text(Str::SelectSoundFile), filter, start, answer);
    return;
  }
  auto *dialog = new QFileDialog(this, Text(Str::SelectSoundFile), start, filter);
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  dialog->setFileMode(QFileDialog::ExistingFile);
  connect(dialog, &QDialog::finished, this, [dialog, answer](int result) {
    const QStringList files = dialog->selectedFiles();
    answer(result == QDialog::Accepted && !files.isEmpty() ? files.constFirst() : QString());
  });
  dialog->open();
}

void TFormParams::PlaySelectedSound() {
  const QTreeWidgetItem *row =
      lvSoundFiles->currentItem() ? lvSoundFiles->currentItem() : lvSoundFiles->topLevelItem(0);
  const QString path = row->text(1).trimmed();
  if (path.isEmpty())
    return;
  if (Hooks.PlaySound) {
    Hooks.PlaySound(path);
    return;
  }
  if (!Player) {
    Player = new TSoundPlayer;
    Player->setParent(this);
    connect(Player, &TSoundPlayer::Failed, this, [this] { ShowSoundProblem(Str::SoundNotPlayed); });
  }
  if (!Player->HasPlayer()) {
    ShowSoundProblem(Str::NoSoundPlayer);
    return;
  }
  lblSoundProblem->hide();
  Player->Play(path);
}

void TFormParams::ShowSoundProblem(int textId) {
  lblSoundProblem->setText(Text(textId));
  lblSoundProblem->show();
}

bool TFormParams::CheckHistoryFileName() {
  if (!cHistory->isChecked())
    return true;
  const QString name = edHistoryFile->text();
  const auto [problem, argument] =
      Hooks.HistoryFileNameProblem ? Hooks.HistoryFileNameProblem(name) : std::pair(-1, QString());
  if (problem < 0)
    return true;
  // What is wrong, in words, between the name and the request.
  QString reason = Text(problem);
  if (const qsizetype at = reason.indexOf(u"%s"); at >= 0)
    reason.replace(at, 2, argument);
  const QString text =
      Text(Str::IncorrectHistoryFileName) + u'\n' + name + u'\n' + reason + u'\n' + Text(Str::PleaseReenter);
  if (Hooks.Warn)
    Hooks.Warn(this, Text(Str::IncorrectFileName), text);
  else
    ShowWarning(this, Text(Str::IncorrectFileName), text);
  pcPref->setCurrentIndex(pgHistory);
  edHistoryFile->setFocus();
  return false;
}

void TFormParams::StoreControls() {
  TConfig &c = Config;
  StoreBindings(Bindings, c);
  for (int i = 0; i < static_cast<int>(SoundRows.size()); ++i) {
    const QTreeWidgetItem *row = lvSoundFiles->topLevelItem(i);
    c.SetStr(SoundRows[static_cast<size_t>(i)].File, row->text(1));
    c.SetBool(SoundRows[static_cast<size_t>(i)].Enabled, row->checkState(0) == Qt::Checked);
  }
  if (Hooks.StoreLanguage) {
    const QListWidgetItem *item = lbLanguage->currentItem();
    Hooks.StoreLanguage(item ? lbLanguage->currentRow() : -1, item ? item->text() : QString());
  }
}

void TFormParams::showEvent(QShowEvent *event) {
  Stored = false;
  const QString note = Hooks.HotkeyNote ? Hooks.HotkeyNote() : QString();
  lblHotkeyNote->setText(note);
  lblHotkeyNote->setVisible(!note.isEmpty());
  pcPref->setCurrentIndex(pgGeneral);
  // The designed width, or wider where the tabs' texts need it, with the
  // pages' own height; at most what the screen has room for.
  const QMargins margins = layout()->contentsMargins();
  const int chrome = margins.top() + margins.bottom() + layout()->spacing() + btOK->height();
  pcPref->setUsesScrollButtons(false);
  const int width = std::max(logicalDpiX() == 96 ? 510 : 560,
                             std::max(pcPref->minimumSizeHint().width(), pcPref->sizeHint().width()) + margins.left() +
                                 margins.right());
  const int height = chrome + pcPref->sizeHint().height();
  const QSize room = Room();
  if (width > room.width())
    pcPref->setUsesScrollButtons(true); // the tabs scroll rather than widen the dialog
  setFixedSize(std::min(width, room.width()), std::min(height, room.height()));
  if (Hooks.Place)
    Hooks.Place(*this);
  LoadControls();
  QDialog::showEvent(event);
}

void TFormParams::done(int result) {
  if (result == Accepted) {
    if (!CheckHistoryFileName())
      return;
    // A code page that cannot carry the nick would send it as "???": the
    // user chooses one that does, keeps this one, or goes back.
    if (!CodePageSettled) {
      TNickCodePageQuestion::AskIfNeeded(
          Config.GetStr(user_name), cbCodePage->currentData().toString(), [this](int id) { return Text(id); },
          [this, result](const QString &codePage) {
            if (codePage.isEmpty()) {
              cbCodePage->setFocus();
              return;
            }
            const int index = cbCodePage->findData(codePage);
            if (index >= 0)
              cbCodePage->setCurrentIndex(index);
            CodePageSettled = true;
            done(result);
            CodePageSettled = false;
          },
          this);
      return;
    }
    StoreControls();
    Stored = true;
  }
  QDialog::done(result);
}

bool TFormParams::eventFilter(QObject *watched, QEvent *event) {
  if (watched == edHistoryFile) {
    if (event->type() == QEvent::FocusIn)
      edHistoryFile->selectAll();
    else if (event->type() == QEvent::FocusOut && edHistoryFile->text().trimmed().isEmpty() &&
             Hooks.DefaultHistoryFileName)
      edHistoryFile->setText(Hooks.DefaultHistoryFileName());
  }
  return QDialog::eventFilter(watched, event);
}
