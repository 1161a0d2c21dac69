// SPDX-License-Identifier: GPL-3.0-or-later
#include "mainactions.h"
#include "stringids.h"

#include "colormenu.h"
#include "commandicons.h"
#include "editcommands.h"
#include "fontcommands.h"
#include "plaintext.h"
#include "shortcutcodes.h"
#include "toolrow.h"

#include <QActionGroup>
#include <QApplication>
#include <QMainWindow>
#include <QMenuBar>
#include <QStyle>

using namespace Qt::StringLiterals;

namespace {

QKeySequence Shortcut(uint16_t code) { return QKeySequence(ShortcutToKey(code)); }

} // namespace

TMainActions::TMainActions(QMainWindow &window, TEditCommands &edit, TFontCommands &font, TColorMenuCtrl &color,
                           TToolRow &tools)
    : QObject(&window), Window(window), Edit(edit), Font(font), Color(color) {
  // A command in a menu, or one of the window's own that works by its key.
  auto action = [](QWidget *owner, const char *name, uint16_t shortcut) {
    QAction *a = owner->addAction(QString());
    a->setObjectName(QString::fromLatin1(name));
    if (shortcut)
      a->setShortcut(Shortcut(shortcut));
    return a;
  };
  const std::pair<QAction *, const char *> shared[] = {
      {edit.ActCut, "ActCut"},
      {edit.ActCopy, "ActCopy"},
      {edit.ActPaste, "ActPaste"},
      {edit.ActSelectAll, "ActSelectAll"},
      {edit.ActClearEditor, "ActClearEditor"},
      {edit.ActClearCurrentPage, "ActClearCurrentPage"},
      {edit.ActClearAll, "ActClearAll"},
      {edit.ActClearWindow, "ActClearWindow"},
      {edit.ActSaveSession, "ActSaveSession"},
      {font.ActFont, "ActFont"},
      {font.ActFontSizePlus, "ActFontSizePlus"},
      {font.ActFontSizeMinus, "ActFontSizeMinus"},
  };
  for (const auto &[a, name] : shared)
    a->setObjectName(QString::fromLatin1(name));

  QMenuBar *bar = window.menuBar();
  miFile = bar->addMenu(QString());
  miFile->setObjectName(u"miFile"_s);
  miNewUser = action(miFile, "miNewUser", 16462);
  miFile->addAction(edit.ActSaveSession);
  edit.ActSaveSession->setShortcut(Shortcut(16467));
  miFile->addSeparator();
  miHistory = action(miFile, "miHistory", 16456);         // Ctrl+H: read and search it here
  miOpenHistory = action(miFile, "miOpenHistory", 24648); // Ctrl+Shift+H: in the desktop's editor
  miFile->addSeparator();
  miAntiboss = action(miFile, "miAntiboss", 27);
  miExit = action(miFile, "miExit", 0);

  QMenu *editMenu = bar->addMenu(QString());
  editMenu->setObjectName(u"miEdit"_s);
  editMenu->addActions({edit.ActCut, edit.ActCopy, edit.ActPaste});
  editMenu->addSeparator();
  editMenu->addAction(edit.ActSelectAll);
  editMenu->addSeparator();
  editMenu->addActions({edit.ActClearEditor, edit.ActClearCurrentPage, edit.ActClearAll});

  QMenu *view = bar->addMenu(QString());
  view->setObjectName(u"miView"_s);
  miUpdateClients = action(view, "miUpdateClients", 116);
  view->addSeparator();
  view->addActions({font.ActFontSizeMinus, font.ActFontSizePlus});
  view->addSeparator();
  QAction *colorItem = view->addMenu(color.ColorSubmenu());
  colorItem->setObjectName(u"miFontColor"_s);
  view->addAction(font.ActFont);
  view->addSeparator();
  miShowNick = action(view, "miShowNic", 8309);
  miShowNick->setCheckable(true);
  // In no menu, but working by their keys: they belong to the window, as a
  // hidden menu item would take no shortcut.
  auto *sortGroup = new QActionGroup(this);
  miSortByGender = action(&window, "miSortByGender", 16496);
  miSortByNick = action(&window, "miSortByNic", 16497);
  for (QAction *a : {miSortByGender, miSortByNick}) {
    a->setCheckable(true);
    sortGroup->addAction(a);
  }

  QMenu *options = bar->addMenu(QString());
  options->setObjectName(u"miTools"_s);
  miPreferences = action(options, "miPreferences", 16464);
  options->addSeparator();
  miLanguage = options->addMenu(QString());
  miLanguage->setObjectName(u"miLanguage"_s);
  tools.AddSeparator();
  tools.AddAction(miPreferences);

  QMenu *help = bar->addMenu(QString());
  help->setObjectName(u"miHelp"_s);
  miWeb = action(help, "miWeb", 0);
  miDonate = action(help, "miDonate", 0);
  // Help and the update check are not offered; their items stay hidden.
  miHelpContents = action(help, "miHelpContents", 112);
  miCheckForUpdates = action(help, "miCheckForUpdates", 0);
  for (QAction *hidden : {miHelpContents, miCheckForUpdates}) {
    hidden->setVisible(false);
    hidden->setEnabled(false);
  }
  help->addSeparator();
  miAbout = action(help, "miAbout", 0);
}

