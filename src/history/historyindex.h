// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "historyfile.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QDate>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

// The places of the lines of a history file: where each begins, whether it
// continues a message's text and which day it belongs to. The lines
// themselves stay in the file.
//
// The index covers one stretch of whole lines and grows at both ends, a
// piece at a time: backwards from the end (the newest lines first, as the
// viewer shows them, so that its last page needs no more than one piece)
// and forwards as the chat appends. A piece holds four bytes a line and is
// never changed once made, so a copy of the index costs a pointer a piece
// and a copy on another thread stays as it was.
//
// What a line is depends on the lines above it (a text's further lines, the
// day after a marker or a midnight): each piece keeps what it knows by
// itself, and the index works out the rest from its oldest piece down, as
// if the file began there, until it does.
class THistoryIndex {
public:
  // The bytes a piece takes at most, where its lines are shorter.
  static constexpr int64_t PieceBytes = 1 << 20;

  // Indexes `bytes` anew, all of it.
  void Rebuild(QByteArrayView bytes);
  // An empty index at the end of the whole lines of `bytes`, to be extended
  // backwards by IndexOlder.
  void StartAtEnd(QByteArrayView bytes);
  // Indexes the lines before the indexed stretch, about `maxBytes` of them
  // (a longer line alone). False when there are none: the index is whole.
  bool IndexOlder(QByteArrayView bytes, int64_t maxBytes = PieceBytes);
  // Indexes what `bytes` holds beyond the indexed stretch. False when the
  // bytes no longer begin as indexed (the file was trimmed or replaced):
  // then index it anew.
  bool Extend(QByteArrayView bytes, int64_t maxBytes = PieceBytes);

  // The first byte indexed; 0 once the index reaches the file's start.
  int64_t Begin() const;
  int64_t IndexedBytes() const { return EndOffset; } // bytes up to the end of the last whole line
  bool Complete() const { return Begin() == 0; }

  qsizetype Count() const { return Total; }
  QByteArrayView EntryBytes(QByteArrayView bytes, qsizetype i) const;
  // A further line of a message's text.
  bool Continued(qsizetype i) const;
  THistoryKind KindOf(QByteArrayView bytes, qsizetype i) const;
  // The day of the entry's session; invalid where unknown.
  QDate DateOf(qsizetype i) const;

  // The number of entries that begin before byte `offset`.
  qsizetype EntriesBefore(int64_t offset) const;

  // Calls `visit` for each entry from `from` on, in order, until it returns
  // false: what a reader of many entries uses.
  using TVisit = std::function<bool(qsizetype i, QByteArrayView entry, bool continued, QDate date)>;
  void Walk(QByteArrayView bytes, qsizetype from, const TVisit &visit) const;

  // Whether the line a piece begins with continues a message, the day and
  // the last message's time above it: what flows from piece to piece.
  struct TFlow {
    bool MessageAbove = false;
    bool HasSession = false;
    QDate Date;
    int LastSeconds = -1;
  };
  struct TPiece;

private:
  struct TPlace {
    size_t Piece = 0;
    qsizetype Line = 0;
  };
  TPlace Find(qsizetype i) const;
  QDate DateIn(size_t piece, qsizetype line) const;
  bool ContinuedIn(size_t piece, qsizetype line) const;
  void Reflow();

  std::vector<std::shared_ptr<const TPiece>> Pieces; // in the file's order
  std::vector<qsizetype> FirstEntries;               // of each piece
  std::vector<TFlow> Flows;                          // into each piece
  std::vector<int> StartDays;                        // a midnight at a piece's first message
  qsizetype Total = 0;
  int64_t EndOffset = 0;
  QByteArray Head; // the file's first bytes, to see a trim
};

// A history file as one reader sees it: its mapped bytes and their index.
// Never changed once made, so a reader on another thread may hold it.
struct THistorySnapshot {
  std::shared_ptr<const THistoryBytes> File;
  THistoryIndex Index;
  // Snapshots of one reading of the file share a number: a snapshot with
  // the same number only has lines added above or below.
  quint64 Reading = 0;
  QByteArrayView Bytes() const { return File ? File->Bytes() : QByteArrayView(); }
  // The file mapped and indexed whole, at once.
  static std::shared_ptr<const THistorySnapshot> Read(const QString &path);
};
