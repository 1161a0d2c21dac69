// SPDX-License-Identifier: GPL-3.0-or-later
#include "regkey.h"
#include "smalldisk.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include "qtgtest.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

const QString Key = u"SOFTWARE\\Corvilex Software\\Quillo Chat"_s;

QByteArray Bytes(std::initializer_list<int> values) {
  QByteArray b;
  for (int v : values)
    b.append(static_cast<char>(v));
  return b;
}

QByteArray WithKey(const QByteArray &body) {
  return QByteArray("Windows Registry Editor Version 5.00\r\n\r\n"
                    "[HKEY_CURRENT_USER\\SOFTWARE\\Corvilex Software\\Quillo Chat]\r\n") +
         body;
}

} // namespace

TEST(RegFileFormat, ReadsEachValueForm) {
  struct Case {
    const char *line;
    uint32_t type;
    QByteArray data;
  };
  const Case cases[] = {
      {"\"a\"=dword:0000255f", RegType::Dword, Bytes({0x5f, 0x25, 0, 0})},
      {"\"a\"=dword:ffffffff", RegType::Dword, Bytes({0xff, 0xff, 0xff, 0xff})},
      {"\"a\"=hex:41,00,00,00", RegType::Binary, Bytes({0x41, 0, 0, 0})},
      {"\"a\"=hex:", RegType::Binary, QByteArray()},
      {"\"a\"=\"x\\\"y\\\\\"", RegType::Sz, Bytes({'x', 0, '"', 0, 'y', 0, '\\', 0, 0, 0})},
      {"\"a\"=hex(7):41,00,00,00,00,00", RegType::MultiSz, Bytes({0x41, 0, 0, 0, 0, 0})},
      {"\"a\"=hex(b):01,02,03,04,05,06,07,08", 11, Bytes({1, 2, 3, 4, 5, 6, 7, 8})},
      {"\"a\"=hex:01,02,\\\r\n  03", RegType::Binary, Bytes({1, 2, 3})},
  };
  for (const Case &c : cases) {
    const auto values = TRegFileFormat::Parse(WithKey(c.line), Key);
    ASSERT_EQ(values.size(), 1) << c.line;
    EXPECT_EQ(values[0].Name, u"a"_s) << c.line;
    EXPECT_EQ(values[0].Type, c.type) << c.line;
    EXPECT_EQ(values[0].Data, c.data) << c.line;
  }
}

TEST(RegFileFormat, SkipsLinesThatDoNotParseAndKeepsTheRest) {
  const QByteArray file = WithKey("\"good1\"=dword:00000001\n"
                                  "garbage line\n"
                                  "\"bad\"=dword:xyz\n"
                                  "\"unterminated=dword:1\n"
                                  "\"badhex\"=hex:1,2,zz\n"
                                  "\"nodata\"\n"
                                  "\x01\x02\xff\xfe\n"
                                  "\"good2\"=hex:02\n");
  const auto values = TRegFileFormat::Parse(file, Key);
  ASSERT_EQ(values.size(), 2);
  EXPECT_EQ(values[0].Name, u"good1"_s);
  EXPECT_EQ(values[1].Name, u"good2"_s);
}

// A line that merely begins with "[" is no key header: the values after it
// are still ours, and the line itself is kept.
TEST(RegFileFormat, AStrayBracketLineHidesNothing) {
  QStringList kept;
  const auto values = TRegFileFormat::Parse(WithKey("\"one\"=dword:00000001\n"
                                                    "[ a note someone typed\n"
                                                    "\"two\"=dword:00000002\n"),
                                            Key, &kept);
  ASSERT_EQ(values.size(), 2);
  EXPECT_EQ(values[1].Name, u"two"_s);
  EXPECT_EQ(kept, QStringList{u"[ a note someone typed"_s});
}

// Saving keeps what the file held beside the key's values: other keys with
// their values, lines that do not parse, comments.
TEST(RegistryKey, KeepsWhatItDoesNotKnow) {
  QTemporaryDir dir;
  const QString path = TRegistryKey::FileForKeyPath(Key, dir.path());
  ASSERT_TRUE(QDir().mkpath(QFileInfo(path).absolutePath()));
  const QByteArray foreign[] = {"; a comment of the user's", "[ broken header", "\"bad\"=dword:xyz",
                                "[HKEY_CURRENT_USER\\SOFTWARE\\Other]", "\"other\"=dword:00000002"};
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(WithKey("\"user_name\"=\"Anna\"\n" + foreign[0] + '\n' + foreign[1] + '\n' +
                     "\"udp_port\"=dword:00002000\n" + foreign[2] + '\n' + foreign[3] + '\n' + foreign[4] + '\n'));
  file.close();
  TRegistryKey key(dir.path());
  ASSERT_TRUE(key.Open(Key));
  ASSERT_TRUE(key.HasValue(u"udp_port"_s)); // after the stray "[" line
  key.SetValue(u"user_name"_s, RegType::Sz, RegUtf16Data(u"Berta"_s));
  ASSERT_TRUE(key.Flush());
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QByteArray saved = file.readAll();
  for (const QByteArray &line : foreign)
    EXPECT_TRUE(saved.contains(line + '\n')) << line.constData();
  TRegistryKey again(dir.path());
  ASSERT_TRUE(again.Open(Key));
  EXPECT_EQ(RegDwordValue(again.Value(u"udp_port"_s)->Data), 0x2000u);
  EXPECT_FALSE(again.HasValue(u"other"_s));
}

