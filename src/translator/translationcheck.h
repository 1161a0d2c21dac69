// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "translationrows.h"

#include <QList>
#include <QString>

// What may be wrong with one row of a translation.
struct TRowCheck {
  bool Untranslated = false;
  int PlaceholderChange = 0; // the translation's "%s" less the original's
  bool NoMnemonic = false;   // the original marks a letter with "&", the translation none
  QList<int> ClashesWith;    // rows of the same menu that mark the same letter
  bool Ok() const { return !Untranslated && PlaceholderChange == 0 && !NoMnemonic && ClashesWith.isEmpty(); }
  friend bool operator==(const TRowCheck &, const TRowCheck &) = default;
};

// Checks every row. A menu's letters are compared as the chat will show
// them: an untranslated text in English.
QList<TRowCheck> CheckTranslations(const QList<TTranslationRow> &rows);

// A few words for a row's problems ("%s lost; & clashes with 0033"); empty
// for a row without any.
QString DescribeCheck(const TRowCheck &check, const QList<TTranslationRow> &rows);
