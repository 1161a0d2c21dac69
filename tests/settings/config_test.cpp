// SPDX-License-Identifier: GPL-3.0-or-later
#include "config.h"
#include "configtable.h"

#include <QTemporaryDir>

#include "qtgtest.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

QByteArray Utf16(const QString &text, bool terminator = true) {
  const QByteArray data = RegUtf16Data(text);
  return terminator ? data : data.chopped(2);
}

QByteArray Dword(uint32_t v) { return RegDwordData(v); }

// A chat program store over a key file in a folder of its own.
class ChatConfig : public ::testing::Test {
protected:
  QTemporaryDir Dir;
  const QString Key = QString::fromLatin1(ChatKeyPath);

  std::unique_ptr<TConfig> Load() {
    auto config = std::make_unique<TConfig>(ChatConfigProfile(u"windows-1252"_s), Dir.path());
    config->OpenKey(Key);
    config->LoadAll();
    return config;
  }
  TRegistryKey Stored() {
    TRegistryKey key(Dir.path());
    key.Open(Key);
    return key;
  }
  void Store(const char *name, uint32_t type, const QByteArray &data) {
    TRegistryKey key = Stored();
    key.SetValue(QString::fromLatin1(name), type, data);
    ASSERT_TRUE(key.Flush());
  }
};

} // namespace

TEST(ConfigTable, ParsesDescriptors) {
  const TConfigValue snap = TConfig::ParseDefinition({5, "B/snap_enabled/1"}, 255);
  EXPECT_EQ(snap.Kind, ckBoolean);
  EXPECT_EQ(snap.Name, "snap_enabled");
  EXPECT_TRUE(snap.BoolDefault);
  const TConfigValue font = TConfig::ParseDefinition({44, "S/font_name/Arial"}, 255);
  EXPECT_EQ(font.Kind, ckString);
  EXPECT_EQ(font.StrDefault, u"Arial"_s);
  const TConfigValue user = TConfig::ParseDefinition({14, "S/user_name/"}, 255);
  EXPECT_EQ(user.Name, "user_name");
  EXPECT_TRUE(user.StrDefault.isEmpty());
  const TConfigValue port = TConfig::ParseDefinition({53, "I/udp_port/9567"}, 255);
  EXPECT_EQ(port.Kind, ckInteger);
  EXPECT_EQ(port.IntDefault, 9567);
  EXPECT_FALSE(TConfig::ParseDefinition({4, "B/window_maximized/0"}, 255).BoolDefault);
  EXPECT_TRUE(TConfig::ParseDefinition({4, "B/x/"}, 255).BoolDefault);
}

// A setting is read and written as its own kind only: another kind does
// not compile.
template <typename Key>
concept ReadsAsInt = requires(const TConfig &c, Key k) {
  c.GetInt(k);
};
template <typename Key>
concept WritesAsText = requires(TConfig &c, Key k) {
  c.SetStr(k, QString());
};
static_assert(ReadsAsInt<decltype(ChatCfg::udp_port)> && !ReadsAsInt<decltype(ChatCfg::user_name)>);
static_assert(!ReadsAsInt<decltype(ChatCfg::snap_enabled)>);
static_assert(WritesAsText<decltype(ToolCfg::user_mail)> && !WritesAsText<decltype(ToolCfg::window_x)>);

TEST(ConfigTable, TheTablesComeFromTheTypedKeys) {
  // Each key's kind, name and default reach the store as they were written.
  TConfig chat(ChatConfigProfile(u"windows-1252"_s));
  for (const TSettingInfo &s : ChatCfg::Table) {
    const TConfigValue &entry = chat.Entry(s.Id);
    EXPECT_EQ(entry.Name, QByteArray(s.Name));
    EXPECT_EQ(entry.Kind, s.Kind) << s.Name;
  }
  EXPECT_TRUE(chat.GetBool(ChatCfg::sound_only_if_chat_inactive));
  EXPECT_FALSE(chat.GetBool(ChatCfg::window_maximized));
  EXPECT_EQ(chat.GetStr(ChatCfg::font_name), u"Arial"_s);
  EXPECT_EQ(chat.GetInt(ChatCfg::history_fsize_limit), 500);
}

