// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "consoleline.h"

#include <QObject>
#include <QString>

#include <functional>
#include <vector>

class QMenu;
class QTabBar;
class QTabWidget;
class TChatCore;
class TConfig;
class TConsolePage;
class TConsoleWriter;

// The conversations with single persons: a page for each, as a tab after
// the Conference and Private pages. Every private line (the partner is the
// sender of a received line and the recipient of the user's own) goes to
// its person's page as well as to the Private page; a person's page is
// made by their first line when the settings ask for person pages, or
// when the user opens it. Closing a page (its tab's close button, a middle
// click, Ctrl+W) only hides it: the next line shows it again with what was
// said this session. A page that is not in front counts its person's
// unread messages on its tab and blinks.
class TPersonPages : public QObject {
  Q_OBJECT

public:
  // Pages that lines make by themselves: peers cannot fill the tab bar.
  static constexpr int MaxPages = 64;

  TPersonPages(const TConfig &config, QTabWidget &tabs, TConsoleWriter &writer, TChatCore &core,
               std::function<QString(int)> strings, QObject *parent = nullptr);

  // A line written to the console: a private message goes to its person's
  // page too.
  void Route(const TConsoleLine &line);
  // A line of the person `nick` that is not a message (they left, hid,
  // ...): on their page, where they have one.
  void WriteAbout(const QString &nick, const TConsoleLine &line);
  // Makes or shows again the page of `nick` and brings it to the front.
  void Open(const QString &nick);
  // Hides a person's page; the Conference and Private pages stay.
  void Close(QWidget *page);
  void CloseCurrent();

  // The person a page belongs to; empty for any other page.
  QString PersonOf(const QWidget *page) const;
  // The page of `nick`, shown or hidden; nullptr for none.
  TConsolePage *PageOf(const QString &nick) const;
  bool IsShown(const QString &nick) const;
  int Unread(const QString &nick) const;
  int Count() const { return static_cast<int>(People.size()); }

  // The texts of the current language: the pages' names and the menu.
  void ApplyTexts();

Q_SIGNALS:
  // A page was made: it wants the font, the link clicks and the context
  // menu the other pages have.
  void PageMade(TConsolePage &page);
  // The page menu's "History with ...".
  void HistoryRequested(const QString &nick);

protected:
  bool eventFilter(QObject *watched, QEvent *event) override;

private:
  struct TPerson {
    QString Nick;
    TConsolePage *Page = nullptr;
    int Unread = 0;
  };
  TPerson *Find(const QString &nick);
  const TPerson *Find(const QString &nick) const;
  TPerson *FindByPage(const QWidget *page);
  const TPerson *FindByPage(const QWidget *page) const;
  TPerson &Make(const QString &nick);
  void Show(const TPerson &person);
  // The tab's text (the nick and the unread count), its tooltip and the
  // page's name for a screen reader.
  void ShowNames(const TPerson &person);
  void ShowMenu(int tab, const QPoint &globalPos);
  // The page in front is read.
  void Seen();

  const TConfig &Config;
  QTabWidget &Tabs;
  QTabBar *const Bar; // the tabs' own, watched for the middle button and the menu
  TConsoleWriter &Writer;
  TChatCore &Core;
  std::function<QString(int)> Strings;
  std::vector<TPerson> People;
  QMenu *Menu = nullptr; // made when first shown
};
