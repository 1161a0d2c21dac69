// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <QString>

#include <functional>

class QAction;
class QMainWindow;
class QMenu;
class TColorMenuCtrl;
class TEditCommands;
class TFontCommands;
class TToolRow;

// The main window's commands: the menu bar (File, Edit, View, Options,
// Help), the keys of commands that are in no menu, and the images and
// texts of them all. What a command does is the window's business; every
// action carries its name as its object name.
class TMainActions : public QObject {
  Q_OBJECT

public:
  TMainActions(QMainWindow &window, TEditCommands &edit, TFontCommands &font, TColorMenuCtrl &color, TToolRow &tools);

  void ApplyTexts(const std::function<QString(int)> &strings);
  // From the desktop's icon theme, with the style's own where the theme has none.
  void ApplyImages();

  // The commands of the menus (and the sort commands, which are in none).
  enum class TCommand {
    NewUser,
    History,
    OpenHistory,
    Antiboss,
    Exit,
    UpdateClients,
    ShowNick,
    SortByGender,
    SortByNick,
    Preferences,
    Web,
    Donate,
    About,
    HelpContents,
    CheckForUpdates,
  };
  QAction &Command(TCommand command) const;
  // Options > Language, which the program's language menu fills.
  QMenu &LanguageMenu() const { return *miLanguage; }
  QMenu &FileMenu() const { return *miFile; }

private:
  QAction *miNewUser = nullptr, *miHistory = nullptr, *miOpenHistory = nullptr, *miAntiboss = nullptr,
          *miExit = nullptr, *miUpdateClients = nullptr, *miShowNick = nullptr, *miSortByGender = nullptr,
          *miSortByNick = nullptr, *miPreferences = nullptr, *miWeb = nullptr, *miDonate = nullptr, *miAbout = nullptr,
          *miHelpContents = nullptr, *miCheckForUpdates = nullptr;
  QMenu *miFile = nullptr;
  QMenu *miLanguage = nullptr; // filled by the program's language menu

  QMainWindow &Window;
  TEditCommands &Edit;
  TFontCommands &Font;
  TColorMenuCtrl &Color;
};
