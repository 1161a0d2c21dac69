// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "consoleline.h"
#include "trayicon.h"

#include <QObject>

#include <memory>

class QMainWindow;
class QTimer;
class TLauncherEntry;
class TConfig;
class TFormPopupMsg;
class TGlobalHotkey;
class TLangControl;
class TPortalShortcut;
class TStickyWindow;

// The main window's frame on the desktop: minimising (into the tray when
// the settings ask and a tray shows the icon, otherwise to the taskbar),
// restoring, the tray icon and its blinking, the notification popup, the
// application hotkey, the taskbar's attention request and the snapping of
// the window to the screen's edges.
class TMainFrame : public QObject {
  Q_OBJECT

public:
  TMainFrame(QMainWindow &window, TConfig &config, const TLangControl &lang);
  ~TMainFrame() override;

  TTrayIcon &Tray() { return TrayIcon; }
  // Made when the first popup shows: most runs never need one.
  TFormPopupMsg &Popup();
  void HidePopup();
  TStickyWindow &Sticky() const { return *StickyWindow; }
  TGlobalHotkey &Hotkey() const { return *AppHotkey; }
  // Where keys cannot be grabbed (Wayland): the desktop's shortcut portal,
  // made when first asked for. Its key does what the hotkey does.
  TPortalShortcut &Portal();

  // A click on the tray icon or the popup, or the hotkey: an obscured
  // window comes to the front (x 5000 with the Conference page, 10000 with
  // the Private page, as the popup asks), a window in front is minimised.
  // True when the window was brought up, false when it was put away.
  bool ToggleFromTray(int x = 0);
  // Hidden, minimised, or covered by other windows.
  bool IsChatObscured() const;
  // Mapped and not minimised (it may still be covered).
  bool IsWindowShown() const;
  // The window is on a Wayland display.
  static bool OnWayland();
  void SetTrayBlinking(bool on);
  // Messages that came while the chat was out of view: "(3) Quillo Chat" in
  // the title and the tray's tooltip, until the window is activated.
  void AddUnread(int count);
  int Unread() const { return UnreadCount; }
  void FlashTaskbarButton();
  // Minimising: into the tray, without a taskbar button, when the settings
  // ask and a tray really shows the icon; otherwise with a taskbar button.
  void MinimizeWindow();
  void RestoreWindow();
  // A click on a notification: the window comes up with `page` in front.
  void ShowOnPage(TPage page);
  // A click on a private message's notification: the window comes up on
  // the Private page, or the conversation with `nick` where it has one.
  void ShowConversation(const QString &nick);
  // A second start of the program: the window comes back, whatever its state.
  void ShowFromElsewhere();
  // Gives the window the focus with a token the desktop issued for the
  // user's action (a launcher's start, a shortcut's press), on Wayland,
  // where a window may take the focus only so. Nothing without a token.
  void TakeFocusWith(const QByteArray &activationToken);
  bool HidesIntoTray() const;
  // While the window hides in the tray: if the tray has gone, the window
  // comes back as a minimised window with its taskbar button.
  void TrayWatchTimer();
  void TrayArrivalTimer();

Q_SIGNALS:
  // The window comes back with this page in front.
  void PageRequested(TPage page);
  // After PageRequested(TPage::Private): the conversation with `nick` in
  // front, where there is a page of it.
  void ConversationRequested(const QString &nick);
  // The window became the active one: the user sees what came.
  void Seen();

protected:
  bool eventFilter(QObject *watched, QEvent *event) override;

private:
  // Whether a click on the tray (or the hotkey) should bring the window up
  // rather than put it away.
  bool WantsToComeUp() const;

  QMainWindow &Window;
  TConfig &Config;
  const TLangControl &Lang;
  TTrayIcon TrayIcon;
  std::unique_ptr<TFormPopupMsg> PopupWindow;
  TStickyWindow *StickyWindow = nullptr;
  TGlobalHotkey *AppHotkey = nullptr;
  TPortalShortcut *PortalKey = nullptr;
  QTimer *TrayWatch = nullptr;
  // A minimised window waits this long for a tray to come (at login).
  static constexpr int TrayArrivalStepMs = 500, TrayArrivalStepsMax = 60;
  QTimer *TrayArrival = nullptr;
  TLauncherEntry *Launcher = nullptr; // the count on the dock's launcher
  int TrayArrivalSteps = 0;
  int UnreadCount = 0;
  bool PutAway = false; // minimised or hidden by the program, not brought back since

  void ShowUnread();
};
