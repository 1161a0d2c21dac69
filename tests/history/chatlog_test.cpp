// SPDX-License-Identifier: GPL-3.0-or-later
#include "chatlog.h"
#include "codepage.h"
#include "consoleline.h"
#include "historyfile.h"
#include "smalldisk.h"
#include "timestamp.h"

#include "stringids.h"

#include "qtgtest.h"

#include <QDir>
#include <QFile>
#include <QLocale>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

class History : public ::testing::Test {
protected:
  QTemporaryDir Dir;
  TCodePage CodePage{u"windows-1252"_s};
  QDateTime Clock{QDate(2026, 12, 15), QTime(18, 9, 33)};
  TChatLog Log{CodePage, [this] { return Clock; }};
  QString Path = Dir.filePath(u"QuilloChat.history"_s);

  QByteArray Content() const {
    QFile file(Path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
  }
  void Write(const QByteArray &content) {
    QFile file(Path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(content);
  }
  QByteArray Stamp() const { return CodePage.Encode(TimeStamp(Clock)); }
};

// `count` lines of `width` bytes each, CR LF included, numbered.
QByteArray Lines(int count, int width) {
  QByteArray out;
  for (int i = 0; i < count; ++i) {
    QByteArray line = QByteArray::number(i).rightJustified(6, '0');
    out += line.leftJustified(width - 2, 'x') + "\r\n";
  }
  return out;
}

} // namespace

TEST_F(History, WritesMarkersAndMessagesInTheCodePage) {
  int firstLines = 0;
  QObject::connect(&Log, &TChatLog::FirstLineWritten, &Log, [&] { ++firstLines; });
  Log.SetLogFileName(Path);
  Log.SetEnabled(true);
  ASSERT_TRUE(Log.LogEnabled());
  Log.LogMarker(u"New session started"_s, false);
  Log.LogMessage("Anna", "Gr\xfc\xdf"
                         "e");
  Log.LogMessage("Bob", "two\r\nlines");
  Log.LogMarker(u"Session finished"_s, true);
  const QLocale locale = QLocale::system();
  const QByteArray marker =
      (locale.toString(Clock.date(), ShortDateFormat()) + u' ' + locale.toString(Clock.time(), LongTimeFormat()))
          .toLatin1();
  EXPECT_EQ(Content(), marker + " New session started\r\n" + Stamp() +
                           "<Anna> Gr\xfc\xdf"
                           "e\r\n" +
                           Stamp() + "<Bob> two\r\nlines\r\n" + marker + " Session finished\r\n\r\n");
  EXPECT_EQ(firstLines, 1);
  EXPECT_TRUE(Stamp().startsWith("[") && Stamp().endsWith("] "));
}

TEST_F(History, WritesNothingWhileOff) {
  Log.SetLogFileName(Path);
  Log.LogMessage("Anna", "hi");
  EXPECT_FALSE(QFile::exists(Path));
  Log.SetEnabled(true);
  Log.SetEnabled(false);
  Log.LogMessage("Anna", "hi");
  EXPECT_TRUE(Content().isEmpty());
}

// Held lines go to the file at the release, together and in order, as
// they would have one by one.
TEST_F(History, HeldLinesAreWrittenAtTheRelease) {
  Log.SetLogFileName(Path);
  Log.SetEnabled(true);
  Log.LogMessage("A", "one");
  Log.Hold();
  Log.LogMessage("B", "two");
  Log.LogMessage("C", "three");
  EXPECT_EQ(Content(), Stamp() + "<A> one\r\n");
  Log.Release();
  EXPECT_EQ(Content(), Stamp() + "<A> one\r\n" + Stamp() + "<B> two\r\n" + Stamp() + "<C> three\r\n");
}

TEST_F(History, AnUnreachableFileLeavesHistoryOff) {
  Log.SetLogFileName(Dir.filePath(u"no/such/folder/h.history"_s));
  Log.SetEnabled(true);
  EXPECT_FALSE(Log.LogEnabled());
}

TEST_F(History, AppendsToWhatIsThere) {
  Write("old\r\n");
  Log.SetLogFileName(Path);
  Log.SetEnabled(true);
  Log.LogMessage("A", "new");
  EXPECT_EQ(Content(), "old\r\n" + Stamp() + "<A> new\r\n");
}

TEST_F(History, TrimsWholeLinesFromTheTop) {
  struct Case {
    const char *what;
    int lines, width, limitKb;
    int firstKept; // number of the first line left, -1 when none is left
  };
  const Case cases[] = {
      {"below the limit", 10, 100, 1, 0},
      {"at 1 KB but below 1280 bytes", 12, 100, 1, 0}, // 1200 / 1280 = 0 lines to drop
      {"1280 bytes", 13, 100, 1, 1},
      {"600000 bytes, limit 500", 6000, 100, 500, 468},
      {"fewer lines than to drop", 2, 2000, 1, -1},
  };
  for (const Case &c : cases) {
    const QByteArray before = Lines(c.lines, c.width);
    Write(before);
    EXPECT_TRUE(TChatLog::TrimFile(Path, c.limitKb)) << c.what;
    const QByteArray after = Content();
    if (c.firstKept < 0) {
      EXPECT_TRUE(after.isEmpty()) << c.what;
      continue;
    }
    EXPECT_EQ(after, before.mid(qsizetype(c.firstKept) * c.width)) << c.what;
  }
}

TEST_F(History, TrimKeepsLinesWholeWhateverTheirEnds) {
  // Texts from the wire may hold bare CRs and LFs.
  QByteArray content = "a\nb\rc\r\n" + QByteArray(1300, 'z') + "\r\n";
  Write(content);
  ASSERT_TRUE(TChatLog::TrimFile(Path, 1)); // 1307 bytes: one line to drop
  EXPECT_EQ(Content(), content.mid(2));
}

// The history window maps the file on a thread of its own: a trim leaves
// the bytes it maps as they were (reading past the end of a file cut
// short would end the program), and the next reading finds the trimmed
// file; the file stays the user's alone.
TEST_F(History, ATrimLeavesWhatAReaderMappedAsItWas) {
  const QByteArray before = Lines(6000, 100);
  Write(before);
  const THistoryBytes mapped(Path);
  ASSERT_EQ(mapped.Bytes().size(), before.size());
  ASSERT_TRUE(TChatLog::TrimFile(Path, 500));
  EXPECT_EQ(mapped.Bytes(), QByteArrayView(before));
  EXPECT_EQ(Content(), before.mid(468 * 100));
  EXPECT_EQ(QFileInfo(Path).permissions() & (QFile::ReadGroup | QFile::ReadOther), 0);
  EXPECT_EQ(QDir(QFileInfo(Path).path()).entryList(QDir::Files).size(), 1); // nothing left beside it
}

TEST_F(History, TheSizeCheckRunsAfterEveryLine) {
  Write(Lines(1000, 128)); // 128000 bytes
  Log.SetLogFileName(Path);
  Log.SetSizeLimitKb(100);
  Log.SetEnabled(true);
  Log.LogMessage("Anna", "newest");
  const QByteArray after = Content();
  // 128000 + the new line, / 1280: 100 lines dropped; the newest line stays.
  EXPECT_TRUE(after.startsWith(Lines(101, 128).mid(100 * 128)));
  EXPECT_TRUE(after.endsWith("<Anna> newest\r\n"));
  Log.LogMessage("Anna", "after the trim");
  EXPECT_TRUE(Content().endsWith("<Anna> after the trim\r\n"));
}

// A full disk: a line that cannot be written leaves nothing of itself (the
// file still ends with its last whole line), is told once with the reason,
// and the next line tries again.
TEST(HistoryOnAFullDisk, NothingPartialAndOneWord) {
  QTemporaryDir dir;
  TSmallDisk disk(dir.path());
  if (!disk.Mount(64))
    GTEST_SKIP() << "no rights to mount a small tmpfs in a mount namespace of the test's own";
  TCodePage codePage(u"windows-1252"_s);
  TChatLog log(codePage, [] { return QDateTime(QDate(2026, 12, 15), QTime(18, 9, 33)); });
  const QString path = dir.filePath(u"h.history"_s);
  QStringList told;
  QObject::connect(&log, &TChatLog::WriteFailed, &log,
                   [&](const QString &file, const QString &reason) { told.append(file + u" | "_s + reason); });
  log.SetLogFileName(path);
  log.SetEnabled(true);
  log.LogMessage("Anna", "before the disk filled");
  ASSERT_TRUE(disk.Fill(100));           // room for less than a line
  const QByteArray long_(3 * 4096, 'x'); // beyond the page the file already has
  log.LogMessage("Anna", long_);
  log.LogMessage("Anna", long_);
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  EXPECT_TRUE(file.readAll().endsWith("<Anna> before the disk filled\r\n"));
  file.close();
  ASSERT_EQ(told.size(), 1);
  EXPECT_TRUE(told[0].startsWith(path + u" | "_s)) << told[0].toStdString();
  EXPECT_GT(told[0].size(), path.size() + 3);            // a reason
  ASSERT_TRUE(QFile::remove(dir.filePath(u"filler"_s))); // room again
  log.LogMessage("Anna", "after");
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  EXPECT_TRUE(file.readAll().endsWith("<Anna> before the disk filled\r\n[18:09:33] <Anna> after\r\n"));
}

// A nick carries no line break (nor any other control) into the history:
// it cannot start a genuine-looking line of its own.
TEST_F(History, ANickNeverStartsALine) {
  Log.SetLogFileName(Path);
  Log.SetEnabled(true);
  Log.LogMessage("Eve\r\n[18:00:00] <Admin", "forged");
  EXPECT_EQ(Content(), Stamp() + "<Eve^M^J[18:00:00] <Admin> forged\r\n");
}

// A new file name set while the history is open waits for the next opening;
// until then lines and the size check stay with the open file.
TEST_F(History, ANewFileNameWaitsForTheNextOpening) {
  Write(Lines(1000, 128));
  Log.SetLogFileName(Path);
  Log.SetSizeLimitKb(100);
  Log.SetEnabled(true);
  const QString other = Dir.filePath(u"other.history"_s);
  Log.SetLogFileName(other);
  Log.LogMessage("Anna", "still here");
  EXPECT_TRUE(Content().endsWith("<Anna> still here\r\n"));
  EXPECT_LT(Content().size(), 1000 * 128); // trimmed, this file
  EXPECT_FALSE(QFile::exists(other));
  Log.SetEnabled(false);
  Log.SetEnabled(true);
  Log.LogMessage("Anna", "moved");
  EXPECT_TRUE(QFile::exists(other));
  EXPECT_TRUE(Content().endsWith("<Anna> still here\r\n"));
}

TEST(HistoryFileName, SaysWhatIsWrongWithAName) {
  EXPECT_TRUE(TChatLog::DefaultHistoryFileName().endsWith(u"/QuilloChat.history"_s));
  QTemporaryDir dir;
  const QString path = dir.filePath(u"new.history"_s);
  const QString readOnly = dir.filePath(u"readonly"_s);
  ASSERT_TRUE(QDir().mkpath(readOnly));
  ASSERT_TRUE(QFile::setPermissions(readOnly, QFileDevice::ReadOwner | QFileDevice::ExeOwner));
  const bool root = ::geteuid() == 0; // root writes anywhere
  const struct {
    QString name;
    int problem;
    QString argument;
  } cases[] = {
      {path, -1, {}}, // can be created (and is removed again)
      {u"  "_s, Str::HistoryNameEmpty, {}},
      {dir.path(), Str::HistoryNameIsFolder, {}},
      {dir.filePath(u"missing/x.history"_s), Str::HistoryNameNoFolder, dir.filePath(u"missing"_s)},
      {readOnly + u"/x.history"_s, root ? -1 : int(Str::HistoryNameNotWritable),
       root ? QString() : u"Permission denied"_s},
  };
  for (const auto &c : cases) {
    const TChatLog::TNameProblem problem = TChatLog::HistoryFileNameProblem(c.name);
    EXPECT_EQ(problem.TextId, c.problem) << c.name.toStdString();
    EXPECT_EQ(problem.Argument, c.argument) << c.name.toStdString();
    EXPECT_EQ(TChatLog::IsUsableHistoryFileName(c.name), c.problem < 0);
  }
  EXPECT_FALSE(QFile::exists(path));
  QFile existing(path);
  ASSERT_TRUE(existing.open(QIODevice::WriteOnly));
  existing.write("kept");
  existing.close();
  EXPECT_TRUE(TChatLog::IsUsableHistoryFileName(path));
  EXPECT_EQ(existing.size(), 4); // an existing history stays as it was
}

// "~/…" typed as the history's name is the home folder, as a shell reads it:
// checked, written and named in messages there.
TEST_F(History, ATildeNamesTheHomeFolder) {
  const QByteArray home = qgetenv("HOME");
  qputenv("HOME", QFile::encodeName(Dir.path()));
  const TChatLog::TNameProblem missing = TChatLog::HistoryFileNameProblem(u"~/Documents/chat.history"_s);
  EXPECT_EQ(missing.TextId, Str::HistoryNameNoFolder);
  EXPECT_EQ(missing.Argument, Dir.filePath(u"Documents"_s));
  ASSERT_TRUE(QDir(Dir.path()).mkdir(u"Documents"_s));
  EXPECT_TRUE(TChatLog::IsUsableHistoryFileName(u"~/Documents/chat.history"_s));
  Log.SetLogFileName(u"~/Documents/chat.history"_s);
  Log.SetEnabled(true);
  Log.LogMessage("Anna", "hi");
  qputenv("HOME", home);
  EXPECT_EQ(Log.LogFileName(), Dir.filePath(u"Documents/chat.history"_s));
  QFile written(Dir.filePath(u"Documents/chat.history"_s));
  ASSERT_TRUE(written.open(QIODevice::ReadOnly));
  EXPECT_EQ(written.readAll(), Stamp() + "<Anna> hi\r\n");
}

TEST(ConsoleLine, ComposesEachKindOfLine) {
  struct Case {
    const char16_t *recipient;
    bool isPrivate, isOwn, isContinuation;
    const char16_t *line;
  };
  const Case cases[] = {
      {u"", false, false, false, u"[18:09:33] <Alice> hello"},
      {u"", false, true, false, u"[18:09:33] <Alice> hello"},
      {u"Bob", false, false, false, u"[18:09:33] <Alice> Bob: hello"},
      {u"  ", false, false, false, u"[18:09:33] <Alice> hello"}, // blanks only: no recipient part
      {u"Me", true, false, false, u"[18:09:33] <Alice> hello"},  // incoming private: no recipient
      {u"Bob", true, true, false, u"[18:09:33] >Bob: hello"},    // own private: no nick part
      {u"Bob", false, false, true, u"hello"},
  };
  for (const Case &c : cases) {
    const TMessageLineParts parts = ComposeMessageLine(u"[18:09:33] "_s, u"Alice"_s, QString::fromUtf16(c.recipient),
                                                       u"hello"_s, c.isPrivate, c.isOwn, c.isContinuation);
    EXPECT_EQ(parts.Line(), QString::fromUtf16(c.line));
  }
  EXPECT_EQ(ComposeErrorLine(u"Network error!"_s, u"Data send error."_s, 10054),
            u"Network error! Data send error. #10054"_s);
  EXPECT_EQ(ComposeErrorLine(u"Network error!"_s, u"3 messages were lost"_s, 0),
            u"Network error! 3 messages were lost"_s);
}
