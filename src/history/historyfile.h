// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArrayView>
#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class TCodePage;
class THistoryIndex;

// A history file as it is on disk, mapped into memory rather than read:
// its bytes cost no heap, and a reader on another thread keeps the mapping
// alive by holding it.
class THistoryBytes {
public:
  // Maps `path`; an empty view where the file is missing or empty.
  explicit THistoryBytes(const QString &path);
  ~THistoryBytes();
  THistoryBytes(const THistoryBytes &) = delete;
  THistoryBytes &operator=(const THistoryBytes &) = delete;
  QByteArrayView Bytes() const { return View; }

private:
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

// How a line of a history file is told apart, from its head.
bool LooksLikeMarker(QByteArrayView line);  // "date time ..."
bool LooksLikeMessage(QByteArrayView line); // "[time] <nick> ..."
// A message's time of day in seconds; -1 where it reads no time.
int SecondsOfDay(QByteArrayView line);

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

// The recipient a private message's text begins with ("Bob" of
// "Bob: text", as the user's own private lines are kept); empty for none.
QString AddressedTo(const QString &text);

// The date at the start of a marker line, in the user's short date format
// or a common one; invalid where none reads.
QDate MarkerDate(const QString &markerLine);

// What the viewer looks for and which messages it shows.
struct THistoryQuery {
  QString Text; // found in the nick or the text, letters in either case; empty: none
  QString Nick; // only messages of senders whose nick holds this (either case); empty: all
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
