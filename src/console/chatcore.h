// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "consoleline.h"

#include <QIcon>
#include <QObject>
#include <QString>
#include <QTimer>

#include <array>
#include <functional>

class QTabWidget;
class TConfig;
class TMessageEditor;

// What the message editor held for one page: text, caret and selection.
struct TEditorInput {
  QString InputText;
  int InputSelStart = 0;
  int InputSelLength = 0;
};

// Makes the one message editor serve both pages (each keeps its own
// unfinished input), decides which key sends, hands a send to the page in
// front, and blinks the tab of a page that got a message while hidden.
class TChatCore : public QObject {
  Q_OBJECT

public:
  explicit TChatCore(const TConfig &config, QObject *parent = nullptr);

  void Attach(QTabWidget *pageControl, TMessageEditor *editor);
  // The page in front changed (by the user or by program code).
  void PageChanged();
  // Brings a page to the front from program code.
  void ShowPage(TPage page);
  void Send();

  // A message came to `page`: its tab blinks unless it is in front.
  void BlinkTab(TPage page);
  // One step of the blinking, every 500 ms.
  void AdvanceBlinking();

  // What the editor held for `page` while another page was in front.
  const TEditorInput &StoredInput(TPage page) const { return State(page).Input; }
  bool IsBlinking(TPage page) const { return State(page).Blinking; }
  // Changes of picture left (0: for as long as the page is not seen).
  int BlinksLeft(TPage page) const { return State(page).BlinksLeft; }
  // The picture a tab shows: -1 none, 0 or 1.
  int TabPicture(TPage page) const { return State(page).Picture; }

Q_SIGNALS:
  // The send key or button, on the Conference or the Private page.
  void SendConferenceRequested();
  void SendPrivateRequested();

protected:
  bool eventFilter(QObject *watched, QEvent *event) override;

private:
  struct TPageState {
    TEditorInput Input;
    bool Blinking = false;
    int BlinksLeft = 0;
    int Picture = -1;
  };
  // A key pressed in the editor; true when it was the send key (consumed).
  bool EditorKeyDown(int key, Qt::KeyboardModifiers modifiers);
  TPageState &State(TPage page) { return Pages[static_cast<size_t>(page)]; }
  const TPageState &State(TPage page) const { return Pages[static_cast<size_t>(page)]; }
  void Store(TEditorInput &input) const;
  void Restore(const TEditorInput &input);
  void Tick(TPage page);
  void SetPicture(TPage page, int picture);

  const TConfig &Config;
  QTabWidget *PageControl = nullptr;
  TMessageEditor *Editor = nullptr;
  QTimer BlinkTimer;
  std::array<TPageState, 2> Pages; // by TPage, in the order of the tabs
  TPage LastPage = TPage::Conference;
  QIcon BlinkImages[2];
};

// The two pictures a blinking tab alternates, drawn by code.
QIcon BlinkImage(int index);
