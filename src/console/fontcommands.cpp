// SPDX-License-Identifier: GPL-3.0-or-later
#include "fontcommands.h"

#include "consolepage.h"
#include "fontdialog.h"

#include <QAbstractTextDocumentLayout>
#include <QAction>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextEdit>
#include <QTextLayout>

using namespace Qt::StringLiterals;

namespace {

// Where a page's view is: at the end, or the first character in sight.
struct TPlace {
  bool AtEnd = true;
  int FirstInSight = 0;
};

TPlace PlaceOf(const QTextEdit &page) {
  const QScrollBar *bar = page.verticalScrollBar();
  // The line at the top edge (wholly in sight or not); it comes back
  // wholly in sight.
  QTextCursor first = page.cursorForPosition(QPoint(0, 1));
  first.movePosition(QTextCursor::StartOfLine);
  return {bar->value() >= bar->maximum(), first.position()};
}

// After the text was laid out anew: the end in sight again, or the line
// that was first in sight at the top.
void ReturnTo(QTextEdit &page, const TPlace &place) {
  QAbstractTextDocumentLayout *layout = page.document()->documentLayout();
  layout->documentSize(); // lays out the whole text in its new font
  QScrollBar *bar = page.verticalScrollBar();
  if (place.AtEnd) {
    bar->setValue(bar->maximum());
    return;
  }
  const QTextBlock block = page.document()->findBlock(place.FirstInSight);
  if (!block.isValid())
    return;
  qreal y = layout->blockBoundingRect(block).top();
  if (const QTextLayout *lines = block.layout()) {
    const QTextLine line = lines->lineForTextPosition(place.FirstInSight - block.position());
    if (line.isValid())
      y += line.y();
  }
  bar->setValue(qRound(y));
}

} // namespace

void ApplyFontToPage(QTextEdit &page, const QFont &font) {
  const TPlace place = PlaceOf(page);
  QTextCursor cursor(page.document());
  cursor.select(QTextCursor::Document);
  QTextCharFormat format;
  format.setFontFamilies({font.family()});
  format.setFontFixedPitch(font.fixedPitch());
  format.setFontPointSize(font.pointSizeF());
  format.setFontWeight(font.weight());
  format.setFontItalic(font.italic());
  cursor.mergeCharFormat(format);
  // The underline follows the font except on links, which keep their mark.
  QTextCharFormat underline;
  underline.setFontUnderline(font.underline());
  for (QTextBlock block = page.document()->begin(); block.isValid(); block = block.next()) {
    for (auto it = block.begin(); !it.atEnd(); ++it) {
      const QTextFragment fragment = it.fragment();
      if (fragment.charFormat().isAnchor())
        continue;
      QTextCursor part(page.document());
      part.setPosition(fragment.position());
      part.setPosition(fragment.position() + fragment.length(), QTextCursor::KeepAnchor);
      part.mergeCharFormat(underline);
    }
  }
  QTextCursor start(page.document());
  page.setTextCursor(start);
  page.document()->setDefaultFont(font);
  page.setFont(font);
  if (auto *console = qobject_cast<TConsolePage *>(&page))
    console->InvalidateRowCount(); // rows wrap anew in the new font
  ReturnTo(page, place);
}

void ApplyFontSizeToPage(QTextEdit &page, int pointSize) {
  const TPlace place = PlaceOf(page);
  QTextCursor cursor(page.document());
  cursor.select(QTextCursor::Document);
  QTextCharFormat format;
  format.setFontPointSize(pointSize);
  cursor.mergeCharFormat(format);
  page.setTextCursor(QTextCursor(page.document()));
  QFont font = page.document()->defaultFont();
  font.setPointSize(pointSize);
  page.document()->setDefaultFont(font);
  if (auto *console = qobject_cast<TConsolePage *>(&page))
    console->InvalidateRowCount();
  ReturnTo(page, place);
}

TFontCommands::TFontCommands(QTextEdit *editor, const QTabWidget *pages, QObject *parent)
    : QObject(parent), Editor(editor), Pages(pages) {
  ActFont = new QAction(u"Select &Font..."_s, this);
  ActFont->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_F));
  ActFontSizePlus = new QAction(u"&Increase Font Size"_s, this);
  // Ctrl+Num + and Ctrl+Num -; X11 hands shortcuts the keypad keys without
  // their keypad mark, so the plain keys are there too, and Ctrl+= for
  // keyboards without a keypad (the usual zoom keys).
  const auto keys = [](std::initializer_list<Qt::Key> plain, Qt::Key keypad) {
    QList<QKeySequence> sequences{QKeyCombination(Qt::ControlModifier | Qt::KeypadModifier, keypad)};
    for (const Qt::Key key : plain)
      sequences.append(QKeyCombination(Qt::ControlModifier, key));
    return sequences;
  };
  ActFontSizePlus->setShortcuts(keys({Qt::Key_Plus, Qt::Key_Equal}, Qt::Key_Plus));
  ActFontSizeMinus = new QAction(u"&Decrease Font Size"_s, this);
  ActFontSizeMinus->setShortcuts(keys({Qt::Key_Minus}, Qt::Key_Minus));
  connect(ActFont, &QAction::triggered, this, &TFontCommands::ChooseFont);
  connect(ActFontSizePlus, &QAction::triggered, this, &TFontCommands::FontSizePlus);
  connect(ActFontSizeMinus, &QAction::triggered, this, &TFontCommands::FontSizeMinus);
  AskFont = [this](const QFont &initial, TFontAnswer answer) {
    auto *dialog = new TFontDialog(initial, Editor->window());
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    connect(dialog, &QDialog::finished, this, [dialog, answer = std::move(answer)](int result) {
      answer(result == QDialog::Accepted ? std::optional(dialog->SelectedFont()) : std::nullopt);
    });
    dialog->open();
  };
  UpdateSizeCommands();
}

void TFontCommands::UpdateSizeCommands() {
  const int size = Editor->font().pointSize();
  ActFontSizePlus->setEnabled(size < MaxSize);
  ActFontSizeMinus->setEnabled(size > MinSize);
}

void TFontCommands::ChooseFont() {
  AskFont(Editor->font(), [this](std::optional<QFont> font) {
    if (font)
      ApplyChosenFont(*font);
  });
}

void TFontCommands::ApplyChosenFont(const QFont &font) {
  Editor->setFont(font);
  for (TConsolePage *page : ConsolePages(*Pages))
    ApplyFontToPage(*page, font);
  Q_EMIT EditorFontChanged();
  UpdateSizeCommands();
}

void TFontCommands::ChangeSize(int delta) {
  QFont font = Editor->font();
  font.setPointSize(font.pointSize() + delta);
  Editor->setFont(font);
  UpdateSizeCommands();
  for (TConsolePage *page : ConsolePages(*Pages))
    ApplyFontSizeToPage(*page, font.pointSize());
  Q_EMIT EditorFontChanged();
}

void TFontCommands::FontSizePlus() {
  if (Editor->font().pointSize() < MaxSize)
    ChangeSize(+1);
}

void TFontCommands::FontSizeMinus() {
  if (Editor->font().pointSize() > MinSize)
    ChangeSize(-1);
}
