// SPDX-License-Identifier: GPL-3.0-or-later
#include "consolewriter.h"
#include "stringids.h"

#include "consolecolors.h"
#include "consoleline.h"
#include "consolepage.h"
#include "emoticonpictures.h"
#include "emoticons.h"
#include "linkscan.h"
#include "timestamp.h"
#include "visibletext.h"

#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFragment>
#include <QTextImageFormat>
#include <QUrl>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

QString PictureName(int index) { return u"emoticon:"_s + QString::number(index); }

// Registers the pictures with a page's document once.
void AddPictures(QTextDocument *doc) {
  if (doc->resource(QTextDocument::ImageResource, QUrl(PictureName(0))).isValid())
    return;
  for (int i = 0; i < EmoticonPictureCount; ++i)
    doc->addResource(QTextDocument::ImageResource, QUrl(PictureName(i)), EmoticonPicture(i, 2.0));
}

// What a line holds that is no one's typing (its time stamp, the nick's
// brackets, the recipient): never drawn as pictures.
constexpr int NoPicturesProperty = StoredColorProperty + 1;

// Whether any character of the range is a link (or, with `orPlain`, in a
// part drawn without pictures).
bool HasLinkIn(QTextDocument *doc, int from, int length, bool orPlain = false) {
  for (QTextBlock block = doc->findBlock(from); block.isValid() && block.position() < from + length;
       block = block.next()) {
    for (auto it = block.begin(); !it.atEnd(); ++it) {
      const QTextFragment f = it.fragment();
      if (f.position() < from + length && from < f.position() + f.length() &&
          (f.charFormat().isAnchor() || (orPlain && f.charFormat().boolProperty(NoPicturesProperty))))
        return true;
    }
  }
  return false;
}

} // namespace

TConsoleWriter::TConsoleWriter(const TEmoticonStorage &emoticons, TStrings strings, TClock now)
    : Emoticons(emoticons), Strings(std::move(strings)), Now(std::move(now)) {
  if (!Now)
    Now = [] { return QDateTime::currentDateTime(); };
}

void TConsoleWriter::Attach(TConsolePage &page) {
  QObject::connect(&page, &TConsolePage::Scrolled, &page, [this](bool thumbTracking) { PageScrolled(thumbTracking); });
}

void TConsoleWriter::Write(TConsolePage &page, const TConsoleLine &line) {
  const bool isMessage = line.Kind == TLineKind::Message;
  Queue(page, {line.AlwaysScroll || AutoScroll, isMessage && line.IsContinuation, isMessage,
               isMessage ? MessageParts(line) : Parts(line)});
}

QList<TConsoleWriter::TPart> TConsoleWriter::MessageParts(const TConsoleLine &line) const {
  const TMessageLineParts composed =
      ComposeMessageLine(line.WithTime ? TimeStamp(Now()) : QString(), line.Nick, line.Recipient, line.Text,
                         line.IsPrivate, line.IsOwn, line.IsContinuation);
  // Pictures only in the text: the head of the line keeps its characters.
  const int32_t color = line.Color;
  QList<TPart> parts;
  if (!composed.Stamp.isEmpty())
    parts.append({composed.Stamp, Style.StampColor, false, false});
  if (!composed.NickPart.isEmpty()) {
    // Only the nick's characters are a link, not "<" and "> " (nor what
    // isolates it).
    const TIsolated isolated = IsolatedParts(line.Nick);
    parts.append({u"<"_s + isolated.Open, color, false, false});
    parts.append({isolated.Text, color, true});
    parts.append({isolated.Close + u"> "_s, color, false, false});
  }
  if (!composed.RecipientPart.isEmpty())
    parts.append({composed.RecipientPart, color, false, false});
  parts.append({composed.Text, color});
  return parts;
}

QList<TConsoleWriter::TPart> TConsoleWriter::Parts(const TConsoleLine &line) const {
  switch (line.Kind) {
  case TLineKind::System: {
    QList<TPart> parts;
    if (line.WithTime)
      parts.append({TimeStamp(Now()), Style.StampColor});
    parts.append({line.Text, Style.SystemColor});
    return parts;
  }
  case TLineKind::Notice:
    return {{line.Text, Style.NoticeColor}};
  case TLineKind::Error:
    return {{ComposeErrorLine(Strings(Str::NetworkError), line.Text, line.Error), Style.ErrorColor}};
  case TLineKind::Failure:
  case TLineKind::Message: // composed by MessageParts
    break;
  }
  return {{line.Text, Style.ErrorColor}};
}