void TMainActions::ApplyImages() {
  const std::pair<QAction *, TCommandIcon> images[] = {
      {Font.ActFontSizeMinus, TCommandIcon::ZoomOut},
      {Font.ActFontSizePlus, TCommandIcon::ZoomIn},
      {Font.ActFont, TCommandIcon::Font},
      {miAntiboss, TCommandIcon::Minimize},
      {Edit.ActCut, TCommandIcon::Cut},
      {Edit.ActCopy, TCommandIcon::Copy},
      {Edit.ActPaste, TCommandIcon::Paste},
      {Edit.ActSaveSession, TCommandIcon::SaveAs},
      {miUpdateClients, TCommandIcon::Refresh},
      {miSortByGender, TCommandIcon::SortDescending},
      {miSortByNick, TCommandIcon::SortAscending},
      {miPreferences, TCommandIcon::Preferences},
      {miWeb, TCommandIcon::Web},
      {miAbout, TCommandIcon::About},
  };
  for (const auto &[a, image] : images)
    a->setIcon(CommandIcon(image));
}

void TMainActions::ApplyTexts(const std::function<QString(int)> &s) {
  const QList<QAction *> menus = Window.menuBar()->actions();
  const int menuIds[] = {Str::MenuFile, Str::MenuEdit, Str::MenuView, Str::MenuOptions, Str::MenuHelp};
  for (int i = 0; i < menus.size() && i < 5; ++i)
    menus[i]->setText(s(menuIds[i]));
  const std::pair<QAction *, int> texts[] = {
      {miNewUser, Str::ChangeUser},
      {miHistory, Str::MenuHistoryWindow},
      {miOpenHistory, Str::OpenHistory},
      {miAntiboss, Str::MenuAntiboss},
      {miExit, Str::Exit},
      {miUpdateClients, Str::UpdateContactList},
      {miShowNick, Str::ShowMyNickAtStatusBar},
      {miSortByGender, Str::SortByGender},
      {miSortByNick, Str::SortByNick},
      {miPreferences, Str::MenuPreferences},
      {miHelpContents, Str::HelpContents},
      {miWeb, Str::MenuWeb},
      {miCheckForUpdates, Str::CheckForUpdates},
      {miAbout, Str::About},
      {miDonate, Str::DonateViaPayPal},
      {Font.ActFont, Str::MenuSelectFont},
      {Font.ActFontSizePlus, Str::MenuIncreaseFontSize},
      {Font.ActFontSizeMinus, Str::MenuDecreaseFontSize},
  };
  for (const auto &[a, id] : texts)
    a->setText(s(id));
  Color.ColorSubmenu()->setTitle(s(Str::MenuMessageColor));
  Color.SetColorCaptions(s);
  Edit.SetCaptions(s);
  Font.ActFontSizeMinus->setToolTip(PlainToolTip(s(Str::DecreaseFontSizeHint)));
  Font.ActFontSizePlus->setToolTip(PlainToolTip(s(Str::IncreaseFontSizeHint)));
  Font.ActFont->setToolTip(PlainToolTip(s(Str::SelectFontHint)));
  miPreferences->setToolTip(PlainToolTip(s(Str::PreferencesHint)));
  miLanguage->setTitle(s(Str::MenuLanguage));
}

QAction &TMainActions::Command(TCommand command) const {
  switch (command) {
  case TCommand::NewUser:
    return *miNewUser;
  case TCommand::History:
    return *miHistory;
  case TCommand::OpenHistory:
    return *miOpenHistory;
  case TCommand::Antiboss:
    return *miAntiboss;
  case TCommand::Exit:
    return *miExit;
  case TCommand::UpdateClients:
    return *miUpdateClients;
  case TCommand::ShowNick:
    return *miShowNick;
  case TCommand::SortByGender:
    return *miSortByGender;
  case TCommand::SortByNick:
    return *miSortByNick;
  case TCommand::Preferences:
    return *miPreferences;
  case TCommand::Web:
    return *miWeb;
  case TCommand::Donate:
    return *miDonate;
  case TCommand::About:
    return *miAbout;
  case TCommand::HelpContents:
    return *miHelpContents;
  case TCommand::CheckForUpdates:
    return *miCheckForUpdates;
  }
  Q_UNREACHABLE();
}