TEST(RegFileFormat, TakesOnlyItsOwnKey) {
  const QByteArray file = "\"before\"=dword:00000001\n"
                          "[HKEY_CURRENT_USER\\SOFTWARE\\Other]\n"
                          "\"other\"=dword:00000002\n"
                          "[hkey_current_user\\software\\corvilex software\\quillo chat]\n"
                          "\"ours\"=dword:00000003\n";
  const auto values = TRegFileFormat::Parse(file, Key);
  ASSERT_EQ(values.size(), 2);
  EXPECT_EQ(values[0].Name, u"before"_s);
  EXPECT_EQ(values[1].Name, u"ours"_s);
}

TEST(RegFileFormat, ReadsAUtf16ExportFromWindows) {
  const QString text = u"Windows Registry Editor Version 5.00\r\n\r\n"
                       "[HKEY_CURRENT_USER\\SOFTWARE\\Corvilex Software\\Quillo Chat]\r\n"
                       "\"user_name\"=hex:4a,00,fc,00,00,00\r\n"_s;
  QByteArray file("\xFF\xFE");
  for (QChar c : text) {
    file.append(static_cast<char>(c.unicode() & 0xFF));
    file.append(static_cast<char>(c.unicode() >> 8));
  }
  const auto values = TRegFileFormat::Parse(file, Key);
  ASSERT_EQ(values.size(), 1);
  EXPECT_EQ(values[0].Data, Bytes({0x4a, 0, 0xfc, 0, 0, 0}));
}

TEST(RegFileFormat, ALoneSurrogateInAUtf16FileReadsAsAReplacementCharacter) {
  // "<lone high surrogate>"=dword:1 in UTF-16LE with a byte-order mark.
  static const char utf16[] = "\xFF\xFE\x22\x00\x00\xD8\x22\x00\x3D\x00\x64\x00\x77\x00\x6F\x00\x72\x00"
                              "\x64\x00\x3A\x00\x31\x00";
  const QByteArray file(utf16, sizeof utf16 - 1);
  const auto values = TRegFileFormat::Parse(file, Key);
  ASSERT_EQ(values.size(), 1);
  EXPECT_EQ(values[0].Name, QString(QChar::ReplacementCharacter));
  EXPECT_EQ(TRegFileFormat::Parse(TRegFileFormat::Format(values, Key), Key), values);
}

TEST(RegFileFormat, FormatReadsBackToTheSameValues) {
  const QList<TRegValue> values{
      {u"dword"_s, RegType::Dword, Bytes({1, 2, 3, 4})},
      {u"short dword"_s, RegType::Dword, Bytes({1, 2})},
      {u"text"_s, RegType::Sz, Bytes({'a', 0, '"', 0, '\\', 0, 0, 0})},
      {u"text with newline"_s, RegType::Sz, Bytes({'a', 0, '\n', 0, 0, 0})},
      {u"text, odd length"_s, RegType::Sz, Bytes({'a', 0, 0})},
      {u"long"_s, RegType::Binary, QByteArray(300, '\x7f')},
      {u"empty"_s, RegType::Binary, QByteArray()},
      {u"other type"_s, 0x1234, Bytes({9})},
      {u"quote\"in name"_s, RegType::Binary, Bytes({0})},
      {QString(), RegType::Binary, Bytes({5})},
  };
  const QByteArray file = TRegFileFormat::Format(values, Key);
  EXPECT_EQ(TRegFileFormat::Parse(file, Key), values);
  for (const QByteArray &line : file.split('\n'))
    EXPECT_LE(line.size(), 80) << line.constData();
}

TEST(RegistryKey, MapsTheKeyPathToAFile) {
  EXPECT_EQ(TRegistryKey::FileForKeyPath(Key, u"/cfg"_s), u"/cfg/Corvilex Software/Quillo Chat.reg"_s);
  EXPECT_EQ(TRegistryKey::FileForKeyPath(u"SOFTWARE\\..\\a/b"_s, u"/cfg"_s), u"/cfg/_/a_b.reg"_s);
}

