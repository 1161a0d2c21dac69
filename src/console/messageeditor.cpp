// SPDX-License-Identifier: GPL-3.0-or-later
#include "messageeditor.h"

#include "linkscan.h"

#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QTextBlock>

namespace {

// Underlines the addresses of each paragraph as the user types.
class TLinkHighlighter : public QSyntaxHighlighter {
public:
  using QSyntaxHighlighter::QSyntaxHighlighter;

protected:
  void highlightBlock(const QString &text) override {
    for (const TLinkRange &link : FindLinks(text)) {
      QTextCharFormat format;
      format.setFontUnderline(true);
      format.setForeground(QPalette().color(QPalette::Link));
      setFormat(static_cast<int>(link.Position), static_cast<int>(link.Length), format);
    }
  }
};

} // namespace

TMessageEditor::TMessageEditor(QWidget *parent) : TLinkTextEdit(parent) {
  setAcceptRichText(false);
  setTabChangesFocus(true);
  new TLinkHighlighter(document());
  viewport()->setMouseTracking(true);
  connect(this, &QTextEdit::textChanged, this, &TMessageEditor::KeepWithinLength);
}

void TMessageEditor::KeepWithinLength() {
  const QString text = toPlainText();
  if (text.size() <= MaxLength)
    return;
  QTextCursor cursor(document());
  cursor.setPosition(MaxLength);
  cursor.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
  cursor.removeSelectedText();
}

QString TMessageEditor::LinkAt(const QPoint &viewportPos) const {
  const QTextCursor at = cursorForPosition(viewportPos);
  const QTextBlock block = at.block();
  const int offset = at.position() - block.position();
  // A point maps to the nearest gap between characters; both ends of a
  // link belong to it.
  for (const TLinkRange &link : FindLinks(block.text())) {
    if (offset >= link.Position && offset <= link.Position + link.Length)
      return block.text().mid(link.Position, link.Length);
  }
  return {};
}

void TMessageEditor::insertFromMimeData(const QMimeData *source) {
  // Only text: pasted formatting, pictures or files never enter the editor.
  if (source->hasText())
    textCursor().insertText(source->text());
}