TEST(ConfigTable, IdsRunWithoutGaps) {
  TConfig chat(ChatConfigProfile(u"windows-1251"_s));
  ASSERT_EQ(chat.Count(), ChatCfg::Count);
  for (int i = 0; i < chat.Count(); ++i)
    EXPECT_EQ(chat.Entry(static_cast<uint8_t>(i)).Id, i);
  EXPECT_EQ(chat.Entry(ChatCfg::udp_port).Name, "udp_port");
  EXPECT_EQ(chat.Entry(ChatCfg::antiboss_hotkey).Name, "antiboss_hotkey");
  EXPECT_EQ(chat.GetStr(ChatCfg::wire_codepage), u"windows-1251"_s);
  EXPECT_EQ(chat.GetInt(ChatCfg::hot_key), 24666);

  TConfig tool(ToolConfigProfile());
  ASSERT_EQ(tool.Count(), ToolCfg::Count);
  EXPECT_EQ(tool.Entry(ToolCfg::confirm_on_rewrite).Name, "confirm_on_rewrite");
  EXPECT_EQ(tool.GetInt(ToolCfg::window_width), 580);
}

TEST(ConfigTable, SortsDescriptorsById) {
  TConfig config({{{2, "I/c/3"}, {0, "I/a/1"}, {1, "I/b/2"}}, 255, 512, false});
  EXPECT_EQ(config.Entry(0).Name, "a");
  EXPECT_EQ(config.Entry(2).Name, "c");
  EXPECT_EQ(config.GetInt(1), 2);
}

TEST_F(ChatConfig, FirstStartWritesTheWholeDefaultTable) {
  Load();
  const TRegistryKey key = Stored();
  const auto values = key.Values();
  ASSERT_EQ(values.size(), ChatCfg::Count);
  EXPECT_EQ(values[0].Name, u"window_x"_s); // id order
  EXPECT_EQ(key.Value(u"udp_port"_s)->Type, RegType::Dword);
  EXPECT_EQ(key.Value(u"udp_port"_s)->Data, Dword(9567));
  EXPECT_EQ(key.Value(u"snap_enabled"_s)->Data, Dword(1));
  EXPECT_EQ(key.Value(u"font_name"_s)->Type, RegType::Binary);
  EXPECT_EQ(key.Value(u"font_name"_s)->Data, Utf16(u"Arial"_s));
  EXPECT_EQ(key.Value(u"user_name"_s)->Data, QByteArray(2, '\0'));
}

TEST(ToolConfig, FirstStartWritesSeventeenValues) {
  QTemporaryDir dir;
  TConfig config(ToolConfigProfile(), dir.path());
  config.OpenKey(QString::fromLatin1(ToolKeyPath));
  config.LoadAll();
  TRegistryKey key(dir.path());
  key.Open(QString::fromLatin1(ToolKeyPath));
  EXPECT_EQ(key.Values().size(), 17);
  EXPECT_TRUE(key.FilePath().endsWith(u"Corvilex Software/Quillo Chat Translation Tool.reg"_s));
}

TEST(ConfigText, IsCutToTheProgramsCap) {
  const QString text(300, u'x');
  TConfig chat(ChatConfigProfile(u"windows-1252"_s));
  chat.SetStr(ChatCfg::user_name, text);
  EXPECT_EQ(chat.GetStr(ChatCfg::user_name), QString(255, u'x'));
  TConfig tool(ToolConfigProfile());
  tool.SetStr(ToolCfg::user_mail, text);
  EXPECT_EQ(tool.GetStr(ToolCfg::user_mail), text);
}

