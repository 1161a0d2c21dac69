// SPDX-License-Identifier: GPL-3.0-or-later
// The real chat program on a simulated LAN beside two quillo-term peers,
// shown on an Xvfb of the test's own and typed into through XTest.
#include "builtfiles.h"
#include "chatseed.h"
#include "config.h"
#include "configtable.h"
#include "lanfiles.h"
#include "netns.h"
#include "termpeer.h"

#include "qtgtest.h"
#include "xvfbserver.h"

#include <QElapsedTimer>
#include <QFile>

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <xcb/xcb.h>
#include <xcb/xtest.h>

using namespace Qt::StringLiterals;

namespace {

const QString Term = BuiltFile(u"quillo-term"_s);
const QString Chat = BuiltFile(u"QuilloChat"_s);
const QString RawPeer = BuiltFile(u"lan_peer"_s);

// Keyboard and mouse of the X server, as a user at the machine.
class TKeyboard {
public:
  explicit TKeyboard(const QByteArray &display) : C(xcb_connect(display.constData(), nullptr)) {
    const xcb_setup_t *setup = xcb_get_setup(C);
    Min = setup->min_keycode;
    auto *reply = xcb_get_keyboard_mapping_reply(
        C, xcb_get_keyboard_mapping(C, setup->min_keycode, setup->max_keycode - setup->min_keycode + 1), nullptr);
    if (reply) {
      PerCode = reply->keysyms_per_keycode;
      const xcb_keysym_t *syms = xcb_get_keyboard_mapping_keysyms(reply);
      Syms.assign(syms, syms + xcb_get_keyboard_mapping_keysyms_length(reply));
      std::free(reply);
    }
    Root = xcb_setup_roots_iterator(setup).data->root;
  }
  ~TKeyboard() { xcb_disconnect(C); }
  bool Ok() const { return !xcb_connection_has_error(C) && PerCode > 0; }

