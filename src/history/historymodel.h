// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "codepage.h"
#include "historyfile.h"
#include "historyloader.h"

#include <QAbstractListModel>
#include <QStringList>

#include <memory>
#include <vector>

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