TEST_F(ChatConfig, RoundTripsEveryKind) {
  {
    auto config = Load();
    config->SetInt(ChatCfg::udp_port, -5);
    config->SetBool(ChatCfg::snap_enabled, false);
    config->SetStr(ChatCfg::user_name, u"Jürgen \"J\" Ša"_s);
    config->SetStr(ChatCfg::broadcast_ip, QString());
    ASSERT_TRUE(config->SaveAll());
  }
  auto config = Load();
  EXPECT_EQ(config->GetInt(ChatCfg::udp_port), -5);
  EXPECT_FALSE(config->GetBool(ChatCfg::snap_enabled));
  EXPECT_EQ(config->GetStr(ChatCfg::user_name), u"Jürgen \"J\" Ša"_s);
  EXPECT_EQ(config->GetStr(ChatCfg::broadcast_ip), QString());
  EXPECT_EQ(config->GetIntDefault(ChatCfg::udp_port), 9567);
  EXPECT_EQ(Stored().Value(u"broadcast_ip"_s)->Data, QByteArray(2, '\0'));
}

// Stored values that cannot be read give the default for this run and
// stay as they are until the next SaveAll.
TEST_F(ChatConfig, ReadsStoredValuesByTheLayout) {
  struct Case {
    const char *name;
    uint32_t type;
    QByteArray data;
    uint8_t id;
    QString expected; // what the entry reads as, as text
  };
  const Case cases[] = {
      {"user_name", RegType::Binary, Utf16(QString(300, u'a')), ChatCfg::user_name.Id, QString()},
      {"user_name", RegType::Binary, Utf16(QString(256, u'b'), false), ChatCfg::user_name.Id, QString(255, u'b')},
      {"user_name", RegType::Binary, Utf16(u"ab"_s, false) + Utf16(u"cd"_s), ChatCfg::user_name.Id, u"abcd"_s},
      {"user_name", RegType::Binary, Utf16(u"ab"_s) + Utf16(u"cd"_s), ChatCfg::user_name.Id, u"ab"_s},
      {"user_name", RegType::Binary, QByteArray("a", 1), ChatCfg::user_name.Id, u"a"_s},
      {"user_name", 0x0, Utf16(u"none"_s), ChatCfg::user_name.Id, u"none"_s},
      {"user_name", RegType::Sz, Utf16(u"sz"_s), ChatCfg::user_name.Id, QString()},
      {"user_name", RegType::ExpandSz, Utf16(u"sz"_s), ChatCfg::user_name.Id, QString()},
      {"font_name", RegType::Dword, Dword(1), ChatCfg::font_name.Id, u"Arial"_s},
      {"udp_port", RegType::Sz, Utf16(u"1"_s), ChatCfg::udp_port.Id, u"9567"_s},
      {"udp_port", RegType::Binary, Dword(1), ChatCfg::udp_port.Id, u"9567"_s},
      {"udp_port", RegType::Dword, QByteArray(2, '\1'), ChatCfg::udp_port.Id, u"9567"_s},
      {"udp_port", RegType::Dword, Dword(0xFFFFFFFF), ChatCfg::udp_port.Id, u"-1"_s},
      {"snap_enabled", RegType::Dword, Dword(2), ChatCfg::snap_enabled.Id, u"1"_s},
      {"snap_enabled", RegType::Dword, Dword(0), ChatCfg::snap_enabled.Id, u"0"_s},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name + std::string(" type ") + std::to_string(c.type) + " size " + std::to_string(c.data.size()));
    Store(c.name, c.type, c.data);
    auto config = Load();
    const TConfigValue &entry = config->Entry(c.id);
    const QString actual = entry.Kind == ckString    ? config->GetStr(c.id)
                           : entry.Kind == ckInteger ? QString::number(config->GetInt(c.id))
                                                     : QString::number(config->GetBool(c.id));
    EXPECT_EQ(actual, c.expected);
    // Loading leaves a stored value as it was, readable or not.
    EXPECT_EQ(Stored().Value(QString::fromLatin1(c.name))->Type, c.type);
    EXPECT_EQ(Stored().Value(QString::fromLatin1(c.name))->Data, c.data);
    // The next SaveAll writes the value in the layout's form.
    config->SaveAll();
    const uint32_t layoutType = entry.Kind == ckString ? RegType::Binary : RegType::Dword;
    EXPECT_EQ(Stored().Value(QString::fromLatin1(c.name))->Type, layoutType);
  }
}

