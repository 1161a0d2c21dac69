// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QRect>
#include <QTimer>
#include <QWidget>

#include <cstdint>
#include <functional>

class QLabel;
class QToolButton;

// The one notification window: frameless, above other windows, never
// taking the focus. It slides in from the right at the bottom of the work
// area, shows a nick and a text in the sender's colour for some seconds
// and slides out; a click on it brings the chat up on the right page.
class TFormPopupMsg : public QWidget {
  Q_OBJECT

public:
  static constexpr int ClientWidth = 231;
  static constexpr int TextWidth = 218;
  static constexpr int Step = 16; // pixels a tick
  static constexpr int TickMs = 10;

  explicit TFormPopupMsg(std::function<QString(int)> strings, QWidget *parent = nullptr);

  void ShowPopup(const QString &nick, const QString &text, int32_t color, bool isPrivate, int showSeconds,
                 bool animated);
  void HidePopup();
  // The timers' handlers.
  void SlideStep();
  void TimeToClose();
  void CloseClicked();

  // A click on the popup: the tray icon's left click with x 5000 (a
  // conference message) or 10000 (a private one).
Q_SIGNALS:
  // The popup was clicked: `x` says which page to bring up (10000 for the
  // Private page, 5000 for the Conference page).
  void Clicked(int x);

public:
  // Where the popup lives: the primary screen's work area and width by
  // default.
  void SetScreen(std::function<QRect()> workArea, std::function<int()> screenWidth);

  // The outer height for a text: its wrapped height within 15..180, plus 34.
  int FitHeight(const QString &text) const;
  bool SlidingIn() const { return IsSlidingIn; }
  bool PopupIsPrivate() const { return IsPrivate; }
  const QString &PopupNick() const { return Nick; }
  QString Caption() const;
  const QString &PopupText() const { return Text; }
  int32_t PopupTextColor() const { return TextColor; }
  const QTimer &MoveTimer() const { return TimerMove; }
  const QTimer &CloseTimer() const { return TimerClose; }

protected:
  void paintEvent(QPaintEvent *event) override;
  void mouseReleaseEvent(QMouseEvent *event) override;

private:
  int RestingLeft() const;
  void PaintText(QPainter &painter, const QRect &area) const;

  std::function<QString(int)> Strings;
  std::function<QRect()> WorkArea;
  std::function<int()> ScreenWidth;
  QLabel *ImageLetter = nullptr;
  QLabel *lblCapt = nullptr;
  QToolButton *CloseButton = nullptr;
  QTimer TimerClose;
  QTimer TimerMove;
  QString Nick;
  QString Text;
  int32_t TextColor = 0;
  bool IsPrivate = false;
  bool Animated = true;
  bool IsSlidingIn = false;
};
