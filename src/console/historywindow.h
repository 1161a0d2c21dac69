// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "codepage.h"
#include "emoticons.h"
#include "historycommands.h"
#include "historyfile.h"
#include "historyloader.h"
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

// The lines of a history snapshot that are shown (all, or those a filter
// lets through), one row a line, each read from the file when drawn.
class THistoryModel : public QAbstractListModel {
  Q_OBJECT

public:
  enum TRole { KindRole = Qt::UserRole + 1, TimeRole, NickRole, PrivateRole, TextRole, CutRole };

  void SetCodePage(const QString &name) { CodePage = std::make_unique<TCodePage>(name); }
  void SetPrivateMarks(const QStringList &marks) { PrivateMarks = marks; }
  // A new snapshot, all lines shown, or those of `shown`.
  void Reset(std::shared_ptr<const THistorySnapshot> snapshot, bool all, std::vector<int32_t> shown);
  // The same reading of the file with lines added above or below: their
  // rows come in around the rows there are (all lines shown).
  void Update(std::shared_ptr<const THistorySnapshot> snapshot);
  const std::shared_ptr<const THistorySnapshot> &Snapshot() const { return Current; }
  bool ShowsAll() const { return All; }
  // The entry of the file a row shows, and the row of an entry (the
  // nearest after it where it is not shown).
  qsizetype EntryOf(int row) const { return All ? Skip + row : Shown[static_cast<size_t>(row)]; }
  int RowOf(qsizetype entry) const;

  int rowCount(const QModelIndex &parent = {}) const override;
  QVariant data(const QModelIndex &index, int role) const override;
  // The row as it is drawn: at most MaxShownBytes of the line.
  THistoryLine LineAt(int row) const;
  // The whole row as plain text, as the history file writes it (copied,
  // saved).
  QString PlainText(int row) const;

private:
  THistoryLine Read(int row, bool whole) const;
  static QString Composed(const THistoryLine &line, const QStringList &privateMarks);

  std::shared_ptr<const THistorySnapshot> Current;
  bool All = true;
  qsizetype Skip = 0; // of all lines: those above the rows
  int Limit = 0;      // the rows
  std::vector<int32_t> Shown;
  std::unique_ptr<TCodePage> CodePage;
  QStringList PrivateMarks;
};

// What the history window needs from the rest of the program.
struct THistoryWindowHooks {
  std::function<QString(int)> Strings;               // the texts by string id
  std::function<void()> OpenInEditor;                // the file in the desktop's editor
  std::function<void(const QString &link)> OpenLink; // a clicked address, as the pages open it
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

  int MatchCount() const { return static_cast<int>(Matches.size()); }
  int CurrentMatch() const { return Current; } // -1: none
  const THistoryModel &Model() const { return *Rows; }
  bool Searching() const { return Searcher->Busy(); }
  // Older lines of the file are still being read.
  bool Loading() const { return !Latest || !Latest->Index.Complete(); }

Q_SIGNALS:
  void SearchFinished();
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
