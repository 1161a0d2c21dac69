// SPDX-License-Identifier: GPL-3.0-or-later
#include "personpages.h"

#include "chatcore.h"
#include "config.h"
#include "configtable.h"
#include "consolepage.h"
#include "consolewriter.h"
#include "stringids.h"
#include "textformat.h"
#include "visibletext.h"

#include <QContextMenuEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QStyle>
#include <QTabBar>
#include <QTabWidget>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// The first two tabs: the Conference and Private pages.
constexpr int OwnTabs = 2;

// A nick as a tab or menu shows it: one line, turning nothing round
// around it, with no "&" taken for a shortcut letter.
QString ShownNick(const QString &nick) { return Isolated(OneLine(nick)).replace(u'&', u"&&"_s); }

// The first of `list` that `match` picks, or nullptr.
template <class TList, class TMatch> auto FindIn(TList &list, TMatch match) -> decltype(&*list.begin()) {
  const auto it = std::find_if(list.begin(), list.end(), match);
  return it == list.end() ? nullptr : &*it;
}

} // namespace

TPersonPages::TPersonPages(const TConfig &config, QTabWidget &tabs, TConsoleWriter &writer, TChatCore &core,
                           std::function<QString(int)> strings, QObject *parent)
    : QObject(parent), Config(config), Tabs(tabs), Bar(tabs.tabBar()), Writer(writer), Core(core),
      Strings(std::move(strings)) {
  // Only a person's tab can be closed: the first two lose their button.
  Tabs.setTabsClosable(true);
  const auto side = static_cast<QTabBar::ButtonPosition>(
      Bar->style()->styleHint(QStyle::SH_TabBar_CloseButtonPosition, nullptr, Bar));
  for (int i = 0; i < std::min(OwnTabs, Tabs.count()); ++i)
    Bar->setTabButton(i, side, nullptr);
  connect(&Tabs, &QTabWidget::tabCloseRequested, this, [this](int index) { Close(Tabs.widget(index)); });
  connect(&Tabs, &QTabWidget::currentChanged, this, &TPersonPages::Seen);
  Bar->installEventFilter(this);
}

TPersonPages::TPerson *TPersonPages::Find(const QString &nick) {
  return FindIn(People, [&](const TPerson &p) { return p.Nick == nick; });
}

const TPersonPages::TPerson *TPersonPages::Find(const QString &nick) const {
  return FindIn(People, [&](const TPerson &p) { return p.Nick == nick; });
}

TPersonPages::TPerson *TPersonPages::FindByPage(const QWidget *page) {
  return FindIn(People, [&](const TPerson &p) { return p.Page == page; });
}

const TPersonPages::TPerson *TPersonPages::FindByPage(const QWidget *page) const {
  return FindIn(People, [&](const TPerson &p) { return p.Page == page; });
}

TPersonPages::TPerson &TPersonPages::Make(const QString &nick) {
  auto *page = new TConsolePage;
  page->setObjectName(u"PersonPage"_s);
  People.push_back({nick, page, 0});
  const TPerson &person = People.back();
  Tabs.addTab(page, QString());
  ShowNames(person);
  Writer.Attach(*page);
  Q_EMIT PageMade(*page);
  return People.back();
}

void TPersonPages::Show(const TPerson &person) {
  const int index = Tabs.indexOf(person.Page);
  if (index >= 0 && !Tabs.isTabVisible(index))
    Tabs.setTabVisible(index, true);
}

void TPersonPages::ShowNames(const TPerson &person) {
  const int index = Tabs.indexOf(person.Page);
  if (index < 0)
    return;
  QString text = ShownNick(person.Nick);
  if (person.Unread > 0)
    text += u" ("_s + QString::number(person.Unread) + u')';
  Tabs.setTabText(index, text);
  const QString name = FillPlaceholder(Strings(Str::A11yConversationWith), OneLine(person.Nick));
  Tabs.setTabToolTip(index, name);
  person.Page->setAccessibleName(name);
}

