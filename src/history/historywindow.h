// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "codepage.h"
#include "emoticons.h"
#include "historycommands.h"
#include "historyfile.h"
#include "historyloader.h"
#include "historymodel.h"
#include "historysearcher.h"

#include <QAbstractListModel>
#include <QWidget>

#include <functional>
#include <memory>

class QCheckBox;
class QDateEdit;
class QFileSystemWatcher;
class QLabel;
class QLineEdit;
class QListView;
class QProgressBar;
class QPushButton;
class QToolButton;

// What the history window needs from the rest of the program.
struct THistoryWindowHooks {
  std::function<QString(int)> Strings; // the texts by string id
  TSaveDialog SaveDialog; // where the result goes (a dialog over the window if none); the window goes on meanwhile
};

// The history window: the history file shown as the pages show lines, newest
// at the bottom, searched as the user types (off the window's thread, a new
// keystroke cancelling the last search), with filters for a sender, private
// messages and a date range. It follows the file while the chat appends to
// it and starts anew when the file was trimmed.
class THistoryWindow : public QWidget {
  Q_OBJECT

public:
  THistoryWindow(THistoryWindowHooks hooks, QWidget *parent = nullptr);
  ~THistoryWindow() override;

  // Opens `path` in `codePage` and shows its end.
  void Open(const QString &path, const QString &codePage, const QStringList &privateMarks);
  void ApplyTexts();
  // The conversation with `nick`: the sender filter set to the nick, with
  // private messages only.
  void ShowConversation(const QString &nick);

  int MatchCount() const { return static_cast<int>(Matches.size()); }
  int CurrentMatch() const { return Current; } // -1: none
  const THistoryModel &Model() const { return *Rows; }
  bool Searching() const { return Searcher->Busy(); }
  // Older lines of the file are still being read.
  bool Loading() const { return !Latest || !Latest->Index.Complete(); }

Q_SIGNALS:
  void SearchFinished();
  // "Open in editor": the file in the desktop's editor.
  void OpenInEditorRequested();
  // A click on an address: it opens as the pages open it.
  void LinkOpenRequested(const QString &link);
  void LoadFinished(); // the whole file is read

protected:
  bool eventFilter(QObject *watched, QEvent *event) override;
  void keyPressEvent(QKeyEvent *event) override;

private:
  void Build();
  THistoryQuery Query() const;
  void Loaded(std::shared_ptr<const THistorySnapshot> snapshot);
  void ShowLoading();
  void StartSearch();
  void SearchDone(THistoryResult result);
  void ShowSnapshot(std::shared_ptr<const THistorySnapshot> snapshot, bool all, std::vector<int32_t> shown);
  // The day of the history's first or last session.
  QDate HistoryDay(bool last) const;
  bool NoMessageShown() const;
  void Step(int by);
  void ShowMatch();
  void FileChanged();
  void CopySelection();
  void SaveResult();
  void WriteResult(const QString &path);
  QString Text(int id) const;

  THistoryWindowHooks Hooks;
  QString Path, CodePageName;
  QStringList PrivateMarks;
  THistoryModel *Rows = nullptr;
  QListView *List = nullptr;
  QLineEdit *edSearch = nullptr, *edNick = nullptr;
  QCheckBox *cPrivateOnly = nullptr;
  QDateEdit *deFrom = nullptr, *deTo = nullptr;
  QLabel *lblMatches = nullptr, *lblNick = nullptr, *lblFrom = nullptr, *lblTo = nullptr;
  QToolButton *btPrevious = nullptr, *btNext = nullptr;
  QProgressBar *pbSearch = nullptr, *pbLoad = nullptr;
  QPushButton *btCopy = nullptr, *btSaveResult = nullptr, *btOpenInEditor = nullptr;
  QFileSystemWatcher *Watcher = nullptr;
  TEmoticonStorage Emoticons;
  std::vector<int32_t> Matches;
  int Current = -1;
  bool ShownAll = true;
  THistorySearcher *Searcher = nullptr;
  THistoryLoader *Loader = nullptr;
  std::shared_ptr<const THistorySnapshot> Latest;   // the newest the loader told
  std::shared_ptr<const THistorySnapshot> Searched; // what the search under way reads
};
