// SPDX-License-Identifier: GPL-3.0-or-later
#include "popupmsg.h"
#include "stringids.h"
#include "windowrole.h"

#include "consolecolors.h"
#include "drawnimage.h"
#include "visibletext.h"

#include <QFontDatabase>
#include <QGuiApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QStyle>
#include <QTextLayout>
#include <QToolButton>

#include <algorithm>
#include <limits>

using namespace Qt::StringLiterals;

namespace {

// A closed envelope, 16 x 16.
QPixmap Envelope() {
  return QPixmap::fromImage(DrawnImage(16, 2.0, [](QPainter &p) {
    p.setPen(QPen(QColor(90, 70, 30), 1));
    p.setBrush(QColor(255, 240, 190));
    p.drawRect(QRectF(1.5, 3.5, 13, 9));
    p.drawPolyline(QPolygonF({QPointF(1.5, 3.5), QPointF(8, 9), QPointF(14.5, 3.5)}));
  }));
}

} // namespace

TFormPopupMsg::TFormPopupMsg(std::function<QString(int)> strings, QWidget *parent)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus),
      Strings(std::move(strings)), ImageLetter(new QLabel(this)), lblCapt(new QLabel(this)),
      CloseButton(new QToolButton(this)) {
  setAttribute(Qt::WA_ShowWithoutActivating);
  // A window to a screen reader (the message itself is announced as it
  // comes), named by its caption, the message its description.
  ReadAsWindow(staticMetaObject);
  setFocusPolicy(Qt::NoFocus);
  setCursor(Qt::PointingHandCursor);
  setFont(QFontDatabase::systemFont(QFontDatabase::TitleFont));
  setAutoFillBackground(false);

  ImageLetter->setPixmap(Envelope());
  ImageLetter->move(8, 5);
  ImageLetter->resize(16, 16);
  QFont bold = font();
  bold.setBold(true);
  lblCapt->setFont(bold);
  lblCapt->setTextFormat(Qt::PlainText);
  lblCapt->move(32, 6);
  lblCapt->resize(ClientWidth - 32 - 26, QFontMetrics(bold).height());
  for (QWidget *w : std::initializer_list<QWidget *>{ImageLetter, lblCapt})
    w->setAttribute(Qt::WA_TransparentForMouseEvents);
  CloseButton->setAutoRaise(true);
  CloseButton->setIcon(style()->standardIcon(QStyle::SP_TitleBarCloseButton));
  CloseButton->setGeometry(ClientWidth + 2 - 24, 3, 18, 19);
  CloseButton->setCursor(Qt::ArrowCursor);
  CloseButton->setFocusPolicy(Qt::NoFocus);
  connect(CloseButton, &QToolButton::clicked, this, &TFormPopupMsg::CloseClicked);

  TimerMove.setInterval(TickMs);
  TimerClose.setSingleShot(false);
  connect(&TimerMove, &QTimer::timeout, this, &TFormPopupMsg::SlideStep);
  connect(&TimerClose, &QTimer::timeout, this, &TFormPopupMsg::TimeToClose);

  WorkArea = [] { return QGuiApplication::primaryScreen()->availableGeometry(); };
  ScreenWidth = [] {
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    return screen.x() + screen.width();
  };
}

QString TFormPopupMsg::Caption() const { return lblCapt->text(); }

void TFormPopupMsg::SetScreen(std::function<QRect()> workArea, std::function<int()> screenWidth) {
  WorkArea = std::move(workArea);
  ScreenWidth = std::move(screenWidth);
}

int TFormPopupMsg::FitHeight(const QString &text) const {
  const QRect measured = fontMetrics().boundingRect(QRect(0, 0, TextWidth, 100000), Qt::TextWordWrap, text);
  return std::clamp(text.isEmpty() ? 0 : measured.height(), 15, 180) + 34;
}

int TFormPopupMsg::RestingLeft() const {
  const QRect area = WorkArea();
  return area.x() + area.width() - width();
}

