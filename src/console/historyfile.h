// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArrayView>
#include <QDate>
#include <QFile>
#include <QList>
#include <QString>
#include <QStringList>

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class TCodePage;

// A history file as it is on disk, mapped into memory rather than read:
// its bytes cost no heap, and a reader on another thread keeps the mapping
// alive by holding it.
class THistoryBytes {
public:
  // Maps `path`; an empty view where the file is missing or empty.
  explicit THistoryBytes(const QString &path);
  QByteArrayView Bytes() const { return View; }

private:
  QFile File;
  QByteArrayView View;
};

// What a history line is.
enum class THistoryKind : uint8_t {
  Message,      // "[time] <nick> text"
  Continuation, // a further line of the message above
  Marker,       // "date time New session started" and the like
  Blank,        // the empty line after a session's end
};

// One line of a history file, as the viewer shows it. Plain text only:
// nothing in it is markup.
struct THistoryLine {
  THistoryKind Kind = THistoryKind::Message;
  QString Time; // "18:09:40" of a message
  QString Nick;
  bool IsPrivate = false;
  QString Text;     // a marker's whole line
  bool Cut = false; // the line goes on past what was read (ShownBytes)
};

// The places of the lines of a history file: where each begins, how long
// it is, whether it continues a message's text and which session it
// belongs to, 16 bytes a line. The lines themselves stay in the file.
class THistoryIndex {
public:
  struct TEntry {
    int64_t Offset = 0;
    uint32_t Length : 31 = 0;   // without the line end
    uint32_t Continued : 1 = 0; // a further line of a message's text
    int32_t Session = -1;       // the day it belongs to, counted from 0; -1 before the first marker
  };

  // Indexes `bytes` anew.
  void Rebuild(QByteArrayView bytes);
  // Indexes what `bytes` holds beyond the indexed part. False when the
  // bytes no longer begin as indexed (the file was trimmed or replaced):
  // then Rebuild.
  bool Extend(QByteArrayView bytes);

  qsizetype Count() const { return static_cast<qsizetype>(Entries.size()); }
  const TEntry &At(qsizetype i) const { return Entries[static_cast<size_t>(i)]; }
  QByteArrayView EntryBytes(QByteArrayView bytes, qsizetype i) const;
  THistoryKind KindOf(QByteArrayView bytes, qsizetype i) const;
  // The date of an entry's session, from its marker; invalid where unknown.
  QDate DateOf(qsizetype i) const;
  int64_t IndexedBytes() const { return Indexed; }

private:
  void Scan(QByteArrayView bytes, int64_t from);

  std::vector<TEntry> Entries;
  // The day of each stretch of lines: a marker starts one, and so does a
  // message whose time goes back by hours (the session ran past midnight).
  std::vector<QDate> SessionDates;
  int LastSeconds = -1; // the last message's time of day in the stretch
  int64_t Indexed = 0;  // bytes covered by whole lines
  QByteArray Head;      // the first bytes indexed, to see a trim
};

// Reads one line; `continued` as the index says. `privateMarks` are the texts that begin a private
// message's text ("(private)" in the languages it may have been written in).
THistoryLine ReadHistoryEntry(QByteArrayView entry, bool continued, const TCodePage &codePage,
                              const QStringList &privateMarks);
// The same, of at most the first MaxShownBytes (Cut set where the line
// goes on): what a viewer draws of a line costs the same whatever its
// length (a peer's megabyte, a hole of zeros in the file).
constexpr qsizetype MaxShownBytes = 4096;
THistoryLine ReadShownEntry(QByteArrayView entry, bool continued, const TCodePage &codePage,
                            const QStringList &privateMarks);

// The date at the start of a marker line, in the user's short date format
// or a common one; invalid where none reads.
QDate MarkerDate(const QString &markerLine);

// What the viewer looks for and which messages it shows.
struct THistoryQuery {
  QString Text; // found in the nick or the text, letters in either case; empty: none
  QString Nick; // only this sender's messages; empty: all
  bool PrivateOnly = false;
  QDate From, To; // only sessions of these days; invalid: open
  bool Filters() const { return !Nick.isEmpty() || PrivateOnly || From.isValid() || To.isValid(); }
};

// True when a message or marker passes the query's filters (a blank line
// never does; a continued line goes with its message).
bool PassesFilters(const THistoryLine &line, QDate date, const THistoryQuery &query);
bool MatchesText(const THistoryLine &line, const QString &text);

// The entries to show under the query's filters (every entry without
// filters: an empty list with `all` set) and those that match its text,
// as positions in the shown entries. Runs on any thread with its own code
// page; stops early, with `Cancelled`, when `cancel` turns true.
struct THistoryResult {
  bool All = true;              // Shown is every entry
  std::vector<int32_t> Shown;   // entry numbers, when not All
  std::vector<int32_t> Matches; // rows of the shown entries
  bool Cancelled = false;
};
THistoryResult SearchHistory(const THistoryIndex &index, QByteArrayView bytes, const THistoryQuery &query,
                             const TCodePage &codePage, const QStringList &privateMarks, const std::atomic_bool &cancel,
                             const std::function<void(int percent)> &progress = {});
