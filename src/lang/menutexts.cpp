// SPDX-License-Identifier: GPL-3.0-or-later
#include "menutexts.h"
#include "stringids.h"

#include <algorithm>

const QList<QList<int>> &MenuTextGroups() {
  using namespace Str;
  static const QList<QList<int>> groups = {
      {MenuFile, MenuEdit, MenuView, MenuOptions, MenuHelp},
      {ChangeUser, SaveSession, MenuHistoryWindow, OpenHistory, MenuAntiboss, Exit},
      {Cut, Copy, Paste, SelectAll, ClearEditor, ClearCurrentPage, ClearAll},
      {Cut, Copy, Paste, SelectAll, ClearWindow, SaveSession}, // the editor's and pages' menu
      {UpdateContactList, MenuDecreaseFontSize, MenuIncreaseFontSize, MenuMessageColor, MenuSelectFont,
       ShowMyNickAtStatusBar},
      {MenuPreferences, MenuLanguage},
      {MenuWeb, DonateViaPayPal, About},
      {Ignore, UpdateContactList}, // the contact list's
                                   // The tray's menu is left out: it repeats items of three menus with
                                   // their letters, and a letter two of them share there moves between
                                   // the two.
  };
  return groups;
}

bool IsMenuText(int id) {
  return std::any_of(MenuTextGroups().cbegin(), MenuTextGroups().cend(),
                     [id](const QList<int> &group) { return group.contains(id); });
}

QChar MnemonicOf(const QString &text) {
  for (qsizetype i = 0; i + 1 < text.size(); ++i) {
    if (text[i] != u'&')
      continue;
    if (text[i + 1] == u'&') { // "&&" is an ampersand of the text
      ++i;
      continue;
    }
    return text[i + 1].toUpper();
  }
  return {};
}

QList<std::pair<int, int>> MnemonicClashes(const std::function<QString(int)> &text) {
  QList<std::pair<int, int>> clashes;
  for (const QList<int> &group : MenuTextGroups()) {
    for (qsizetype i = 0; i < group.size(); ++i) {
      const QChar letter = MnemonicOf(text(group[i]));
      if (letter.isNull())
        continue;
      for (qsizetype j = i + 1; j < group.size(); ++j) {
        if (MnemonicOf(text(group[j])) != letter)
          continue;
        const std::pair<int, int> pair = std::minmax(group[i], group[j]);
        if (!clashes.contains(pair))
          clashes.append(pair);
      }
    }
  }
  return clashes;
}
