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

// The edit commands on the two pages and the message editor, with the
// enabled states that follow the focus, the selection and the clipboard,
// and the context menu the three share.
class TEditCommands : public QObject {
  Q_OBJECT

public:
  TEditCommands(QTabWidget *pageControl, TMessageEditor *editor, TConsolePage *conference, TConsolePage *priv,
                QObject *parent = nullptr);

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
  TConsolePage *Conference = nullptr;
  TConsolePage *Private = nullptr;
  QTextEdit *Current = nullptr;
};