void TPersonPages::Route(const TConsoleLine &line) {
  if (!line.About.isEmpty()) {
    WriteAbout(line.About, line);
    return;
  }
  if (line.Kind != TLineKind::Message || !line.IsPrivate)
    return;
  const QString &partner = line.IsOwn ? line.Recipient : line.Nick;
  if (partner.isEmpty())
    return;
  TPerson *person = Find(partner);
  if (!person) {
    // One page only, as the user chose; or as many as a tab bar can hold.
    if (Config.GetInt(ChatCfg::private_pages) == 0 || Count() >= MaxPages)
      return;
    person = &Make(partner);
  }
  Show(*person);
  Writer.Write(*person->Page, line);
  if (line.IsOwn || Tabs.currentWidget() == person->Page)
    return;
  // A message in parts counts once.
  if (!line.IsContinuation) {
    ++person->Unread;
    ShowNames(*person);
  }
  Core.BlinkTab(person->Page);
}

void TPersonPages::WriteAbout(const QString &nick, const TConsoleLine &line) {
  if (const TPerson *person = Find(nick))
    Writer.Write(*person->Page, line);
}

void TPersonPages::Open(const QString &nick) {
  if (nick.isEmpty())
    return;
  TPerson *person = Find(nick);
  if (!person)
    person = &Make(nick);
  Show(*person);
  Core.ShowPage(person->Page);
}

void TPersonPages::Close(QWidget *page) {
  const int index = Tabs.indexOf(page);
  if (index < OwnTabs || !FindByPage(page))
    return;
  // The page in front goes: the Private page comes instead of a neighbour.
  if (Tabs.currentIndex() == index)
    Core.ShowPage(TPage::Private);
  Tabs.setTabVisible(index, false);
}

void TPersonPages::CloseCurrent() { Close(Tabs.currentWidget()); }

QString TPersonPages::PersonOf(const QWidget *page) const {
  const TPerson *person = FindByPage(page);
  return person ? person->Nick : QString();
}

TConsolePage *TPersonPages::PageOf(const QString &nick) const {
  const TPerson *person = Find(nick);
  return person ? person->Page : nullptr;
}

bool TPersonPages::IsShown(const QString &nick) const {
  const TPerson *person = Find(nick);
  return person && Tabs.isTabVisible(Tabs.indexOf(person->Page));
}

int TPersonPages::Unread(const QString &nick) const {
  const TPerson *person = Find(nick);
  return person ? person->Unread : 0;
}

void TPersonPages::Seen() {
  TPerson *person = FindByPage(Tabs.currentWidget());
  if (!person || person->Unread == 0)
    return;
  person->Unread = 0;
  ShowNames(*person);
}

void TPersonPages::ApplyTexts() {
  for (const TPerson &person : People)
    ShowNames(person);
}

bool TPersonPages::eventFilter(QObject *watched, QEvent *event) {
  const QEvent::Type type = event->type();
  if (watched != Bar || (type != QEvent::MouseButtonRelease && type != QEvent::ContextMenu))
    return QObject::eventFilter(watched, event);
  const QTabBar *bar = Bar;
  if (type == QEvent::MouseButtonRelease) {
    const auto *mouse = static_cast<QMouseEvent *>(event);
    if (mouse->button() == Qt::MiddleButton) {
      Close(Tabs.widget(bar->tabAt(mouse->position().toPoint())));
      return true;
    }
  } else {
    const auto *menu = static_cast<QContextMenuEvent *>(event);
    const bool byKey = menu->reason() == QContextMenuEvent::Keyboard;
    const int tab = byKey ? bar->currentIndex() : bar->tabAt(menu->pos());
    const QPoint at = byKey ? bar->mapToGlobal(bar->tabRect(tab).center()) : menu->globalPos();
    if (FindByPage(Tabs.widget(tab))) {
      ShowMenu(tab, at);
      return true;
    }
  }
  return QObject::eventFilter(watched, event);
}

void TPersonPages::ShowMenu(int tab, const QPoint &globalPos) {
  const TPerson *person = FindByPage(Tabs.widget(tab));
  if (!person)
    return;
  if (!Menu) {
    Menu = new QMenu(&Tabs);
    Menu->setObjectName(u"PersonPageMenu"_s);
  }
  Menu->clear();
  const QString nick = person->Nick;
  QWidget *page = person->Page;
  QAction *history = Menu->addAction(FillPlaceholder(Strings(Str::HistoryWith), ShownNick(nick)), this,
                                     [this, nick] { Q_EMIT HistoryRequested(nick); });
  history->setObjectName(u"miHistoryWith"_s);
  // The window's Ctrl+W does it; the menu only shows the key.
  QAction *close = Menu->addAction(Strings(Str::ClosePage) + u"\tCtrl+W"_s, this, [this, page] { Close(page); });
  close->setObjectName(u"miClosePage"_s);
  Menu->popup(globalPos);
}
