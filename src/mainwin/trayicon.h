#pragma once

#include <QIcon>
#include <QMenu>
#include <QObject>
#include <QSystemTrayIcon>
#include <QTimer>

#include <functional>

// The tray icon: two images, the second shown in turn with the first every
// 500 ms while it blinks, and the tray menu.
class TTrayIcon : public QObject {
  Q_OBJECT

public:
  explicit TTrayIcon(QObject *parent = nullptr);

  void SetVisible(bool visible);
  bool IsVisible() const { return Tray.isVisible(); }
  // On: the icon animates. Off: it stops on the image it shows.
  void SetBlinking(bool on);
  bool IsBlinking() const { return Animation.isActive(); }
  void ShowImage(int index);
  int Image() const { return Current; }
  // The animation timer's handler: the next image.
  void AnimationTimer();

  QMenu Menu;
  // A press of a mouse button other than the right one.
  std::function<void()> OnClick;

  static QIcon TrayImage(int index);

private:
  QSystemTrayIcon Tray;
  QTimer Animation;
  int Current = 0;
};