void TConsoleWriter::Queue(TConsolePage &page, TQueued line) {
  if (BatchDepth > 0) {
    auto it = std::find_if(Queued.begin(), Queued.end(), [&](const auto &q) { return q.first == &page; });
    if (it == Queued.end())
      it = Queued.insert(Queued.end(), {&page, {}});
    it->second.push_back(std::move(line));
    return;
  }
  std::vector<TQueued> one;
  one.push_back(std::move(line));
  Flush(page, one);
}

void TConsoleWriter::BeginBatch() { ++BatchDepth; }

void TConsoleWriter::EndBatch() {
  if (BatchDepth == 0 || --BatchDepth > 0)
    return;
  auto queued = std::move(Queued);
  Queued.clear();
  for (auto &[page, lines] : queued)
    Flush(*page, lines);
}

void TConsoleWriter::Flush(TConsolePage &page, std::vector<TQueued> &lines) {
  if (lines.empty())
    return;
  DropUnseen(lines);
  const bool scroll = std::any_of(lines.begin(), lines.end(), [](const TQueued &l) { return l.Scroll; });
  const QTextCursor before = page.textCursor();
  const TSelection selection{before.selectionStart(), before.selectionEnd() - before.selectionStart()};
  const int removed = TrimAndAppend(page, lines);
  RestoreSelectionAndScroll(page, selection, removed, scroll);
}

void TConsoleWriter::DropUnseen(std::vector<TQueued> &lines) const {
  // Every line takes a row at least.
  const auto limit = static_cast<size_t>(std::max(1, Style.MaxLines));
  if (lines.size() > limit) {
    lines.erase(lines.begin(), lines.end() - static_cast<std::ptrdiff_t>(limit));
    lines.front().IsContinuation = false;
  }
}

int TConsoleWriter::TrimAndAppend(TConsolePage &page, const std::vector<TQueued> &lines) {
  // One batch without repainting: the document lays out and reports its
  // changes once, at the end.
  QTextDocument *doc = page.document();
  page.setUpdatesEnabled(false);
  int removed = 0;
  if (page.DisplayedLineCount() > Style.MaxLines) {
    removed = page.RemoveTopDisplayedLines(Style.DropLines);
    page.SetEmoticonScanEnd(std::max(0, page.EmoticonScanEnd() - removed));
  }
  // The paragraphs that this write may change: from the last one, or from
  // where the emoticon scan will begin if that is earlier.
  const int rows = page.DisplayedLineCount() + (doc->lastBlock().length() <= 1 ? 1 : 0);
  const int scanFrom = std::max(0, page.EmoticonScanEnd() - static_cast<int>(LongestEmoticonCode(Emoticons)));
  const int changedBlock = std::min(doc->lastBlock().blockNumber(), doc->findBlock(scanFrom).blockNumber());
  const int rowsBefore = page.RowsFrom(doc->findBlockByNumber(changedBlock));

  QTextCursor cursor(doc);
  cursor.beginEditBlock();
  cursor.movePosition(QTextCursor::End);
  const int lineStart = lines.front().IsContinuation ? cursor.block().position() : cursor.position();
  for (const TQueued &line : lines)
    Append(page, cursor, line.IsContinuation, line.Parts);
  MarkLinks(page, lineStart);
  // Pictures for emoticon codes after message lines.
  if (std::any_of(lines.begin(), lines.end(), [](const TQueued &l) { return l.IsMessage; }))
    ReplaceEmoticons(page);
  cursor.endEditBlock();
  page.SetRowCount(rows - rowsBefore + page.RowsFrom(doc->findBlockByNumber(changedBlock)));
  // Several lines at once: down to the limit in steps of the drop size.
  if (lines.size() > 1 && page.DisplayedLineCount() > Style.MaxLines) {
    const int drop = std::max(1, Style.DropLines);
    const int excess = page.DisplayedLineCount() - Style.MaxLines;
    const int more = page.RemoveTopDisplayedLines((excess + drop - 1) / drop * drop);
    page.SetEmoticonScanEnd(std::max(0, page.EmoticonScanEnd() - more));
    removed += more;
  }
  page.setUpdatesEnabled(true);
  return removed;
}

