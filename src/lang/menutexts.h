// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QChar>
#include <QList>
#include <QString>

#include <functional>
#include <utility>

// The texts the chat shows together in one menu, by string id: the menu
// bar, each of its menus, the editor's and the contact list's.
// Within one menu no two items may mark the same letter with "&".
const QList<QList<int>> &MenuTextGroups();
// True when `id` is the text of a menu item or a menu.
bool IsMenuText(int id);

// The letter a text marks with "&" for the keyboard, in upper case; a null
// character when it marks none ("&&" writes "&" itself).
QChar MnemonicOf(const QString &text);

// The pairs of ids of one menu whose texts mark the same letter, each pair
// once, the lower id first.
QList<std::pair<int, int>> MnemonicClashes(const std::function<QString(int)> &text);
