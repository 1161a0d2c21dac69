// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "consoleline.h"

#include <QIcon>
#include <QObject>
#include <QString>
#include <QTimer>

#include <functional>
#include <map>

class QTabWidget;
class TConfig;
class TMessageEditor;

// What the message editor held for one page: text, caret and selection.
struct TEditorInput {
  QString InputText;
  int InputSelStart = 0;
  int InputSelLength = 0;
};

// Makes the one message editor serve every page (each keeps its own
// unfinished input), decides which key sends, hands a send to the page in
// front, and blinks the tab of a page that got a message while hidden.
// The Conference and Private pages are the first two tabs; any page after
// them is one of the program's own, whose send it is told by the page.
class TChatCore : public QObject {
  Q_OBJECT

public:
  explicit TChatCore(const TConfig &config, QObject *parent = nullptr);

  void Attach(QTabWidget *pageControl, TMessageEditor *editor);
  // The page in front changed (by the user or by program code).
  void PageChanged();
  // Brings a page to the front from program code.
  void ShowPage(TPage page);
  void ShowPage(QWidget *page);
  void Send();

  // A message came to `page`: its tab blinks unless it is in front.
  void BlinkTab(TPage page);
  void BlinkTab(const QWidget *page);
  // One step of the blinking, every 500 ms.
  void AdvanceBlinking();

  // What the editor held for `page` while another page was in front.
  const TEditorInput &StoredInput(TPage page) const { return State(Widget(page)).Input; }
  const TEditorInput &StoredInput(const QWidget *page) const { return State(page).Input; }
  bool IsBlinking(TPage page) const { return State(Widget(page)).Blinking; }
  bool IsBlinking(const QWidget *page) const { return State(page).Blinking; }
  // Changes of picture left (0: for as long as the page is not seen).
  int BlinksLeft(TPage page) const { return State(Widget(page)).BlinksLeft; }
  // The picture a tab shows: -1 none, 0 or 1.
  int TabPicture(TPage page) const { return State(Widget(page)).Picture; }
  int TabPicture(const QWidget *page) const { return State(page).Picture; }

Q_SIGNALS:
  // The send key or button, on the Conference or the Private page.
  void SendConferenceRequested();
  void SendPrivateRequested();
  // The send key or button on a page after the first two.
  void SendOnPageRequested(QWidget *page);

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
  const QWidget *Widget(TPage page) const;
  TPageState &State(const QWidget *page) { return Pages[page]; }
  const TPageState &State(const QWidget *page) const;
  void Store(TEditorInput &input) const;
  void Restore(const TEditorInput &input);
  void Tick(const QWidget *page, TPageState &state);
  void SetPicture(const QWidget *page, TPageState &state, int picture);

  const TConfig &Config;
  QTabWidget *PageControl = nullptr;
  TMessageEditor *Editor = nullptr;
  QTimer BlinkTimer;
  // By page; a page is never destroyed while the tabs live (a closed one
  // is only hidden).
  std::map<const QWidget *, TPageState> Pages;
  const QWidget *LastPage = nullptr;
  QIcon BlinkImages[2];
};

// The two pictures a blinking tab alternates, drawn by code.
QIcon BlinkImage(int index);
