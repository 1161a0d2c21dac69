// SPDX-License-Identifier: GPL-3.0-or-later
#include "mainlayout.h"

#include "stringids.h"

#include "config.h"
#include "configtable.h"
#include "consolepage.h"
#include "contactview.h"
#include "messageeditor.h"
#include "toolrow.h"

#include <QCursor>
#include <QEvent>
#include <QHBoxLayout>
#include <QMetaObject>
#include <QSplitter>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

constexpr int MinMessageWidth = 340;
constexpr int CollapsedWidth = 12;
constexpr int SplitterHMinimum = 30;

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
  TPageControl() {
    setTabBar(new TPageTabBar);
    // The tabs take the focus themselves, both ways round: a frame that
    // hands its focus on to them sends Shift+Tab back to them for ever.
    setFocusProxy(nullptr);
    setFocusPolicy(Qt::NoFocus);
  }
};

template <class T> T *Named(T *widget, const QString &name) {
  widget->setObjectName(name);
  return widget;
}

} // namespace

TMainLayout::TMainLayout(const TConfig &config, const TContactList &contacts, QSize windowSize, QWidget *parent)
    : QWidget(parent) {
  PageCtrlMessages = Named(new TPageControl, u"PageCtrlMessages"_s);
  edGeneral = Named(new TConsolePage, u"edGeneral"_s);
  edPrivate = Named(new TConsolePage, u"edPrivate"_s);
  PageCtrlMessages->addTab(edGeneral, QString());
  PageCtrlMessages->addTab(edPrivate, QString());

  // The editor area: the tool row with the send button above the editor.
  TabCtrlMsgEdit = new QWidget;
  auto *editLayout = new QVBoxLayout(TabCtrlMsgEdit);
  editLayout->setContentsMargins(0, 2, 0, 0);
  editLayout->setSpacing(2);
  auto *bar = new QHBoxLayout;
  tools = Named(new TToolRow, u"tools"_s);
  btSend = Named(new QToolButton, u"btSend"_s);
  btSend->setFixedWidth(124);
  btSend->setToolButtonStyle(Qt::ToolButtonTextOnly);
  bar->addWidget(tools, 1);
  bar->addWidget(btSend);
  edMsg = Named(new TMessageEditor, u"edMsg"_s);
  editLayout->addLayout(bar);
  editLayout->addWidget(edMsg, 1);

  SplitterV = new QSplitter(Qt::Vertical);
  SplitterV->addWidget(PageCtrlMessages);
  SplitterV->addWidget(TabCtrlMsgEdit);
  SplitterV->setHandleWidth(3);
  SplitterV->setChildrenCollapsible(false);
  SplitterV->setStretchFactor(0, 1);
  SplitterV->setStretchFactor(1, 0);
  const int editorHeight = config.GetInt(ChatCfg::msg_editor_height);
  SplitterV->setSizes({windowSize.height() - editorHeight, editorHeight});

  PanelClients = new QWidget;
  auto *clientsLayout = new QVBoxLayout(PanelClients);
  clientsLayout->setContentsMargins(0, 0, 0, 0);
  lvClients = Named(new TContactView(contacts), u"lvClients"_s);
  sbUnhideCL = Named(new QToolButton, u"sbUnhideCL"_s);
  sbUnhideCL->setAutoRaise(true);
  sbUnhideCL->setCursor(Qt::PointingHandCursor);
  sbUnhideCL->setArrowType(Qt::LeftArrow);
  sbUnhideCL->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
  sbUnhideCL->hide();
  clientsLayout->addWidget(lvClients);
  clientsLayout->addWidget(sbUnhideCL);
  connect(sbUnhideCL, &QToolButton::clicked, this, &TMainLayout::UnhideContactList);

  SplitterH = Named(new QSplitter(Qt::Horizontal), u"SplitterH"_s);
  SplitterH->addWidget(SplitterV);
  SplitterH->addWidget(PanelClients);
  SplitterH->setChildrenCollapsible(false);
  SplitterH->setStretchFactor(0, 1);
  SplitterH->setStretchFactor(1, 0);
  PanelClients->setMinimumWidth(CollapsedWidth);
  const int listWidth = config.GetInt(ChatCfg::contact_list_width);
  SplitterH->setSizes({windowSize.width() - listWidth, listWidth});
  // The collapse rule runs once, when the handle is let go, not on every
  // step of a drag (the count of steps would decide the outcome).
  connect(SplitterH, &QSplitter::splitterMoved, this, [this] {
    HandleHDragged = true;
    UpdateLayout();
  });
  SplitterH->handle(1)->installEventFilter(this);
  connect(SplitterV, &QSplitter::splitterMoved, this, [this] { UpdateLayout(); });

  auto *layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(SplitterH);

  // Tab goes round what a user works with: the editor, Send, the contacts,
  // the pages' tabs and the page in front (once all are in place: a
  // widget that moves to another parent leaves the order).
  setTabOrder(edMsg, btSend);
  setTabOrder(btSend, lvClients);
  setTabOrder(lvClients, PageCtrlMessages->tabBar());
  setTabOrder(PageCtrlMessages->tabBar(), edGeneral);
  setTabOrder(edGeneral, edPrivate);
}

