// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QAbstractButton>
#include <QComboBox>
#include <QLabel>
#include <QStringList>
#include <QWidget>

// The controls in sight under `root` that are narrower than their text
// (buttons, check boxes, lists to choose from, labels that do not wrap),
// each described after `where`.
inline QStringList TextsCutIn(const QWidget &root, const QString &where) {
  QStringList cut;
  for (const QWidget *w : root.findChildren<QWidget *>()) {
    const auto *label = qobject_cast<const QLabel *>(w);
    const bool measured = qobject_cast<const QAbstractButton *>(w) || qobject_cast<const QComboBox *>(w) ||
                          (label && !label->wordWrap() && !label->text().isEmpty());
    if (w->isVisible() && measured && w->width() < w->sizeHint().width())
      cut << QStringLiteral("%1: %2 %3 (%4 of %5)")
                 .arg(where, QString::fromLatin1(w->metaObject()->className()), w->objectName())
                 .arg(w->width())
                 .arg(w->sizeHint().width());
  }
  return cut;
}