void TFormPopupMsg::ShowPopup(const QString &nick, const QString &text, int32_t color, bool isPrivate, int showSeconds,
                              bool animated) {
  // One on screen (coming in or resting) takes the new content where it
  // is: a stream of messages keeps one popup up instead of sliding a new
  // one in again and again.
  const bool inPlace = isVisible() && IsSlidingIn;
  if (!inPlace) {
    TimerMove.stop();
    TimerClose.stop();
    hide();
  }
  IsPrivate = isPrivate;
  Nick = nick;
  const QString shown = Isolated(OneLine(nick));
  lblCapt->setText(isPrivate ? shown + u' ' + Strings(Str::PrivateMark) : shown);
  Text = text;
  setAccessibleName(lblCapt->text());
  setAccessibleDescription(text);
  CloseButton->setAccessibleName(Strings(Str::A11yClose));
  TextColor = color;
  Animated = animated;
  // A settings file may hold any number: no overflow into a negative time.
  TimerClose.setInterval(std::clamp(showSeconds, 0, std::numeric_limits<int>::max() / 1000) * 1000);
  const QRect area = WorkArea();
  const int height = FitHeight(text);
  setGeometry(inPlace ? x() : ScreenWidth() + 8, area.y() + area.height() - height, ClientWidth + 2, height);
  CloseButton->move(width() - 24, 3);
  if (inPlace) {
    update();
    if (!TimerMove.isActive() && TimerClose.interval() > 0)
      TimerClose.start(); // resting: its showing time starts again
    else if (TimerClose.interval() == 0)
      TimerClose.stop();
    return;
  }
  show();
  IsSlidingIn = true;
  TimerMove.start();
}

void TFormPopupMsg::HidePopup() {
  IsSlidingIn = false;
  TimerMove.start();
}

void TFormPopupMsg::SlideStep() {
  if (IsSlidingIn) {
    if (Animated && x() - Step > RestingLeft()) {
      move(x() - Step, y());
      return;
    }
    move(RestingLeft(), y());
    TimerMove.stop();
    // With no showing time the popup stays until it is clicked or replaced.
    if (TimerClose.interval() > 0)
      TimerClose.start();
    return;
  }
  if (Animated && x() + Step < ScreenWidth()) {
    move(x() + Step, y());
    return;
  }
  TimerMove.stop();
  TimerClose.stop();
  hide();
}

void TFormPopupMsg::TimeToClose() {
  TimerClose.stop();
  HidePopup();
}

void TFormPopupMsg::CloseClicked() {
  TimerMove.stop();
  TimerClose.stop();
  hide();
}

void TFormPopupMsg::mouseReleaseEvent(QMouseEvent *event) {
  if (event->button() != Qt::LeftButton)
    return;
  Q_EMIT Clicked(IsPrivate ? 10000 : 5000);
  CloseClicked();
}

void TFormPopupMsg::paintEvent(QPaintEvent *) {
  QPainter painter(this);
  painter.fillRect(rect(), palette().color(QPalette::ToolTipBase));
  painter.setPen(Qt::black);
  painter.drawRect(rect().adjusted(0, 0, -1, -1));
  PaintText(painter, QRect(9, 25, TextWidth, height() - 25));
}

// The text word-wrapped, "&" as itself; a line too long for the width ends
// with an ellipsis, and what passes the bottom is cut off.
void TFormPopupMsg::PaintText(QPainter &painter, const QRect &area) const {
  painter.setPen(ShownColor(TextColor, palette(), QPalette::ToolTipBase));
  painter.setClipRect(area);
  const QFontMetrics metrics(font());
  qreal y = area.y();
  for (const QString &paragraph : TextLines(Text)) {
    QTextLayout layout(paragraph, font());
    layout.setTextOption(QTextOption(Qt::AlignLeft));
    layout.beginLayout();
    QList<QTextLine> lines;
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
      line.setLineWidth(TextWidth);
      lines.append(line);
    }
    layout.endLayout();
    for (const QTextLine &line : std::as_const(lines)) {
      const QString part = paragraph.mid(line.textStart(), line.textLength());
      const QString shown =
          line.naturalTextWidth() > TextWidth ? metrics.elidedText(part, Qt::ElideRight, TextWidth) : part;
      painter.drawText(QPointF(area.x(), y + metrics.ascent()), shown);
      y += metrics.height();
      if (y > area.bottom())
        return;
    }
  }
}
