// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QAction>
#include <QMenu>
#include <QObject>

#include <functional>

class QTabWidget;
class QTextEdit;
class TConsolePage;
class TMessageEditor;

// The edit commands on the console pages and the message editor, with the
// enabled states that follow the focus, the selection and the clipboard,
// and the context menu they share.
class TEditCommands : public QObject {
  Q_OBJECT

public:
  // The console pages among `pageControl`'s pages are the commands' pages;
  // one added later is made known by WatchPage.
  TEditCommands(QTabWidget *pageControl, TMessageEditor *editor, QObject *parent = nullptr);
  void WatchPage(TConsolePage &page);

  // The control the commands act on: the editor or a page.
  QTextEdit *CurrentEditor() const { return Current; }
  void UpdateEditCommands();
  // Opens the context menu at a point of the screen.
  void ShowContextMenu(const QPoint &globalPos);
  // Puts the texts of the current language on the commands.
  void SetCaptions(const std::function<QString(int)> &strings);

  void Cut();
  void Copy();
  void Paste();
  void SelectAll();
  void ClearEditor();
  void ClearCurrentPage();
  void ClearAll();
  void ClearWindow();

  QAction *ActCut = nullptr, *ActCopy = nullptr, *ActPaste = nullptr, *ActSelectAll = nullptr,
          *ActClearEditor = nullptr, *ActClearCurrentPage = nullptr, *ActClearAll = nullptr;
  QAction *ActClearWindow = nullptr, *ActSaveSession = nullptr;
  QMenu ContextMenu; // PopupMenuEditors

private:
  QTabWidget *PageControl = nullptr;
  TMessageEditor *Editor = nullptr;
  QTextEdit *Current = nullptr;
};
