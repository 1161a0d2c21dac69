// SPDX-License-Identifier: GPL-3.0-or-later
#include "chatcore.h"

#include "config.h"
#include "configtable.h"
#include "drawnimage.h"
#include "messageeditor.h"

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
  connect(&BlinkTimer, &QTimer::timeout, this, &TChatCore::BlinkTimerTimer);
}

void TChatCore::Attach(QTabWidget *pageControl, TMessageEditor *editor) {
  PageControl = pageControl;
  Editor = editor;
  connect(PageControl, &QTabWidget::currentChanged, this, [this] { PageChanged(); });
  Editor->OnKeyDown = [this](int key, Qt::KeyboardModifiers modifiers) { return EditorKeyDown(key, modifiers); };
  ConferenceInput = {};
  PrivateInput = {};
  Editor->clear();
  LastPage = PageControl->currentIndex();
  BlinkConference = BlinkPrivate = false;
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

void TChatCore::PageChanged() {
  const int page = PageControl->currentIndex();
  if (page == LastPage)
    return;
  LastPage = page;
  if (page == PrivatePage) {
    Store(ConferenceInput);
    Restore(PrivateInput);
    BlinkPrivate = false;
    SetPicture(PrivatePage, -1);
  } else {
    Store(PrivateInput);
    Restore(ConferenceInput);
    BlinkConference = false;
    SetPicture(ConferencePage, -1);
  }
  Editor->setFocus();
}

void TChatCore::ShowPage(int index) {
  if (PageControl->currentIndex() == index)
    return;
  PageControl->setCurrentIndex(index); // currentChanged runs PageChanged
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
  if (PageControl->currentIndex() == PrivatePage) {
    Q_EMIT SendPrivateRequested();
  } else {
    Q_EMIT SendConferenceRequested();
  }
}

void TChatCore::Blink(int page, bool &flag, int &left) {
  if (!Config.GetBool(ChatCfg::blink_inactive_tab_on_msg) || PageControl->currentIndex() == page)
    return;
  flag = true;
  // Two ticks a blink; a settings file may hold any number.
  left = 2 * std::clamp(Config.GetInt(ChatCfg::blink_tab_count), 0, std::numeric_limits<int>::max() / 2);
}

void TChatCore::BlinkConferenceTab() { Blink(ConferencePage, BlinkConference, ConferenceBlinksLeft); }
void TChatCore::BlinkPrivateTab() { Blink(PrivatePage, BlinkPrivate, PrivateBlinksLeft); }

void TChatCore::Tick(int page, bool &flag, int &left) {
  if (flag) {
    if (Picture[page] < 0) {
      SetPicture(page, 0);
      return;
    }
    SetPicture(page, 1 - Picture[page]);
    if (left > 0 && --left == 0)
      flag = false;
  } else if (Picture[page] >= 0) {
    SetPicture(page, -1);
  }
}

void TChatCore::BlinkTimerTimer() {
  Tick(ConferencePage, BlinkConference, ConferenceBlinksLeft);
  Tick(PrivatePage, BlinkPrivate, PrivateBlinksLeft);
}

void TChatCore::SetPicture(int page, int picture) {
  Picture[page] = picture;
  if (!PageControl)
    return;
  // Drawn when a page first blinks, not while the window is being made.
  if (picture >= 0 && BlinkImages[picture].isNull())
    BlinkImages[picture] = BlinkImage(picture);
  PageControl->setTabIcon(page, picture < 0 ? QIcon() : BlinkImages[picture]);
}
