// SPDX-License-Identifier: GPL-3.0-or-later
#include "chatlog.h"

#include "homepath.h"
#include "stringids.h"

#include "filelock.h"
#include "ownfile.h"
#include "visibletext.h"

#include "codepage.h"
#include "timestamp.h"

#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QStandardPaths>
#include <QTemporaryFile>

#include <cstdio>

using namespace Qt::StringLiterals;

namespace {

constexpr qint64 MoveChunk = 64 * 1024;

// The offset just after the first `lines` line ends (CR LF, CR or LF), or
// the file's size when it has fewer lines: whole lines, whatever their ends.
qint64 OffsetAfterLines(QFile &file, qint64 lines, qint64 size) {
  qint64 offset = 0;
  bool afterCr = false; // a CR was the last line end; an LF right after it belongs to it
  while (lines > 0 || afterCr) {
    const QByteArray chunk = file.read(MoveChunk);
    if (chunk.isEmpty())
      break;
    for (const char c : chunk) {
      if (afterCr) {
        afterCr = false;
        if (c == '\n') {
          ++offset;
          continue;
        }
      }
      if (lines == 0)
        return offset;
      ++offset;
      if (c == '\r') {
        --lines;
        afterCr = true;
      } else if (c == '\n') {
        --lines;
      }
    }
  }
  return std::min(offset, size);
}

} // namespace

TChatLog::TChatLog(const TCodePage &codePage, TClock now) : CodePage(codePage), Now(std::move(now)) {
  if (!Now)
    Now = [] { return QDateTime::currentDateTime(); };
}

TChatLog::~TChatLog() {
  Release();
  CloseFile();
}

QString TChatLog::DefaultHistoryFileName() {
  return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation) + u"/QuilloChat.history"_s;
}

void TChatLog::SetLogFileName(const QString &path) { FileName = ExpandHome(path); }

TChatLog::TNameProblem TChatLog::HistoryFileNameProblem(const QString &typed) {
  const QString path = ExpandHome(typed);
  if (path.trimmed().isEmpty())
    return {Str::HistoryNameEmpty, {}};
  const QFileInfo info(path);
  // A folder of that name would leave the history off without a word.
  if (info.isDir())
    return {Str::HistoryNameIsFolder, {}};
  if (!info.exists() && !info.dir().exists())
    return {Str::HistoryNameNoFolder, QDir::toNativeSeparators(info.absolutePath())};
  QFile file;
  const bool existed = info.exists() || info.isSymLink();
  QString reason;
  if (!OpenOwnFile(file, path, TOwnFileMode::Append, &reason))
    return {Str::HistoryNameNotWritable, reason};
  file.close();
  if (!existed)
    QFile::remove(path);
  return {};
}

bool TChatLog::OpenFile() {
  if (File.isOpen())
    return true;
  if (FileName.isEmpty())
    return false;
  // Unbuffered: a write that fails must not stay in a buffer and reach the
  // file later, cut. Only a file of the user's own: a link or a file that
  // another user put at the name is refused, with a word.
  QString reason;
  if (!OpenOwnFile(File, FileName, TOwnFileMode::Append, &reason)) {
    if (!Failing)
      Q_EMIT WriteFailed(FileName, reason);
    Failing = true;
    return false;
  }
  OpenName = FileName;
  return true;
}

void TChatLog::CloseFile() {
  if (File.isOpen())
    File.close();
}

void TChatLog::SetEnabled(bool on) {
  if (on) {
    Enabled = OpenFile();
  } else {
    Enabled = false;
    CloseFile();
  }
}

void TChatLog::WriteLine(const QByteArray &line) {
  if (!Enabled)
    return;
  if (Holding) {
    Held += line;
    Held += "\r\n";
    return;
  }
  WriteBytes(line + "\r\n");
}

void TChatLog::Release() {
  Holding = false;
  if (Held.isEmpty())
    return;
  const QByteArray lines = std::move(Held);
  Held.clear();
  if (Enabled)
    WriteBytes(lines);
}

void TChatLog::WriteBytes(const QByteArray &whole) {
  if (!OpenFile())
    return;
  const qint64 before = File.size();
  if (File.write(whole) != whole.size()) {
    // Nothing partial stays: the file ends with its last whole line.
    const QString reason = File.errorString();
    File.resize(before);
    File.unsetError();
    if (!Failing)
      Q_EMIT WriteFailed(FileName, reason);
    Failing = true;
    return;
  }
  Failing = false;
  if (FirstLinePending) {
    FirstLinePending = false;
    Q_EMIT FirstLineWritten();
  }
  if (SizeLimitKb != 0) {
    // The check works on the file that is open: a name changed meanwhile
    // takes effect only when the history is opened anew.
    const QString open = OpenName;
    CloseFile();
    TrimFile(open, SizeLimitKb);
    OpenOwnFile(File, open, TOwnFileMode::Append);
  }
}

void TChatLog::LogMarker(const QString &text, bool withEmptyLine) {
  const QDateTime now = Now();
  const QLocale locale = QLocale::system();
  const QString line = locale.toString(now.date(), ShortDateFormat()) + u' ' +
                       locale.toString(now.time(), LongTimeFormat()) + u' ' + text;
  WriteLine(CodePage.Encode(line));
  if (withEmptyLine)
    WriteLine({});
}

void TChatLog::LogMessage(QByteArrayView nick, QByteArrayView text) {
  QByteArray line = CodePage.Encode(TimeStamp(Now()));
  line += '<';
  line += VisibleControlBytes(nick); // a nick never starts a line of its own
  line += "> ";
  line += text;
  WriteLine(line);
}

void TChatLog::LogPrivateMessage(QByteArrayView nick, const QString &mark, const QString &recipient,
                                 QByteArrayView text) {
  QByteArray marked = CodePage.Encode(recipient.isEmpty() ? mark + u' ' : mark + u' ' + recipient + u": "_s);
  marked += text;
  LogMessage(nick, marked);
}

bool TChatLog::TrimFile(const QString &path, int limitKb) {
  const QFileInfo info(path);
  if (!info.exists())
    return false;
  const qint64 size = info.size();
  if (size / 1024 < limitKb)
    return true;
  QFile file;
  if (!OpenOwnFile(file, path, TOwnFileMode::ReadWrite))
    return false;
  // Another program writing the file at the same time would lose lines.
  if (!TryLockFile(file.handle()))
    return false;
  const qint64 drop = OffsetAfterLines(file, size / 1280, size);
  if (drop == 0)
    return true;
  // The kept lines go to a new file that then takes the old one's place
  // (the place a link of the user's own points to), rather than being moved
  // to the front of the old one and the rest cut off: a reader that has the
  // old file mapped (the history window, on its own thread) keeps bytes
  // that stay. A failure midway leaves the old file as it was.
  const QFileInfo named(path);
  const QString target = named.isSymLink() ? named.canonicalFilePath() : path;
  QTemporaryFile kept(target + u".XXXXXX"_s); // readable by the owner alone
  if (target.isEmpty() || !kept.open() || !file.seek(drop))
    return false;
  for (qint64 from = drop; from < size;) {
    const QByteArray chunk = file.read(std::min(MoveChunk, size - from));
    if (chunk.isEmpty() || kept.write(chunk) != chunk.size())
      return false;
    from += chunk.size();
  }
  if (!kept.flush() ||
      ::rename(QFile::encodeName(kept.fileName()).constData(), QFile::encodeName(target).constData()) != 0)
    return false;
  kept.setAutoRemove(false);
  return true;
}
