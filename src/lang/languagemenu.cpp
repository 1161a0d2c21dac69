// SPDX-License-Identifier: GPL-3.0-or-later
#include "languagemenu.h"

#include "langcontrol.h"
#include "languageswitch.h"
#include "plaintext.h"

#include <QActionGroup>
#include <QMenu>

using namespace Qt::StringLiterals;

TLanguageMenu::TLanguageMenu(QMenu &menu, TLangControl &lang) : QObject(&menu), Menu(menu), Lang(lang) {
  Group = new QActionGroup(this);
  miDefLanguage = Menu.addAction(u"English (default)"_s);
  miDefLanguage->setObjectName(u"miDefLanguage"_s);
  miDefLanguage->setData(0);
  miDefLanguage->setCheckable(true);
  Group->addAction(miDefLanguage);
  connect(&Menu, &QMenu::aboutToShow, this, &TLanguageMenu::SwitchToCheckedLanguage);
  // Triggered items are handled here; the check mark moves only with the language.
  Group->setExclusionPolicy(QActionGroup::ExclusionPolicy::None);
  connect(&Menu, &QMenu::triggered, this, &TLanguageMenu::OnLanguageSelect);
}

void TLanguageMenu::SwitchToCheckedLanguage() {
  const QList<QAction *> items = Menu.actions();
  for (QAction *item : items) {
    if (item != miDefLanguage)
      delete item;
  }
  QStringList files, names;
  Lang.GetLanguages(files, names);
  for (int i = 1; i < files.size(); ++i) {
    QAction *item = Menu.addAction(names[i]);
    item->setToolTip(PlainToolTip(files[i]));
    item->setStatusTip(files[i]);
    item->setData(i);
    item->setCheckable(true);
    Group->addAction(item);
  }
  const int checked = CheckedLanguageEntry(Lang, names);
  const QList<QAction *> shown = Menu.actions();
  for (int i = 0; i < shown.size(); ++i)
    shown[i]->setChecked(i == checked);
}

void TLanguageMenu::OnLanguageSelect(QAction *item) {
  // A checkable item flips its mark when triggered: it bore the mark if it is now clear.
  const bool wasChecked = !item->isChecked();
  item->setChecked(wasChecked);
  if (wasChecked)
    return;
  if (item->data().toInt() == 0)
    Lang.SelectDefault();
  else if (!Lang.LoadLanguage(item->statusTip()))
    return;
  Q_EMIT LanguageChanged();
}