void TConsoleWriter::RestoreSelectionAndScroll(TConsolePage &page, TSelection selection, int removed, bool scroll) {
  // The selection moves with its text when lines above it went away.
  // Setting the cursor would scroll to it, so the view is kept and
  // scrolled on purpose below.
  QTextDocument *doc = page.document();
  const int view = page.verticalScrollBar()->value();
  QTextCursor after(doc);
  if (selection.Length != 0) {
    const int selStart = selection.Start - removed;
    const int start = std::max(0, selStart);
    const int end = std::max(start, selStart + selection.Length);
    after.setPosition(start);
    after.setPosition(std::min(end, doc->characterCount() - 1), QTextCursor::KeepAnchor);
  } else {
    after.movePosition(QTextCursor::End);
  }
  page.setTextCursor(after);
  // To the newest line, unless the user is selecting in this page or
  // drags a scroll box.
  if (scroll && (selection.Length == 0 || !page.hasFocus())) {
    page.ScrollToEnd();
    AutoScroll = true;
  } else {
    page.verticalScrollBar()->setValue(view);
  }
}

void TConsoleWriter::Append(TConsolePage &page, QTextCursor &cursor, bool isContinuation, const QList<TPart> &parts) {
  QTextDocument *doc = page.document();
  // A new line is a paragraph of its own; a continuation goes on the last
  // one. A page that ends with a break (a text that ended in one) has the
  // new paragraph already.
  const bool endsWithBreak = doc->blockCount() > 1 && doc->lastBlock().length() <= 1;
  if (!isContinuation && !doc->isEmpty() && !endsWithBreak)
    cursor.insertBlock(QTextBlockFormat(), QTextCharFormat());
  else if (!isContinuation)
    cursor.setBlockFormat(QTextBlockFormat()); // a new line starts at the margin
  for (const TPart &part : parts) {
    QTextCharFormat format;
    format.setForeground(Colors.Of(part.Color, page.palette()));
    format.setProperty(StoredColorProperty, ToQColor(part.Color, page.palette()));
    if (part.IsLink) {
      format.setAnchor(true);
      format.setAnchorHref(part.Text);
    }
    if (!part.Pictures)
      format.setProperty(NoPicturesProperty, true);
    // Plain text: line breaks inside a text (every character that breaks
    // a line) become paragraphs of the line, indented under it, so that
    // none can pass for a line of its own.
    const QStringList pieces = TextLines(part.Text);
    for (qsizetype i = 0; i < pieces.size(); ++i) {
      if (i > 0) {
        QTextBlockFormat under;
        under.setIndent(1);
        cursor.insertBlock(under, format);
      }
      cursor.insertText(pieces[i], format);
    }
  }
}

void TConsoleWriter::MarkLinks(TConsolePage &page, int from) {
  QTextDocument *doc = page.document();
  QTextCursor cursor(doc);
  cursor.setPosition(from);
  cursor.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
  const QString text = cursor.selectedText();
  for (const TLinkRange &link : FindLinks(text)) {
    const int at = from + static_cast<int>(link.Position);
    const int length = static_cast<int>(link.Length);
    if (HasLinkIn(doc, at, length))
      continue; // a nick, or marked already
    QTextCursor c(doc);
    c.setPosition(at);
    c.setPosition(at + length, QTextCursor::KeepAnchor);
    QTextCharFormat format;
    format.setAnchor(true);
    format.setAnchorHref(text.mid(link.Position, link.Length));
    format.setFontUnderline(true);
    format.setForeground(page.palette().color(QPalette::Link));
    c.mergeCharFormat(format);
  }
}

void TConsoleWriter::ReplaceEmoticons(TConsolePage &page) {
  QTextDocument *doc = page.document();
  AddPictures(doc);
  // Codes that begin before the scanned end can only reach into new text.
  const int from = std::max(0, page.EmoticonScanEnd() - static_cast<int>(LongestEmoticonCode(Emoticons)));
  QTextCursor all(doc);
  all.setPosition(from);
  all.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
  const QString tail = all.selectedText();
  const auto matches = FindEmoticons(Emoticons, tail, 0, [&](qsizetype at, qsizetype length) {
    return HasLinkIn(doc, from + static_cast<int>(at), static_cast<int>(length), true);
  });
  for (const TEmoticonMatch &m : matches) {
    QTextCursor c(doc);
    c.setPosition(from + static_cast<int>(m.Position));
    c.setPosition(from + static_cast<int>(m.Position + m.Length), QTextCursor::KeepAnchor);
    QTextImageFormat picture;
    picture.setName(PictureName(m.PictureIndex));
    picture.setWidth(EmoticonPictureSize);
    picture.setHeight(EmoticonPictureSize);
    picture.setVerticalAlignment(QTextCharFormat::AlignMiddle);
    c.insertImage(picture);
  }
  page.SetEmoticonScanEnd(doc->characterCount() - 1);
}
