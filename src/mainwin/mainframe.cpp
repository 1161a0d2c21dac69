// SPDX-License-Identifier: GPL-3.0-or-later
#include "mainframe.h"
#include "launcherentry.h"

#include "chatcore.h"
#include "config.h"
#include "configtable.h"
#include "globalhotkey.h"
#include "langcontrol.h"
#include "popupmsg.h"
#include "portalshortcut.h"
#include "stickywindow.h"
#include "waylandattention.h"
#include "windowstack.h"

#include <QApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QMainWindow>
#include <QTimer>
#include <QWindow>
#include <QWindowStateChangeEvent>

TMainFrame::TMainFrame(QMainWindow &window, TConfig &config, const TLangControl &lang)
    : QObject(&window), Window(window), Config(config), Lang(lang) {
  StickyWindow = new TStickyWindow(&window);
  AppHotkey = new TGlobalHotkey(this);
  connect(AppHotkey, &TGlobalHotkey::Pressed, this, [this] { ToggleFromTray(); });
  connect(&TrayIcon, &TTrayIcon::Clicked, this, [this] { ToggleFromTray(); });
  // A panel can go away while the window hides in its tray (a desktop
  // restarting its shell, a user removing the tray applet).
  TrayWatch = new QTimer(this);
  TrayWatch->setInterval(2000);
  connect(TrayWatch, &QTimer::timeout, this, &TMainFrame::TrayWatchTimer);
  // ... or come only after the chat: at login, a chat started before the
  // panel waits a while for its tray rather than keep a taskbar button.
  Launcher = new TLauncherEntry(QStringLiteral("org.example.QuilloChat"), this);
  TrayArrival = new QTimer(this);
  TrayArrival->setInterval(TrayArrivalStepMs);
  connect(TrayArrival, &QTimer::timeout, this, &TMainFrame::TrayArrivalTimer);
  window.installEventFilter(this);
}

TMainFrame::~TMainFrame() = default;

TPortalShortcut &TMainFrame::Portal() {
  if (!PortalKey) {
    PortalKey = new TPortalShortcut(this);
    connect(PortalKey, &TPortalShortcut::Pressed, this, [this](const QByteArray &token) {
      if (ToggleFromTray())
        TakeFocusWith(token);
    });
  }
  return *PortalKey;
}

TFormPopupMsg &TMainFrame::Popup() {
  if (!PopupWindow) {
    PopupWindow = std::make_unique<TFormPopupMsg>([this](int id) { return Lang.GetString(id); });
    connect(PopupWindow.get(), &TFormPopupMsg::Clicked, this, [this](int x) {
      if (ToggleFromTray(x) && x == 10000)
        Q_EMIT ConversationRequested(PopupWindow->PopupNick());
    });
  }
  return *PopupWindow;
}

void TMainFrame::HidePopup() {
  if (PopupWindow)
    PopupWindow->HidePopup();
}

bool TMainFrame::eventFilter(QObject *watched, QEvent *event) {
  if (watched != &Window)
    return false;
  if (event->type() == QEvent::ActivationChange && Window.isActiveWindow()) {
    PutAway = false; // the user brought it back (the taskbar, the overview)
    SetTrayBlinking(false);
    TrayIcon.ShowImage(0);
    Launcher->SetUrgent(false);
    if (UnreadCount != 0) {
      UnreadCount = 0;
      ShowUnread();
    }
    Q_EMIT Seen();
  }
  if (event->type() == QEvent::WindowStateChange && Window.isMinimized() && HidesIntoTray()) {
    // Only the tray icon remains: a hidden window has no taskbar button.
    const auto *change = static_cast<QWindowStateChangeEvent *>(event);
    Config.SetBool(ChatCfg::window_maximized, change->oldState() & Qt::WindowMaximized);
    QMetaObject::invokeMethod(
        this,
        [this] {
          Window.hide();
          TrayWatch->start();
        },
        Qt::QueuedConnection);
  }
  return false;
}

bool TMainFrame::HidesIntoTray() const {
  return Config.GetBool(ChatCfg::no_button_on_taskbar) && Config.GetBool(ChatCfg::show_tray_icon) && TrayIcon.IsShown();
}

void TMainFrame::MinimizeWindow() {
  PutAway = true;
  if (HidesIntoTray()) {
    Config.SetBool(ChatCfg::window_maximized, Window.isMaximized());
    Window.hide();
    TrayWatch->start();
  } else {
    Window.showMinimized();
    if (Config.GetBool(ChatCfg::no_button_on_taskbar) && Config.GetBool(ChatCfg::show_tray_icon)) {
      TrayArrivalSteps = 0;
      TrayArrival->start();
    }
  }
}

