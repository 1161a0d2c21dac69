// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "consolecolors.h"
#include "consoleline.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

class TConsolePage;
class TEmoticonStorage;
class QTextCursor;

// The fixed look of console lines.
struct TConsoleStyle {
  int MaxLines = 1024;
  int DropLines = 50;
  int32_t StampColor = 0x808080;
  int32_t SystemColor = 0x008000;
  int32_t NoticeColor = 0xFF00FF;
  int32_t ErrorColor = 0x0000FF;
};

// Writes the lines of the console into its pages: composes and colours
// them, keeps a page below its line limit, turns emoticon codes into
// pictures and makes addresses and nicks clickable, keeps the user's
// selection and scrolls to the newest line when it may. Text from the
// network goes in as plain text with character formats, never as markup.
class TConsoleWriter {
public:
  using TStrings = std::function<QString(int id)>;
  using TClock = std::function<QDateTime()>;

  TConsoleWriter(const TEmoticonStorage &emoticons, TStrings strings, TClock now = {});

  void SetConsoleStyle(const TConsoleStyle &style) { Style = style; }
  const TConsoleStyle &ConsoleStyle() const { return Style; }

  // Writes `line` into `page` (its own Page is the caller's to choose
  // by). It scrolls into view when the line must be seen or automatic
  // scrolling is on.
  void Write(TConsolePage &page, const TConsoleLine &line);

  // Between BeginBatch and EndBatch lines are collected, and each page
  // takes its share at EndBatch in one edit: one layout, one trim, one
  // scroll (a burst of messages costs one update of the page, not one a
  // line). Lines that the line limit would drop at once are not drawn.
  void BeginBatch();
  void EndBatch();

  // Shared by both pages: false exactly while the user drags a scroll box.
  bool AutoScroll = true;
  void PageScrolled(bool thumbTracking) { AutoScroll = !thumbTracking; }
  // Lets the page tell the writer of its scrolling.
  void Attach(TConsolePage &page);

  // Turns the codes in the part of the page not scanned yet into pictures.
  void ReplaceEmoticons(TConsolePage &page);

private:
  struct TPart {
    QString Text;
    int32_t Color;
    bool IsLink = false;
    bool Pictures = true; // emoticon codes in it drawn as pictures
  };
  struct TQueued {
    bool Scroll = false;
    bool IsContinuation = false;
    bool IsMessage = false;
    QList<TPart> Parts;
  };
  QList<TPart> MessageParts(const TConsoleLine &line) const;
  QList<TPart> Parts(const TConsoleLine &line) const;
  void Queue(TConsolePage &page, TQueued line);
  // Draws queued lines into a page in one edit, in these steps.
  void Flush(TConsolePage &page, std::vector<TQueued> &lines);
  // Drops the lines the line limit would remove at once.
  void DropUnseen(std::vector<TQueued> &lines) const;
  struct TSelection {
    int Start = 0;
    int Length = 0;
  };
  // Trims the top, appends the lines, marks links and pictures; the
  // number of characters removed at the top.
  int TrimAndAppend(TConsolePage &page, const std::vector<TQueued> &lines);
  // Puts the selection back (moved up with its text) and scrolls.
  void RestoreSelectionAndScroll(TConsolePage &page, TSelection selection, int removed, bool scroll);
  void Append(TConsolePage &page, QTextCursor &cursor, bool isContinuation, const QList<TPart> &parts);
  void MarkLinks(TConsolePage &page, int from);

  const TEmoticonStorage &Emoticons;
  TStrings Strings;
  TClock Now;
  TConsoleStyle Style;
  TShownColors Colors; // as the pages' palette draws them
  int BatchDepth = 0;
  std::vector<std::pair<TConsolePage *, std::vector<TQueued>>> Queued;
};
