// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "linktextedit.h"
#include <QSyntaxHighlighter>

#include <functional>

// The message editor: plain text of at most 4096 characters in the user's
// message font. Addresses in it are underlined and open on a click, like
// those in the pages.
class TMessageEditor : public TLinkTextEdit {
  Q_OBJECT

public:
  static constexpr int MaxLength = 4096;

  explicit TMessageEditor(QWidget *parent = nullptr);

  // The address under a point of the viewport, or empty.
  QString LinkAt(const QPoint &viewportPos) const override;

protected:
  void insertFromMimeData(const QMimeData *source) override;

private:
  void KeepWithinLength();
};