TEST(ToolConfig, ReadsLongerTexts) {
  QTemporaryDir dir;
  {
    TRegistryKey key(dir.path());
    key.Open(QString::fromLatin1(ToolKeyPath));
    key.SetValue(u"user_mail"_s, RegType::Binary, Utf16(QString(1000, u'm')));
    key.SetValue(u"user_first_name"_s, RegType::Binary, Utf16(QString(1001, u'n')));
    ASSERT_TRUE(key.Flush());
  }
  TConfig tool(ToolConfigProfile(), dir.path());
  tool.OpenKey(QString::fromLatin1(ToolKeyPath));
  tool.LoadAll();
  EXPECT_EQ(tool.GetStr(ToolCfg::user_mail), QString(1000, u'm')); // 2002 bytes fit
  EXPECT_EQ(tool.GetStr(ToolCfg::user_first_name), QString());     // 2004 bytes do not
}

TEST_F(ChatConfig, KeepsValuesItDoesNotKnow) {
  Store("someone_elses", 0x99, QByteArray("keep"));
  auto config = Load();
  config->SaveAll();
  EXPECT_EQ(Stored().Value(u"someone_elses"_s)->Data, QByteArray("keep"));
  EXPECT_EQ(Stored().Values().size(), ChatCfg::Count + 1);
}

TEST_F(ChatConfig, ADamagedFileGivesDefaultsValueByValue) {
  Load()->SaveAll();
  const QString path = Stored().FilePath();
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::Append));
  file.write("\n\"udp_port\"=dword:zz\n\x80\x81garbage\n\"user_gender\"=dword:00000001\n");
  file.close();
  auto config = Load();
  EXPECT_EQ(config->GetInt(ChatCfg::udp_port), 9567);
  EXPECT_EQ(config->GetInt(ChatCfg::user_gender), 1);
}

TEST_F(ChatConfig, CarriesOnWhenTheKeyCannotBeWritten) {
  QFile blocker(Dir.filePath(u"Corvilex Software"_s));
  ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
  blocker.close();
  auto config = Load();
  config->SetInt(ChatCfg::udp_port, 1234);
  EXPECT_FALSE(config->SaveAll());
  EXPECT_EQ(config->GetInt(ChatCfg::udp_port), 1234);
}

TEST(ConfigValues, ResetGivesTheDefault) {
  TConfig config(ChatConfigProfile(u"windows-1252"_s));
  config.SetStr(ChatCfg::font_name, u"Courier"_s);
  config.SetInt(ChatCfg::udp_port, 1);
  config.ResetValue(ChatCfg::font_name);
  EXPECT_EQ(config.GetStr(ChatCfg::font_name), u"Arial"_s);
  EXPECT_EQ(config.GetInt(ChatCfg::udp_port), 1);
  config.ResetAll();
  EXPECT_EQ(config.GetInt(ChatCfg::udp_port), 9567);
}

TEST_F(ChatConfig, AReadOnlyStoreNeverWrites) {
  TConfig config(ChatConfigProfile(u"windows-1252"_s), Dir.path());
  config.OpenKeyReadOnly(Key);
  config.LoadAll();
  config.SetInt(ChatCfg::udp_port, 1);
  EXPECT_FALSE(config.SaveAll());
  EXPECT_FALSE(QFile::exists(Stored().FilePath()));
  Load(); // a normal store writes the defaults
  config.OpenKeyReadOnly(Key);
  config.LoadAll();
  EXPECT_EQ(config.GetInt(ChatCfg::udp_port), 9567);
}