void TMainFrame::TrayArrivalTimer() {
  if (!PutAway || !Window.isMinimized() || ++TrayArrivalSteps > TrayArrivalStepsMax) {
    TrayArrival->stop(); // brought back meanwhile, or no tray came
  } else if (HidesIntoTray()) {
    TrayArrival->stop();
    Config.SetBool(ChatCfg::window_maximized, Window.isMaximized());
    Window.hide();
    TrayWatch->start();
  }
}

void TMainFrame::TrayWatchTimer() {
  if (Window.isVisible()) {
    TrayWatch->stop();
  } else if (!TrayIcon.IsShown()) {
    TrayWatch->stop();
    Window.showMinimized();
  }
}

void TMainFrame::TakeFocusWith(const QByteArray &activationToken) {
  if (QWindow *window = Window.windowHandle(); window && !activationToken.isEmpty())
    ActivateWaylandWindow(*window, activationToken);
}

void TMainFrame::ShowFromElsewhere() {
  if (IsChatObscured()) {
    RestoreWindow();
  } else {
    Window.raise();
    Window.activateWindow();
  }
}

void TMainFrame::RestoreWindow() {
  PutAway = false;
  TrayWatch->stop();
  TrayArrival->stop();
  SetTrayBlinking(false);
  if (Config.GetBool(ChatCfg::window_maximized))
    Window.showMaximized();
  else
    Window.showNormal();
  Window.raise();
  Window.activateWindow();
}

void TMainFrame::ShowOnPage(TPage page) {
  Q_EMIT PageRequested(page);
  RestoreWindow();
}

void TMainFrame::ShowConversation(const QString &nick) {
  Q_EMIT PageRequested(TPage::Private);
  Q_EMIT ConversationRequested(nick);
  RestoreWindow();
}

bool TMainFrame::IsChatObscured() const {
  // Minimised first: without a window manager (or with one slow to tell)
  // a minimised window can still be the active one.
  if (Window.isMinimized() || !Window.isVisible())
    return true;
  if (Window.isActiveWindow())
    return false;
  // Covered by windows above it? Where the desktop cannot tell, a window
  // that is not in front counts as needing to be shown.
  const auto above = WindowsAbove(Window.winId());
  return !above || IsCoveredBy(Window.frameGeometry(), *above);
}

bool TMainFrame::IsWindowShown() const { return Window.isVisible() && !Window.isMinimized(); }

bool TMainFrame::OnWayland() { return QGuiApplication::platformName().startsWith(u"wayland"); }

bool TMainFrame::WantsToComeUp() const {
  // Wayland tells a program neither what covers its window nor whether it
  // is minimised: the window counts as in view until the program itself
  // put it away, so that the same click, key or command puts it away and
  // the next one brings it back.
  if (OnWayland())
    return PutAway || !Window.isVisible();
  return IsChatObscured();
}

bool TMainFrame::ToggleFromTray(int x) {
  if (WantsToComeUp()) {
    if (x == 5000)
      Q_EMIT PageRequested(TPage::Conference);
    else if (x == 10000)
      Q_EMIT PageRequested(TPage::Private);
    RestoreWindow();
    return true;
  }
  MinimizeWindow();
  return false;
}

void TMainFrame::SetTrayBlinking(bool on) { TrayIcon.SetBlinking(on); }

void TMainFrame::AddUnread(int count) {
  if (count <= 0)
    return;
  UnreadCount += count;
  ShowUnread();
}

void TMainFrame::ShowUnread() {
  const QString name = QStringLiteral("Quillo Chat");
  const QString title = UnreadCount > 0 ? u'(' + QString::number(UnreadCount) + QStringLiteral(") ") + name : name;
  Window.setWindowTitle(title);
  TrayIcon.SetToolTip(title);
  Launcher->SetCount(UnreadCount);
}

void TMainFrame::FlashTaskbarButton() {
  QApplication::alert(&Window);
  if (!Window.isActiveWindow())
    Launcher->SetUrgent(true);
  // Qt's alert does nothing on Wayland; ask the compositor ourselves, and
  // only while the window is not the active one (a compositor would grant
  // an active program's request and raise the window).
  if (OnWayland() && !Window.isActiveWindow() && Window.windowHandle())
    RequestWaylandAttention(*Window.windowHandle());
}
