// SPDX-License-Identifier: GPL-3.0-or-later
#include "wirecodepages.h"

#include "codepage.h"

// An empty answer from Unsendable means the page can carry the whole text.
bool CodePageCarries(const QString &name, const QString &text) { return TCodePage(name).Unsendable(text).isEmpty(); }

// Walks the table from front to back, which keeps its order.
QStringList CodePagesCarrying(const QString &text) {
  QStringList names;
  for (const TWireCodePage &page : WireCodePages) {
    const QString name = QString::fromUtf16(page.Name);
    if (CodePageCarries(name, text))
      names.append(name);
  }
  return names;
}