  void Click(int x, int y) {
    xcb_test_fake_input(C, XCB_MOTION_NOTIFY, 0, XCB_CURRENT_TIME, Root, static_cast<int16_t>(x),
                        static_cast<int16_t>(y), 0);
    xcb_test_fake_input(C, XCB_BUTTON_PRESS, 1, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
    xcb_test_fake_input(C, XCB_BUTTON_RELEASE, 1, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
    xcb_flush(C);
  }
  // Presses the keys of `keysyms` together, then lets them go.
  void Chord(std::initializer_list<uint32_t> keysyms) {
    std::vector<uint8_t> codes;
    for (const uint32_t sym : keysyms)
      codes.push_back(Find(sym).first);
    for (const uint8_t code : codes)
      xcb_test_fake_input(C, XCB_KEY_PRESS, code, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
    for (auto it = codes.rbegin(); it != codes.rend(); ++it)
      xcb_test_fake_input(C, XCB_KEY_RELEASE, *it, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
    xcb_flush(C);
  }
  // Types printable ASCII text, with Shift where the keyboard needs it.
  void Type(const QString &text) {
    for (const QChar c : text) {
      const auto [code, shifted] = Find(c.unicode());
      if (shifted)
        Chord({ShiftL, c.unicode()});
      else
        Chord({c.unicode()});
    }
  }
  // Types any text: a character without a key of its own is put on a spare
  // key for the moment, as an input method gives it.
  void TypeAny(const QString &text) {
    for (const char32_t c : text.toUcs4()) {
      if (c < 0x80) {
        Type(QString(QChar(c)));
        continue;
      }
      const uint32_t sym = 0x01000000 | c; // a keysym for any Unicode character
      const uint8_t spare = SpareKey();
      std::vector<xcb_keysym_t> syms(static_cast<size_t>(PerCode), 0);
      syms[0] = syms[1] = sym;
      xcb_change_keyboard_mapping(C, 1, spare, static_cast<uint8_t>(PerCode), syms.data());
      std::copy(syms.begin(), syms.end(), Syms.begin() + (spare - Min) * PerCode);
      Chord({sym});
    }
  }
  static constexpr uint32_t ShiftL = 0xffe1, ControlL = 0xffe3, Return = 0xff0d, Tab = 0xff09;

private:
  // The last key that carries no symbol.
  uint8_t SpareKey() const {
    for (size_t code = Syms.size() / static_cast<size_t>(PerCode); code-- > 0;) {
      const auto first = Syms.begin() + static_cast<std::ptrdiff_t>(code * static_cast<size_t>(PerCode));
      if (std::all_of(first, first + PerCode, [](xcb_keysym_t s) { return s == 0; }))
        return static_cast<uint8_t>(Min + code);
    }
    return 0;
  }
  std::pair<uint8_t, bool> Find(uint32_t sym) const {
    for (size_t i = 0; i < Syms.size(); ++i) {
      if (Syms[i] == sym && i % static_cast<size_t>(PerCode) < 2)
        return {static_cast<uint8_t>(Min + i / static_cast<size_t>(PerCode)), i % static_cast<size_t>(PerCode) == 1};
    }
    return {0, false};
  }
  xcb_connection_t *C;
  xcb_window_t Root = 0;
  int Min = 0, PerCode = 0;
  std::vector<xcb_keysym_t> Syms;
};

} // namespace

class ChatLan : public ::testing::Test {
protected:
  void SetUp() override {
    if (!TXvfbServer::Installed())
      GTEST_SKIP() << "needs Xvfb (tools/deps.sh installs it)";
    Sandbox = std::make_unique<TLanSandbox>(3);
    if (!Sandbox->Ready())
      GTEST_SKIP() << "LAN test skipped: " << Sandbox->WhyNot().toStdString();
    ASSERT_TRUE(Server.Start()) << "Xvfb did not start";
    Display = Server.Display();
    qputenv("DISPLAY", Display); // the programs the sandbox starts inherit it
  }
  void TearDown() override {
    Sandbox.reset();
    Server.Stop();
  }
  TPeer StartPeer(int host, const QString &nick, const QString &codepage = u"windows-1252"_s) {
    QProcess &p = Sandbox->Start(
        host, Term,
        {u"--nick"_s, nick, u"--broadcast"_s, Sandbox->Broadcast(), u"--codepage"_s, codepage, u"--no-history"_s});
    p.setReadChannel(QProcess::StandardOutput);
    return TPeer{&p, {}};
  }
  QString ChatConfigFile() const {
    return TRegistryKey::FileForKeyPath(QString::fromLatin1(ChatKeyPath), Sandbox->Home(0) + u"/.config"_s);
  }
  void SeedChatSettings(const QString &codepage = u"windows-1252"_s) {
    ASSERT_TRUE(SeedChat(Sandbox->Home(0), Sandbox->Broadcast(), [this, codepage](TConfig &config) {
      using namespace ChatCfg;
      config.SetStr(wire_codepage, codepage);
      config.SetBool(history_enabled, true);
      config.SetStr(history_file_name, History());
      config.SetInt(window_x, 0);
      config.SetInt(window_y, 0);
      config.SetInt(window_width, 700);
      config.SetInt(window_height, 500);
      config.SetInt(msg_editor_height, 120);
      config.SetInt(send_key, 1); // Enter sends
      config.SetBool(enable_popups, false);
    }));
  }

  QString History() const { return Sandbox->Home(0) + u"/chat.history"_s; }
  // Alice on host 1 and Bob on host 2, then the chat program on host 0,
  // once each has seen the others come.
  void StartBesideAliceAndBob(TPeer &alice, TPeer &bob, QProcess *&chat) {
    alice = StartPeer(1, u"Alice"_s);
    ASSERT_TRUE(alice.WaitFor(u"<Alice> entering chat..."_s)) << alice.Process->readAllStandardError().constData();
    bob = StartPeer(2, u"Bob"_s);
    ASSERT_TRUE(bob.WaitFor(u"<Bob> entering chat..."_s));
    chat = &Sandbox->Start(0, Chat, {});
    ASSERT_TRUE(chat->waitForStarted(10000));
    ASSERT_TRUE(alice.WaitFor(u"<Quill> entering chat..."_s)) << chat->readAllStandardError().constData();
    ASSERT_TRUE(bob.WaitFor(u"<Quill> entering chat..."_s));
  }

  std::unique_ptr<TLanSandbox> Sandbox;
  TXvfbServer Server;
  QByteArray Display;
};

TEST_F(ChatLan, TheChatProgramTalksWithTerminalPeers) {
  SeedChatSettings();
  TPeer alice, bob;
  QProcess *started = nullptr;
  ASSERT_NO_FATAL_FAILURE(StartBesideAliceAndBob(alice, bob, started));
  QProcess &chat = *started;

  // Typed into its editor: a conference message, then a private one from the private page.
  TKeyboard keys(Display);
  ASSERT_TRUE(keys.Ok());
  keys.Click(150, 430); // inside the editor of the window at 0,0
  keys.Type(u"hello from quill"_s);
  keys.Chord({TKeyboard::Return});
  ASSERT_TRUE(alice.WaitFor(u"<Quill> hello from quill"_s)) << chat.readAllStandardError().constData();
  ASSERT_TRUE(bob.WaitFor(u"<Quill> hello from quill"_s));

  keys.Chord({TKeyboard::ControlL, TKeyboard::Tab});
  keys.Type(u"Alice: psst"_s); // Alice is in its contact list, or this would not go out
  // Typed keys come before the datagrams that wait in the socket; while the
  // roll call's answers are still unread, the chat asks for a recipient and
  // keeps the text, and the user presses Enter again.
  bool delivered = false;
  for (int attempt = 0; attempt < 10 && !delivered; ++attempt) {
    keys.Chord({TKeyboard::Return});
    delivered = alice.WaitFor(u"] <Quill> psst"_s, 1500);
  }
  ASSERT_TRUE(delivered) << alice.Out.join(u'\n').toStdString();

  // And back: both reach its history.
  alice.Say("hi quill");
  alice.Say("/p Quill: just for you");
  ASSERT_TRUE(bob.WaitFor(u"<Alice> hi quill"_s));
  EXPECT_TRUE(WaitForFileText(History(), "<Alice> hi quill\r\n", *alice.Process));
  EXPECT_TRUE(WaitForFileText(History(), "<Alice> (private) just for you\r\n", *alice.Process));
  bob.Say("private check");
  ASSERT_TRUE(bob.WaitFor(u"<Bob> private check"_s));
  EXPECT_FALSE(bob.Has(u"psst"_s));

  // A second copy in the same session asks the first to show itself and ends.
  QProcess &second = Sandbox->Start(0, Chat, {});
  ASSERT_TRUE(second.waitForFinished(20000));
  EXPECT_EQ(second.exitCode(), 0);
  EXPECT_EQ(chat.state(), QProcess::Running);

  // "--toggle", which a desktop's own shortcut settings can call, does what
  // the hotkey does; its answer tells the window's state afterwards.
  for (const char *expected : {"hidden", "shown"}) {
    QProcess &toggle = Sandbox->Start(0, Chat, {u"--toggle"_s});
    ASSERT_TRUE(toggle.waitForFinished(20000));
    EXPECT_EQ(toggle.exitCode(), 0);
    EXPECT_EQ(toggle.readAllStandardOutput().trimmed().toStdString(), expected)
        << toggle.readAllStandardError().constData();
  }
  EXPECT_EQ(chat.state(), QProcess::Running);

  // A polite kill: it leaves the chat, keeps its settings and closes its history's run.
  ::kill(static_cast<pid_t>(chat.processId()), SIGTERM);
  ASSERT_TRUE(chat.waitForFinished(20000)) << chat.readAllStandardError().constData();
  EXPECT_EQ(chat.exitCode(), 0) << chat.readAllStandardError().constData();
  EXPECT_TRUE(alice.WaitFor(u"<Quill> leaving chat..."_s));
  const QByteArray settings = ReadFile(ChatConfigFile());
  EXPECT_TRUE(settings.contains("\"user_name\"=hex:51,00,75,00,69,00,6c,00,6c,00,00,00")) << settings.constData();
  EXPECT_TRUE(settings.contains("\"window_width\"=dword:"));
  EXPECT_TRUE(ReadFile(History()).contains("Session finished"));
}

// Two peers write privately: each gets a page of their own in the window,
// and an answer typed on Bob's page reaches Bob alone, as a private
// message of the wire's own form (a peer that knows nothing of pages reads
// it as ever).
TEST_F(ChatLan, AnAnswerOnAPersonsPageReachesThatPersonAlone) {
  SeedChatSettings();
  TPeer alice, bob;
  QProcess *started = nullptr;
  ASSERT_NO_FATAL_FAILURE(StartBesideAliceAndBob(alice, bob, started));

  // Alice's page comes first, then Bob's.
  alice.Say("/p Quill: from alice");
  ASSERT_TRUE(WaitForFileText(History(), "<Alice> (private) from alice\r\n", *alice.Process));
  bob.Say("/p Quill: from bob");
  ASSERT_TRUE(WaitForFileText(History(), "<Bob> (private) from bob\r\n", *bob.Process));

  // Ctrl+Tab from the Conference page: Private, Alice, Bob.
  TKeyboard keys(Display);
  ASSERT_TRUE(keys.Ok());
  keys.Click(150, 430); // inside the editor
  for (int i = 0; i < 3; ++i)
    keys.Chord({TKeyboard::ControlL, TKeyboard::Tab});
  keys.Type(u"hi bob"_s);
  bool delivered = false;
  for (int attempt = 0; attempt < 10 && !delivered; ++attempt) {
    keys.Chord({TKeyboard::Return});
    delivered = bob.WaitFor(u"] <Quill> hi bob"_s, 1500);
  }
  ASSERT_TRUE(delivered) << bob.Out.join(u'\n').toStdString();
  EXPECT_TRUE(WaitForFileText(History(), "<Quill> (private) Bob: hi bob\r\n", *bob.Process));
  // Whatever Alice hears after it, she never hears it.
  bob.Say("heard it");
  ASSERT_TRUE(alice.WaitFor(u"<Bob> heard it"_s));
  EXPECT_FALSE(alice.Has(u"hi bob"_s));
}

// A peer that speaks the wire's records itself (as the Windows copies do)
// whispers; the answer typed on its page reaches it as the very record,
// byte for byte, that the answer addressed on the Private page makes.
TEST_F(ChatLan, APersonsPageSendsWhatThePrivatePageSends) {
  SeedChatSettings();
  TPeer bob{
      &Sandbox->Start(1, RawPeer,
                      {u"--run-port"_s, u"9567"_s, u"--broadcast"_s, Sandbox->Broadcast(), u"--nick"_s, u"Bob"_s}),
      {}};
  ASSERT_TRUE(bob.WaitFor(u"READY"_s)) << bob.Process->readAllStandardError().constData();
  QProcess &chat = Sandbox->Start(0, Chat, {});
  ASSERT_TRUE(chat.waitForStarted(10000));
  ASSERT_TRUE(bob.WaitFor(u"RECV 9 Bob"_s)) << bob.Out.join(u'\n').toStdString(); // its answer to the roll call
  bob.Say("whisper Quill lunch?");
  ASSERT_TRUE(WaitForFileText(History(), "<Bob> (private) lunch?\r\n", chat));

  // Bob's page is the third: the answer there, then the same addressed
  // on the Private page.
  TKeyboard keys(Display);
  ASSERT_TRUE(keys.Ok());
  keys.Click(150, 430); // inside the editor
  keys.Chord({TKeyboard::ControlL, TKeyboard::Tab});
  keys.Chord({TKeyboard::ControlL, TKeyboard::Tab});
  QStringList records;
  for (const QString &typed : {u"yes at noon"_s, u"Bob: yes at noon"_s}) {
    keys.Type(typed);
    keys.Chord({TKeyboard::Return});
    TPeer heard{bob.Process, {}}; // what comes from now on
    ASSERT_TRUE(heard.WaitFor(u"MSG 1 Quill Bob "_s)) << typed.toStdString();
    records.append(heard.Out.filter(u"MSG 1 Quill Bob "_s).constFirst());
    keys.Chord({TKeyboard::ControlL, TKeyboard::Tab}); // Conference,
    keys.Chord({TKeyboard::ControlL, TKeyboard::Tab}); // Private
  }
  EXPECT_EQ(records[0], records[1]);
  EXPECT_TRUE(WaitForFileText(History(), "<Quill> (private) Bob: yes at noon\r\n", chat));
}

// With UTF-8 chosen everywhere, any character travels: emoji and Cyrillic
// typed into the chat program reach a terminal peer, and a peer's text of
// several parts reaches the chat program's history byte for byte.
TEST_F(ChatLan, UnicodeTravelsBetweenCopies) {
  SeedChatSettings(u"UTF-8"_s);
  TPeer alice = StartPeer(1, u"Alice"_s, u"UTF-8"_s);
  ASSERT_TRUE(alice.WaitFor(u"<Alice> entering chat..."_s)) << alice.Process->readAllStandardError().constData();
  QProcess &chat = Sandbox->Start(0, Chat, {});
  ASSERT_TRUE(chat.waitForStarted(10000));
  ASSERT_TRUE(alice.WaitFor(u"<Quill> entering chat..."_s)) << chat.readAllStandardError().constData();

  TKeyboard keys(Display);
  ASSERT_TRUE(keys.Ok());
  keys.Click(150, 430);
  keys.TypeAny(u"Привет 😀 🎉 ok"_s);
  keys.Chord({TKeyboard::Return});
  ASSERT_TRUE(alice.WaitFor(u"<Quill> Привет 😀 🎉 ok"_s)) << alice.Out.join(u'\n').toStdString();

  // 150 emoji and a tail: 610 bytes, two parts that split no character.
  const QString longText = u"😀"_s.repeated(150) + u" конец"_s;
  alice.Say(longText.toUtf8());
  EXPECT_TRUE(WaitForFileText(History(), "<Alice> " + longText.left(200).toUtf8(), *alice.Process));
  EXPECT_TRUE(WaitForFileText(History(), u" конец\r\n"_s.toUtf8(), *alice.Process));
  EXPECT_FALSE(ReadFile(History()).contains("\xef\xbf\xbd")); // no replacement character anywhere
  EXPECT_TRUE(ReadFile(History()).contains(u"<Quill> Привет 😀 🎉 ok\r\n"_s.toUtf8()));
}
