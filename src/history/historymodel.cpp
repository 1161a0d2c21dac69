// SPDX-License-Identifier: GPL-3.0-or-later
#include "historymodel.h"

#include "plaintext.h"
#include "visibletext.h"

#include <climits>

using namespace Qt::StringLiterals;

void THistoryModel::Reset(std::shared_ptr<const THistorySnapshot> snapshot, bool all, std::vector<int32_t> shown) {
  beginResetModel();
  Current = std::move(snapshot);
  All = all;
  Skip = 0;
  Limit = Current ? static_cast<int>(std::min<qsizetype>(Current->Index.Count(), INT_MAX)) : 0;
  Shown = std::move(shown);
  endResetModel();
}

void THistoryModel::Update(std::shared_ptr<const THistorySnapshot> snapshot) {
  if (!Current || !All || Current->Reading != snapshot->Reading) {
    Reset(std::move(snapshot), true, {});
    return;
  }
  // The rows there are, numbered in the new snapshot: no row changes.
  const qsizetype above = snapshot->Index.EntriesBefore(Current->Index.Begin());
  const qsizetype below = snapshot->Index.Count() - above - Limit;
  if (below < 0 || snapshot->Index.Count() > INT_MAX) {
    Reset(std::move(snapshot), true, {});
    return;
  }
  Current = std::move(snapshot);
  Skip = above;
  // What the lines above say of the first rows may have changed.
  if (Limit > 0)
    Q_EMIT dataChanged(index(0), index(Limit - 1));
  if (above > 0) {
    beginInsertRows({}, 0, static_cast<int>(above) - 1);
    Skip = 0;
    Limit += static_cast<int>(above);
    endInsertRows();
  }
  if (below > 0) {
    beginInsertRows({}, Limit, Limit + static_cast<int>(below) - 1);
    Limit += static_cast<int>(below);
    endInsertRows();
  }
}

int THistoryModel::RowOf(qsizetype entry) const {
  if (All)
    return static_cast<int>(std::clamp<qsizetype>(entry - Skip, 0, std::max(Limit - 1, 0)));
  const auto at = std::lower_bound(Shown.begin(), Shown.end(), entry);
  return static_cast<int>(std::min<qsizetype>(at - Shown.begin(), std::max<qsizetype>(0, std::ssize(Shown) - 1)));
}

int THistoryModel::rowCount(const QModelIndex &parent) const {
  if (parent.isValid() || !Current)
    return 0;
  return All ? Limit : static_cast<int>(Shown.size());
}

THistoryLine THistoryModel::Read(int row, bool whole) const {
  if (!Current || row < 0 || row >= rowCount() || !CodePage)
    return {};
  const qsizetype entry = EntryOf(row);
  const QByteArrayView bytes = Current->Index.EntryBytes(Current->Bytes(), entry);
  const bool continued = Current->Index.Continued(entry);
  THistoryLine line = whole ? ReadHistoryEntry(bytes, continued, *CodePage, PrivateMarks)
                            : ReadShownEntry(bytes, continued, *CodePage, PrivateMarks);
  // Lines picked by a filter come from many days: each says its own.
  if (!All && line.Kind == THistoryKind::Message && !line.Time.isEmpty()) {
    if (const QDate day = Current->Index.DateOf(entry); day.isValid())
      line.Time = day.toString(Qt::ISODate) + u' ' + line.Time;
  }
  return line;
}

THistoryLine THistoryModel::LineAt(int row) const { return Read(row, false); }

QVariant THistoryModel::data(const QModelIndex &index, int role) const {
  if (!index.isValid())
    return {};
  const THistoryLine line = LineAt(index.row());
  switch (role) {
  case Qt::DisplayRole:
    return Composed(line, PrivateMarks);
  case Qt::ToolTipRole:
    // A tooltip that looks like markup is drawn as markup (an image a peer
    // names would be loaded): escaped, it shows as written.
    return PlainToolTip(Composed(line, PrivateMarks));
  case KindRole:
    return static_cast<int>(line.Kind);
  case TimeRole:
    return line.Time;
  case NickRole:
    return line.Nick;
  case PrivateRole:
    return line.IsPrivate;
  case TextRole:
    return line.Text;
  case CutRole:
    return line.Cut;
  default:
    return {};
  }
}

QString THistoryModel::PlainText(int row) const { return Composed(Read(row, true), PrivateMarks); }

QString THistoryModel::Composed(const THistoryLine &line, const QStringList &privateMarks) {
  QString text;
  if (line.Kind == THistoryKind::Message && !line.Nick.isEmpty()) {
    text = u'[' + line.Time + u"] <"_s + line.Nick + u"> "_s;
    if (line.IsPrivate && !privateMarks.isEmpty())
      text += privateMarks.constFirst() + u' ';
  }
  text += line.Text;
  if (line.Cut)
    text += QChar(0x2026); // the line goes on
  return text;
}