TEST(RegistryKey, KeepsValuesAcrossFlushAndOpen) {
  QTemporaryDir dir;
  TRegistryKey key(dir.path());
  ASSERT_TRUE(key.Open(Key));
  EXPECT_FALSE(key.HasValue(u"x"_s));
  key.SetValue(u"x"_s, RegType::Dword, Bytes({7, 0, 0, 0}));
  key.SetValue(u"unknown"_s, 0x42, Bytes({1, 2}));
  ASSERT_TRUE(key.Flush());

  TRegistryKey again(dir.path());
  ASSERT_TRUE(again.Open(Key));
  EXPECT_TRUE(again.HasValue(u"X"_s)); // names ignore letter case
  EXPECT_EQ(again.Value(u"unknown"_s)->Type, 0x42u);
  EXPECT_EQ(again.Values().size(), 2);
}

TEST(RegistryKey, AFailedWriteKeepsTheValuesInMemory) {
  QTemporaryDir dir;
  // A file where the vendor folder should be: the key cannot be written.
  QFile blocker(dir.filePath(u"Corvilex Software"_s));
  ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
  blocker.close();
  TRegistryKey key(dir.path());
  key.Open(Key);
  key.SetValue(u"x"_s, RegType::Dword, Bytes({7, 0, 0, 0}));
  EXPECT_FALSE(key.Flush());
  EXPECT_TRUE(key.HasValue(u"x"_s));
  // Once the obstacle is gone, the next flush writes what memory holds.
  ASSERT_TRUE(blocker.remove());
  EXPECT_TRUE(key.Flush());
  TRegistryKey again(dir.path());
  again.Open(Key);
  EXPECT_TRUE(again.HasValue(u"x"_s));
}

// A full disk: the save fails and says why, and the file keeps what it
// held (it was emptied by a rename of the unwritten temporary file).
TEST(RegistryKey, AFullDiskKeepsTheOldFile) {
  QTemporaryDir dir;
  TSmallDisk disk(dir.path());
  if (!disk.Mount(64))
    GTEST_SKIP() << "no rights to mount a small tmpfs in a mount namespace of the test's own";
  TRegistryKey key(dir.path());
  ASSERT_TRUE(key.Open(Key));
  key.SetValue(u"user_name"_s, RegType::Sz, RegUtf16Data(u"Anna"_s));
  ASSERT_TRUE(key.Flush());
  QFile file(key.FilePath());
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QByteArray before = file.readAll();
  file.close();
  ASSERT_TRUE(before.contains("user_name"));

  ASSERT_TRUE(disk.Fill());
  key.SetValue(u"user_name"_s, RegType::Sz, RegUtf16Data(u"Berta"_s)); // a few bytes, buffered
  EXPECT_FALSE(key.Flush());
  EXPECT_FALSE(key.LastWriteError().isEmpty());
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  EXPECT_EQ(file.readAll(), before);
  // Nothing left behind beside it.
  EXPECT_EQ(QFileInfo(key.FilePath()).dir().entryList(QDir::Files | QDir::Hidden), QStringList{u"Quillo Chat.reg"_s});
}

// A settings file beyond any real size is neither read in part nor cut to
// that part on saving.
TEST(RegistryKey, AnOversizedFileIsLeftAlone) {
  QTemporaryDir dir;
  const QString path = TRegistryKey::FileForKeyPath(Key, dir.path());
  ASSERT_TRUE(QDir().mkpath(QFileInfo(path).absolutePath()));
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write("Windows Registry Editor Version 5.00\n\n[HKEY_CURRENT_USER\\SOFTWARE\\Corvilex Software\\Quillo "
             "Chat]\n\"user_name\"=\"Anna\"\n");
  const qint64 size = 65 * 1024 * 1024;
  ASSERT_TRUE(file.resize(size)); // sparse: cheap to make
  file.close();
  TRegistryKey key(dir.path());
  EXPECT_FALSE(key.Open(Key));
  key.SetValue(u"user_name"_s, RegType::Sz, RegUtf16Data(u"Berta"_s));
  EXPECT_FALSE(key.Flush());
  EXPECT_EQ(QFileInfo(path).size(), size);
}

TEST(RegistryKey, AFileThatCannotBeReadIsNeverReplaced) {
  QTemporaryDir dir;
  const QString path = TRegistryKey::FileForKeyPath(Key, dir.path());
  QDir().mkpath(QFileInfo(path).absolutePath());
  // A folder where the file should be cannot be read as a file.
  ASSERT_TRUE(QDir().mkpath(path));
  TRegistryKey key(dir.path());
  EXPECT_FALSE(key.Open(Key));
  key.SetValue(u"x"_s, RegType::Dword, RegDwordData(1));
  EXPECT_FALSE(key.Flush());
  EXPECT_TRUE(QFileInfo(path).isDir());
  EXPECT_TRUE(key.HasValue(u"x"_s)); // memory carries on
}