bool TMainLayout::ContactListCollapsed() const { return sbUnhideCL->isVisible(); }

void TMainLayout::SaveSizes(TConfig &config) const {
  // A person's page is the Private page's after a restart: it is not kept.
  config.SetInt(ChatCfg::active_page, std::min(PageCtrlMessages->currentIndex(), 1));
  config.SetInt(ChatCfg::msg_editor_height, TabCtrlMsgEdit->height());
  config.SetBool(ChatCfg::contact_list_hidden, ContactListCollapsed());
  config.SetInt(ChatCfg::contact_list_width, PanelClients->width());
}

void TMainLayout::RestoreSizes(const TConfig &config) {
  const QList<int> v = SplitterV->sizes();
  const int editor = config.GetInt(ChatCfg::msg_editor_height);
  SplitterV->setSizes({v[0] + v[1] - editor, editor});
  const QList<int> h = SplitterH->sizes();
  const bool hidden = config.GetBool(ChatCfg::contact_list_hidden);
  const int width = hidden ? SplitterHMinimum : config.GetInt(ChatCfg::contact_list_width);
  SplitterH->setSizes({h[0] + h[1] - width, width});
  if (hidden)
    ContactSplitterReleased(); // collapses the list
  UpdateLayout();
}

void TMainLayout::UpdateLayout() {
  // The editor area at most half of the messages panel.
  const QList<int> v = SplitterV->sizes();
  if (v.size() == 2) {
    const int half = (v[0] + v[1]) / 2;
    if (v[1] > half)
      SplitterV->setSizes({v[0] + v[1] - half, half});
  }
  // The message side at least 340 pixels wide.
  const QList<int> h = SplitterH->sizes();
  const int listAtMost = std::max(CollapsedWidth, width() - MinMessageWidth);
  if (h.size() == 2 && width() - MinMessageWidth < h[1])
    SplitterH->setSizes({h[0] + h[1] - listAtMost, listAtMost});
  TabCtrlMsgEdit->setMinimumHeight(EditorMinHeight);
}

void TMainLayout::ContactSplitterReleased() {
  if (sbUnhideCL->isVisible() && !JustCollapsed) {
    UnhideContactList();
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

void TMainLayout::UnhideContactList() {
  sbUnhideCL->hide();
  const QList<int> h = SplitterH->sizes();
  if (h.size() == 2 && SplitterHMinimum >= h[1])
    SplitterH->setSizes({h[0] + h[1] - SplitterHMinimum, SplitterHMinimum});
  lvClients->show();
  UpdateLayout();
}

void TMainLayout::FitEditorMinHeight() {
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
  const QWidget *frame = window();
  if (moved != 0 && frame->isVisible() && frame->frameGeometry().contains(pointer))
    QCursor::setPos(pointer.x(), pointer.y() - moved);
}

bool TMainLayout::eventFilter(QObject *watched, QEvent *event) {
  if (event->type() == QEvent::MouseButtonRelease && watched == SplitterH->handle(1) && HandleHDragged) {
    HandleHDragged = false;
    // After the splitter has taken the release (a splitter that does not
    // resize while dragging moves only then).
    QMetaObject::invokeMethod(this, &TMainLayout::ContactSplitterReleased, Qt::QueuedConnection);
  }
  return QWidget::eventFilter(watched, event);
}

void TMainLayout::resizeEvent(QResizeEvent *event) {
  QWidget::resizeEvent(event);
  UpdateLayout();
}

void TMainLayout::ApplyTexts(const std::function<QString(int)> &strings) {
  edMsg->setAccessibleName(strings(Str::A11yMessageEditor));
  edGeneral->setAccessibleName(strings(Str::A11yConferenceMessages));
  edPrivate->setAccessibleName(strings(Str::A11yPrivateMessages));

  lvClients->setAccessibleName(strings(Str::A11yContacts));
  lvClients->SetStateWords(strings(Str::A11yContactHidden), strings(Str::A11yContactIgnored));
  sbUnhideCL->setAccessibleName(strings(Str::A11yContacts)); // brings the list back
}
