// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "consoleline.h"

#include <QWidget>

#include <functional>

class QSplitter;
class QTabWidget;
class QToolButton;
class TConfig;
class TConsolePage;
class TContactList;
class TContactView;
class TMessageEditor;
class TToolRow;

// The main window's panels and their rules: the two message pages above
// the editor (with its tool row and send button) on the left, the contact
// list on the right, the splitters between them. The editor area is at
// most half the height, the message side at least 340 pixels wide, and the
// contact list collapses into a thin button when dragged narrow.
class TMainLayout : public QWidget {
  Q_OBJECT

public:
  // The panels start at the sizes the settings hold, within `windowSize`.
  TMainLayout(const TConfig &config, const TContactList &contacts, QSize windowSize, QWidget *parent = nullptr);

  QTabWidget &Pages() const { return *PageCtrlMessages; }
  TConsolePage &Page(TPage page) const { return *(page == TPage::Conference ? edGeneral : edPrivate); }
  TMessageEditor &Editor() const { return *edMsg; }
  TContactView &ContactView() const { return *lvClients; }
  TToolRow &Tools() const { return *tools; }
  QToolButton &SendButton() const { return *btSend; }
  // The names a screen reader says for the panels that show no text of
  // their own: the pages, the editor, the contact list.
  void ApplyTexts(const std::function<QString(int)> &strings);

  void UpdateLayout();
  // The contact list's splitter handle was let go.
  void ContactSplitterReleased();
  // The thin button of a collapsed contact list: the list comes back.
  void UnhideContactList();
  // The editor area is at least one line of the editor's font high.
  void FitEditorMinHeight();
  bool ContactListCollapsed() const;

  // The panel sizes in the settings, and back once the window is shown.
  void SaveSizes(TConfig &config) const;
  void RestoreSizes(const TConfig &config);

protected:
  bool eventFilter(QObject *watched, QEvent *event) override;
  void resizeEvent(QResizeEvent *event) override;

private:
  QTabWidget *PageCtrlMessages = nullptr;
  TConsolePage *edGeneral = nullptr;
  TConsolePage *edPrivate = nullptr;
  TMessageEditor *edMsg = nullptr;
  TContactView *lvClients = nullptr;
  TToolRow *tools = nullptr;
  QToolButton *btSend = nullptr;
  QSplitter *SplitterH = nullptr;
  QSplitter *SplitterV = nullptr;
  QWidget *PanelClients = nullptr;
  QWidget *TabCtrlMsgEdit = nullptr;
  QToolButton *sbUnhideCL = nullptr;
  bool JustCollapsed = false;
  bool HandleHDragged = false;
  int EditorMinHeight = 70;
};
