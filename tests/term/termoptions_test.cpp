// SPDX-License-Identifier: GPL-3.0-or-later
#include "config.h"
#include "configtable.h"
#include "termoptions.h"

#include "qtgtest.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

std::optional<TTermOptions> Parse(const QStringList &args, QString &error) {
  bool helpOrVersion = false;
  return TTermOptions::Parse(QStringList{u"quillo-term"_s} + args, error, helpOrVersion);
}

} // namespace

TEST(TermOptions, OverrideTheSettingsForThisRun) {
  QString error;
  const auto options =
      Parse({u"--nick"_s, u" Anna "_s, u"--gender"_s, u"female"_s, u"--broadcast"_s, u"10.0.0.255"_s, u"--port"_s,
             u"256"_s, u"--codepage"_s, u"windows-1251"_s, u"--history"_s, u"/tmp/h.history"_s},
            error);
  ASSERT_TRUE(options) << error.toStdString();
  TConfig config(ChatConfigProfile(u"windows-1252"_s));
  config.SetBool(ChatCfg::history_enabled, false);
  options->ApplyTo(config);
  EXPECT_EQ(config.GetStr(ChatCfg::user_name), u"Anna"_s);
  EXPECT_EQ(config.GetInt(ChatCfg::user_gender), 1);
  EXPECT_EQ(config.GetStr(ChatCfg::broadcast_ip), u"10.0.0.255"_s);
  EXPECT_EQ(config.GetInt(ChatCfg::udp_port), 256);
  EXPECT_EQ(config.GetStr(ChatCfg::wire_codepage), u"windows-1251"_s);
  EXPECT_TRUE(config.GetBool(ChatCfg::history_enabled));
  EXPECT_EQ(config.GetStr(ChatCfg::history_file_name), u"/tmp/h.history"_s);
}

TEST(TermOptions, SeveralDestinationsAndAScriptsMessage) {
  QString error;
  const auto options = Parse({u"--broadcast"_s, u"10.1.0.255"_s, u"--broadcast"_s, u"10.2.0.255"_s, u"--send"_s,
                              u"disk full"_s, u"--private"_s, u" Admin "_s},
                             error);
  ASSERT_TRUE(options) << error.toStdString();
  TConfig config(ChatConfigProfile(u"windows-1252"_s));
  options->ApplyTo(config);
  EXPECT_EQ(config.GetStr(ChatCfg::broadcast_ip), u"10.1.0.255, 10.2.0.255"_s);
  EXPECT_EQ(options->Send, u"disk full"_s);
  EXPECT_EQ(options->PrivateTo, u"Admin"_s);
}

TEST(TermOptions, RefuseMistakes) {
  const QStringList mistakes[] = {{u"--gender"_s, u"other"_s},
                                  {u"--port"_s, u"0"_s},
                                  {u"--port"_s, u"x"_s},
                                  {u"--nick"_s, u"  "_s},
                                  {u"--bogus"_s},
                                  {u"extra"_s},
                                  {u"--nick"_s, u"a<b"_s},
                                  {u"--nick"_s, u"x,y"_s},
                                  {u"--nick"_s, u"Boss>"_s},
                                  {u"--send"_s, u" "_s},
                                  {u"--private"_s, u"Ann"_s},
                                  {u"--send"_s, u"x"_s, u"--private"_s, u" "_s}};
  for (const QStringList &args : mistakes) {
    QString error;
    EXPECT_FALSE(Parse(args, error)) << args.join(u' ').toStdString();
    EXPECT_FALSE(error.isEmpty());
  }
  bool helpOrVersion = false;
  QString text;
  EXPECT_FALSE(TTermOptions::Parse({u"quillo-term"_s, u"--help"_s}, text, helpOrVersion));
  EXPECT_TRUE(helpOrVersion);
  EXPECT_TRUE(text.contains(u"/p Nick: text"_s));
}
