// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "consolecolors.h"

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

  void WriteMessageLine(TConsolePage &page, bool withTime, bool scroll, int32_t color, const QString &nick,
                        const QString &recipient, const QString &text, bool isPrivate, bool isOwn, bool isContinuation);
  void WriteSystemLine(TConsolePage &page, bool withTime, bool scroll, const QString &text);
  void WriteNoticeLine(TConsolePage &page, bool scroll, const QString &text);
  void WriteErrorLine(TConsolePage &page, bool scroll, const QString &text, int error);
  // A line in the error colour that is no network error (something the
  // desktop could not open).
  void WriteFailureLine(TConsolePage &page, bool scroll, const QString &text);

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
  // Runs after every message line instead of ReplaceEmoticons when set
  // (for comparing the replacement with other ways of doing it).
  std::function<void(TConsolePage &page)> ReplaceHook;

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
  void Write(TConsolePage &page, bool scroll, bool isContinuation, const QList<TPart> &parts, bool isMessage);
  void Flush(TConsolePage &page, std::vector<TQueued> &lines);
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
