// SPDX-License-Identifier: GPL-3.0-or-later
#include "chatcore.h"

#include "config.h"
#include "configtable.h"
#include "drawnimage.h"
#include "messageeditor.h"

#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>
#include <QTabWidget>

#include <algorithm>
#include <limits>

QIcon BlinkImage(int index) {
  return DrawnIcon(16, [index](QPainter &p) {
    // A speech bubble, filled in one picture and hollow in the other.
    const QColor ink(230, 120, 0);
    p.setPen(QPen(ink, 1.5));
    p.setBrush(index == 0 ? ink : QColor(255, 236, 200));
    QPainterPath bubble;
    bubble.addRoundedRect(QRectF(1.5, 2, 13, 9), 3, 3);
    QPolygonF tail;
    tail << QPointF(4, 10.5) << QPointF(4, 14.5) << QPointF(8, 10.5);
    bubble.addPolygon(tail);
    p.drawPath(bubble.simplified());
  });
}

TChatCore::TChatCore(const TConfig &config, QObject *parent) : QObject(parent), Config(config) {
  BlinkTimer.setInterval(500);
  connect(&BlinkTimer, &QTimer::timeout, this, &TChatCore::AdvanceBlinking);
}

void TChatCore::Attach(QTabWidget *pageControl, TMessageEditor *editor) {
  PageControl = pageControl;
  Editor = editor;
  connect(PageControl, &QTabWidget::currentChanged, this, [this] { PageChanged(); });
  // The editor's keys come here first: the send key never reaches it.
  Editor->installEventFilter(this);
  Pages.clear();
  Editor->clear();
  LastPage = PageControl->currentWidget();
  BlinkTimer.start();
}

void TChatCore::Store(TEditorInput &input) const {
  const QTextCursor cursor = Editor->textCursor();
  input = {Editor->toPlainText(), cursor.selectionStart(), cursor.selectionEnd() - cursor.selectionStart()};
}

void TChatCore::Restore(const TEditorInput &input) {
  Editor->setPlainText(input.InputText);
  QTextCursor cursor = Editor->textCursor();
  const int end = Editor->document()->characterCount() - 1;
  cursor.setPosition(std::clamp(input.InputSelStart, 0, end));
  cursor.setPosition(std::clamp(input.InputSelStart + input.InputSelLength, 0, end), QTextCursor::KeepAnchor);
  Editor->setTextCursor(cursor);
}

const QWidget *TChatCore::Widget(TPage page) const {
  return PageControl ? PageControl->widget(static_cast<int>(page)) : nullptr;
}

const TChatCore::TPageState &TChatCore::State(const QWidget *page) const {
  static const TPageState none;
  const auto it = Pages.find(page);
  return it == Pages.end() ? none : it->second;
}

void TChatCore::PageChanged() {
  const QWidget *page = PageControl->currentWidget();
  if (page == LastPage || !page)
    return;
  if (LastPage)
    Store(State(LastPage).Input);
  TPageState &state = State(page);
  Restore(state.Input);
  LastPage = page;
  state.Blinking = false;
  SetPicture(page, state, -1);
  Editor->setFocus();
}

void TChatCore::ShowPage(TPage page) { ShowPage(PageControl->widget(static_cast<int>(page))); }

void TChatCore::ShowPage(QWidget *page) {
  if (!page || PageControl->currentWidget() == page)
    return;
  PageControl->setCurrentWidget(page); // currentChanged runs PageChanged
}

bool TChatCore::eventFilter(QObject *watched, QEvent *event) {
  if (watched == Editor && event->type() == QEvent::KeyPress) {
    const auto *key = static_cast<QKeyEvent *>(event);
    return EditorKeyDown(key->key(), key->modifiers());
  }
  return QObject::eventFilter(watched, event);
}

bool TChatCore::EditorKeyDown(int key, Qt::KeyboardModifiers modifiers) {
  const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
  const bool ctrl = modifiers & Qt::ControlModifier;
  bool sends = false;
  switch (Config.GetInt(ChatCfg::send_key)) {
  case 0:
    sends = enter && ctrl;
    break;
  case 1:
    sends = enter && !ctrl;
    break;
  case 2:
    sends = key == Qt::Key_Control;
    break;
  default:
    break;
  }
  if (sends) {
    Send();
    return true;
  }
  // With Enter sending, Ctrl+Enter is the line break.
  if (enter && ctrl && Config.GetInt(ChatCfg::send_key) == 1) {
    Editor->textCursor().insertText(QStringLiteral("\n"));
    return true;
  }
  return false;
}

void TChatCore::Send() {
  switch (PageControl->currentIndex()) {
  case static_cast<int>(TPage::Conference):
    Q_EMIT SendConferenceRequested();
    break;
  case static_cast<int>(TPage::Private):
    Q_EMIT SendPrivateRequested();
    break;
  default:
    Q_EMIT SendOnPageRequested(PageControl->currentWidget());
    break;
  }
}

void TChatCore::BlinkTab(TPage page) { BlinkTab(Widget(page)); }

void TChatCore::BlinkTab(const QWidget *page) {
  if (!page || !Config.GetBool(ChatCfg::blink_inactive_tab_on_msg) || PageControl->currentWidget() == page)
    return;
  TPageState &state = State(page);
  state.Blinking = true;
  // Two ticks a blink; a settings file may hold any number.
  state.BlinksLeft = 2 * std::clamp(Config.GetInt(ChatCfg::blink_tab_count), 0, std::numeric_limits<int>::max() / 2);
}

void TChatCore::Tick(const QWidget *page, TPageState &state) {
  if (state.Blinking) {
    if (state.Picture < 0) {
      SetPicture(page, state, 0);
      return;
    }
    SetPicture(page, state, 1 - state.Picture);
    if (state.BlinksLeft > 0 && --state.BlinksLeft == 0)
      state.Blinking = false;
  } else if (state.Picture >= 0) {
    SetPicture(page, state, -1);
  }
}

void TChatCore::AdvanceBlinking() {
  for (auto &[page, state] : Pages)
    Tick(page, state);
}

void TChatCore::SetPicture(const QWidget *page, TPageState &state, int picture) {
  state.Picture = picture;
  if (!PageControl)
    return;
  // Drawn when a page first blinks, not while the window is being made.
  if (picture >= 0 && BlinkImages[picture].isNull())
    BlinkImages[picture] = BlinkImage(picture);
  const int index = PageControl->indexOf(page);
  if (index >= 0)
    PageControl->setTabIcon(index, picture < 0 ? QIcon() : BlinkImages[picture]);
}
