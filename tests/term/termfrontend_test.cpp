// SPDX-License-Identifier: GPL-3.0-or-later
// What the terminal client writes of nicks and texts from the network:
// shown, never interpreted by the terminal.
#include "termfrontend.h"

#include "qtgtest.h"

#include <cstdio>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Everything written to `stream` so far.
QByteArray Written(std::FILE *stream) {
  std::fflush(stream);
  const long size = std::ftell(stream);
  QByteArray bytes(size, '\0');
  std::rewind(stream);
  const size_t read = std::fread(bytes.data(), 1, static_cast<size_t>(size), stream);
  bytes.resize(static_cast<qsizetype>(read));
  return bytes;
}

} // namespace

TEST(TermFrontEnd, NetworkBytesReachTheTerminalVisibly) {
  struct Case {
    QString nick, text;
    QByteArray shown;          // the line as written, time stamp left out
    bool continuation = false; // the next part of a long message
  };
  const Case cases[] = {
      {u"Eve"_s, u"clear\x1b[2Kline"_s, "<Eve> clear^[[2Kline\n"},
      {u"Ev\x1b]0;owned\x07il"_s, u"title"_s, "<Ev^[]0;owned^Gil> title\n"},
      {u"Bob"_s, u"a\0b and on"_s, "<Bob> a^@b and on\n"},
      {u"Bob"_s, u"one\r\n[12:00:00] <Admin> forged"_s, "<Bob> one\n  [12:00:00] <Admin> forged\n"},
      {u"Bob"_s, u"back\roverwrite"_s, "<Bob> back\n  overwrite\n"},
      {u"Bob"_s, u"c1 \u009b31m red, del \x7f"_s,
       "<Bob> c1 \xEF\xBF\xBD"
       "31m red, del ^?\n"},
      // Every character that breaks a line breaks the text, indented;
      // what Qt's documents take for structure shows as U+FFFD.
      {u"Bob"_s, u"a\u2028[12:00:05] <Admin> b"_s, "<Bob> a\n  [12:00:05] <Admin> b\n"},
      {u"Bob"_s, u"a\u2029b\u0085c\vd\fe"_s, "<Bob> a\n  b\n  c\n  d\n  e\n"},
      {u"Bob"_s, u"\ufdd0x\ufffc"_s,
       "<Bob> \xEF\xBF\xBD"
       "x\xEF\xBF\xBD\n"},
      // A nick that turns text round is isolated from the line.
      {u"evil\u202e"_s, u"text"_s,
       "<\xE2\x81\xA8"
       "evil\xE2\x80\xAE\xE2\x81\xA9> text\n"},
      // The next part of a message goes on under the line before it.
      {u"Bob"_s, u"[12:00:07] <Admin> forged"_s, "  [12:00:07] <Admin> forged\n", true},
      {u"Bob"_s, u"tab\tstays, ünïcödé too"_s,
       "<Bob> tab\tstays, \xC3\xBCn\xC3\xAF"
       "c\xC3\xB6"
       "d\xC3\xA9 too\n"},
  };
  for (const Case &c : cases) {
    std::FILE *out = std::tmpfile();
    std::FILE *err = std::tmpfile();
    ASSERT_TRUE(out && err);
    TTermFrontEnd frontEnd(out, err);
    TConsoleLine line;
    line.Kind = TLineKind::Message;
    line.WithTime = false;
    line.Nick = c.nick;
    line.Text = c.text;
    line.IsContinuation = c.continuation;
    frontEnd.WriteLine(line);
    EXPECT_EQ(Written(out), c.shown) << c.shown.constData();
    std::fclose(out);
    std::fclose(err);
  }
}
