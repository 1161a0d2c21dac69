// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>

#include <functional>

class QAction;
class QActionGroup;
class QMenu;
class TLangControl;

// The Language submenu: the built-in language, then every language file on
// offer, rebuilt each time the menu opens. Choosing an entry loads it and
// tells LanguageChanged (which puts the texts into the windows).
class TLanguageMenu : public QObject {
  Q_OBJECT

public:
  TLanguageMenu(QMenu &menu, TLangControl &lang);

  void SwitchToCheckedLanguage();
  void OnLanguageSelect(QAction *item);
  QAction *DefaultItem() const { return miDefLanguage; }

Q_SIGNALS:
  // Another language is in use: its texts go into the windows.
  void LanguageChanged();

private:
  QMenu &Menu;
  TLangControl &Lang;
  QAction *miDefLanguage = nullptr;
  QActionGroup *Group = nullptr;
};
