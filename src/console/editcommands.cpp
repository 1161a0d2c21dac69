// SPDX-License-Identifier: GPL-3.0-or-later
#include "editcommands.h"
#include "stringids.h"

#include "consolepage.h"
#include "messageeditor.h"

#include <QApplication>
#include <QClipboard>
#include <QMimeData>
#include <QTabWidget>

using namespace Qt::StringLiterals;

TEditCommands::TEditCommands(QTabWidget *pageControl, TMessageEditor *editor, QObject *parent)
    : QObject(parent), PageControl(pageControl), Editor(editor), Current(editor) {
  auto make = [this](const QString &caption, const QKeySequence &shortcut, void (TEditCommands::*slot)()) {
    auto *action = new QAction(caption, this);
    action->setShortcut(shortcut);
    if (slot)
      connect(action, &QAction::triggered, this, slot);
    return action;
  };
  ActCut = make(u"Cu&t"_s, QKeySequence::Cut, &TEditCommands::Cut);
  ActCopy = make(u"&Copy"_s, QKeySequence::Copy, &TEditCommands::Copy);
  ActPaste = make(u"&Paste"_s, QKeySequence::Paste, &TEditCommands::Paste);
  ActSelectAll = make(u"Se&lect All"_s, QKeySequence::SelectAll, &TEditCommands::SelectAll);
  ActClearEditor =
      make(u"Clear &Editor"_s, QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Delete), &TEditCommands::ClearEditor);
  ActClearCurrentPage = make(u"Clear C&urrent Page"_s, {}, &TEditCommands::ClearCurrentPage);
  ActClearAll = make(u"Clear &All"_s, {}, &TEditCommands::ClearAll);
  ActClearWindow = make(u"Clear &Window"_s, {}, &TEditCommands::ClearWindow);
  ActSaveSession = make(u"&Save Session..."_s, QKeySequence(Qt::CTRL | Qt::Key_S), nullptr);
  ContextMenu.addActions({ActCut, ActCopy, ActPaste});
  ContextMenu.addSeparator();
  ContextMenu.addAction(ActSelectAll);
  ContextMenu.addSeparator();
  ContextMenu.addActions({ActClearWindow, ActSaveSession});
  connect(&ContextMenu, &QMenu::aboutToShow, this, &TEditCommands::UpdateEditCommands);

  for (TConsolePage *page : ConsolePages(*PageControl))
    WatchPage(*page);
  connect(Editor, &QTextEdit::selectionChanged, this, &TEditCommands::UpdateEditCommands);
  connect(Editor, &QTextEdit::textChanged, this, &TEditCommands::UpdateEditCommands);
  connect(qApp, &QApplication::focusChanged, this, &TEditCommands::UpdateEditCommands);
  UpdateEditCommands();
}

void TEditCommands::WatchPage(TConsolePage &page) {
  connect(&page, &QTextEdit::selectionChanged, this, &TEditCommands::UpdateEditCommands);
}

void TEditCommands::SetCaptions(const std::function<QString(int)> &strings) {
  const std::pair<QAction *, int> captions[] = {{ActCut, Str::Cut},
                                                {ActCopy, Str::Copy},
                                                {ActPaste, Str::Paste},
                                                {ActSelectAll, Str::SelectAll},
                                                {ActClearEditor, Str::ClearEditor},
                                                {ActClearCurrentPage, Str::ClearCurrentPage},
                                                {ActClearAll, Str::ClearAll},
                                                {ActClearWindow, Str::ClearWindow},
                                                {ActSaveSession, Str::SaveSession}};
  for (const auto &[action, id] : captions)
    action->setText(strings(id));
}

void TEditCommands::UpdateEditCommands() {
  for (QAction *a : {ActSelectAll, ActCut, ActCopy, ActPaste})
    a->setEnabled(false);
  Current = nullptr;
  if (Editor->hasFocus())
    Current = Editor;
  for (TConsolePage *page : ConsolePages(*PageControl)) {
    if (!Current && page->hasFocus())
      Current = page;
  }
  if (!Current) {
    Current = Editor;
    return;
  }
  if (Current->textCursor().hasSelection()) {
    ActCopy->setEnabled(true);
    ActCut->setEnabled(Current == Editor);
  }
  if (Current == Editor) {
    const QMimeData *clipboard = QGuiApplication::clipboard()->mimeData();
    ActPaste->setEnabled(clipboard && clipboard->hasText() && !clipboard->text().isEmpty());
  }
  if (!Current->document()->isEmpty())
    ActSelectAll->setEnabled(true);
}

void TEditCommands::ShowContextMenu(const QPoint &globalPos) { ContextMenu.popup(globalPos); }

void TEditCommands::Cut() { Editor->cut(); }

void TEditCommands::Copy() {
  // Plain text only; a picture is left out.
  const QString text = Current->textCursor().selectedText().remove(QChar::ObjectReplacementCharacter);
  QGuiApplication::clipboard()->setText(QString(text).replace(QChar::ParagraphSeparator, u'\n'));
}

void TEditCommands::Paste() {
  Editor->paste();
  UpdateEditCommands();
}

void TEditCommands::SelectAll() {
  Current->selectAll();
  UpdateEditCommands();
}

void TEditCommands::ClearEditor() {
  Editor->clear();
  UpdateEditCommands();
}

void TEditCommands::ClearCurrentPage() {
  if (auto *page = qobject_cast<TConsolePage *>(PageControl->currentWidget()))
    page->ClearPage();
  Editor->setFocus();
}

void TEditCommands::ClearAll() {
  ClearEditor();
  for (TConsolePage *page : ConsolePages(*PageControl))
    page->ClearPage();
  Editor->setFocus();
}

void TEditCommands::ClearWindow() {
  if (Current == Editor)
    Editor->clear();
  else if (auto *page = qobject_cast<TConsolePage *>(Current))
    page->ClearPage();
}
