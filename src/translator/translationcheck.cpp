// SPDX-License-Identifier: GPL-3.0-or-later
#include "translationcheck.h"
#include "blanks.h"

#include "menutexts.h"

#include <QHash>

using namespace Qt::StringLiterals;

namespace {

// The row of each string id the template writes in four digits.
QHash<int, int> RowsById(const QList<TTranslationRow> &rows) {
  QHash<int, int> byId;
  for (int i = 0; i < rows.size(); ++i) {
    const QString id = TrimBlanks(rows[i].Id).toString();
    bool ok = false;
    const int number = id.toInt(&ok);
    if (ok && id.size() == 4 && !byId.contains(number))
      byId.insert(number, i);
  }
  return byId;
}

} // namespace

QList<TRowCheck> CheckTranslations(const QList<TTranslationRow> &rows) {
  QList<TRowCheck> checks(rows.size());
  for (int i = 0; i < rows.size(); ++i) {
    const TTranslationRow &row = rows[i];
    TRowCheck &check = checks[i];
    check.Untranslated = row.Translation.isEmpty();
    if (check.Untranslated)
      continue;
    check.PlaceholderChange = static_cast<int>(row.Translation.count(u"%s"_s) - row.Original.count(u"%s"_s));
    check.NoMnemonic = !MnemonicOf(row.Original).isNull() && MnemonicOf(row.Translation).isNull();
  }
  const QHash<int, int> byId = RowsById(rows);
  const auto shown = [&](int id) {
    const auto it = byId.constFind(id);
    if (it == byId.cend())
      return QString();
    const TTranslationRow &row = rows[*it];
    return row.Translation.isEmpty() ? row.Original : row.Translation;
  };
  for (const auto &[a, b] : MnemonicClashes(shown)) {
    const int rowA = byId.value(a), rowB = byId.value(b);
    checks[rowA].ClashesWith.append(rowB);
    checks[rowB].ClashesWith.append(rowA);
  }
  return checks;
}

QString DescribeCheck(const TRowCheck &check, const QList<TTranslationRow> &rows) {
  QStringList words;
  if (check.Untranslated)
    words << u"untranslated"_s;
  if (check.PlaceholderChange < 0)
    words << u"%s lost"_s;
  if (check.PlaceholderChange > 0)
    words << u"%s added"_s;
  if (check.NoMnemonic)
    words << u"no &"_s;
  if (!check.ClashesWith.isEmpty()) {
    QStringList others;
    for (const int row : check.ClashesWith)
      others << TrimBlanks(rows[row].Id).toString();
    words << u"& as in "_s + others.join(u", "_s);
  }
  return words.join(u"; "_s);
}
