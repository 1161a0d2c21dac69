// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QIcon>
#include <QObject>
#include <QString>
#include <QTimer>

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
  static constexpr int ConferencePage = 0;
  static constexpr int PrivatePage = 1;

  explicit TChatCore(const TConfig &config, QObject *parent = nullptr);

  void Attach(QTabWidget *pageControl, TMessageEditor *editor);
  // The page in front changed (by the user or by program code).
  void PageChanged();
  // Brings a page to the front from program code.
  void ShowPage(int index);
  // A key pressed in the editor; true when it was the send key (consumed).
  bool EditorKeyDown(int key, Qt::KeyboardModifiers modifiers);
  void Send();

  void BlinkConferenceTab();
  void BlinkPrivateTab();
  // The blink timer's handler, every 500 ms.
  void BlinkTimerTimer();
  // The picture a tab shows: -1 none, 0 or 1.
  int TabPicture(int index) const { return Picture[index]; }

  TEditorInput ConferenceInput;
  TEditorInput PrivateInput;
  bool BlinkConference = false;
  bool BlinkPrivate = false;
  int ConferenceBlinksLeft = 0;
  int PrivateBlinksLeft = 0;

Q_SIGNALS:
  // The send key or button, on the Conference or the Private page.
  void SendConferenceRequested();
  void SendPrivateRequested();

private:
  void Store(TEditorInput &input) const;
  void Restore(const TEditorInput &input);
  void Blink(int page, bool &flag, int &left);
  void Tick(int page, bool &flag, int &left);
  void SetPicture(int page, int picture);

  const TConfig &Config;
  QTabWidget *PageControl = nullptr;
  TMessageEditor *Editor = nullptr;
  QTimer BlinkTimer;
  int Picture[2] = {-1, -1};
  int LastPage = ConferencePage;
  QIcon BlinkImages[2];
};

// The two pictures a blinking tab alternates, drawn by code.
QIcon BlinkImage(int index);
