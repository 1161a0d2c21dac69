// SPDX-License-Identifier: GPL-3.0-or-later
#include "fakes.h"

#include "qtgtest.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

QString StateName(int state) { return QString::number(state); }

} // namespace

// Which datagram types each chat state acts on.
TEST(Dispatcher, StateTable) {
  struct Case {
    const char *what;
    TChatDatagram datagram;
    // What is sent back, or the first call the front end sees, per state 0..4.
    std::array<const char *, 5> effect;
  };
  const Case cases[] = {
      {"public, unknown sender", PublicFrom("Zed", "hi"), {{"sent 8", "message", "message", "message", "message"}}},
      {"private to me, unknown sender",
       PrivateFrom("Zed", "Me", "hi"),
       {{"sent 8", "message", "message", "message", "message"}}},
      {"query for ME",
       MakeCommand(dtQueryUnique, QByteArrayView("ME"), 0),
       {{"sent 3", "sent 3", "sent 3", "", "sent 3"}}},
      {"nick used: Me", MakeCommand(dtNickUsed, QByteArrayView("Me"), 0), {{"", "", "", "warning", ""}}},
      {"entering",
       MakeCommand(dtEnter, QByteArrayView("Bob"), 0),
       {{"system", "system", "system", "system", "system"}}},
      {"roll call", MakeCommand(dtQueryUpdate, QByteArrayView(), 0), {{"sent 9", "sent 9", "sent 9", "", "sent 9"}}},
      {"roll-call answer", MakeCommand(dtUpdateReply, QByteArrayView("Bob"), 0), {{"", "", "", "", "contact"}}},
      {"type 10", MakeCommand(10, QByteArrayView("Bob"), 0), {{"", "", "", "", ""}}},
      {"type 255", MakeCommand(255, QByteArrayView("Bob"), 0), {{"", "", "", "", ""}}},
  };
  for (const Case &c : cases) {
    for (int state = 0; state <= static_cast<int>(TChatState::Interrogating); ++state) {
      TEngineRig rig;
      rig.SetState(static_cast<TChatState>(state));
      rig.Receive(c.datagram);
      QString effect;
      if (!rig.FrontEnd.Calls.isEmpty())
        effect = rig.FrontEnd.Calls[0].section(u' ', 0, 0);
      else if (!rig.Channel.Sent.empty())
        effect = u"sent "_s + QString::number(GetMsgType(rig.Channel.Sent[0]));
      else if (rig.Contacts.Count() > 0)
        effect = u"contact"_s;
      EXPECT_EQ(effect, QString::fromLatin1(c.effect[state]))
          << c.what << " in state " << StateName(state).toStdString();
    }
  }
}

TEST(Dispatcher, AReceiveErrorWritesItsLine) {
  TEngineRig rig;
  rig.Channel.FailReceiveWith = 90;
  rig.Engine.ReceiveOne();
  EXPECT_EQ(rig.FrontEnd.Calls, QStringList{u"error Conference Data receive error. #90"_s});
}

class Ready : public ::testing::Test {
protected:
  TEngineRig Rig;
  void SetUp() override {
    Rig.SetState(TChatState::Ready);
    for (const char *nick : {"Me", "Anna", "Bob"})
      Rig.Contacts.AddContact(nick, 1);
  }
  QStringList Messages() const { return Rig.FrontEnd.CallsStartingWith(u"message"_s); }
  // The chat out of view and the program inactive; a slice begins with a
  // public message of Anna's and a private one of Bob's.
  void BeginSliceOutOfView() {
    Rig.FrontEnd.Obscured = true;
    Rig.FrontEnd.Active = false;
    TReceiveDispatcher &d = Rig.Engine.Dispatcher();
    d.BeginSlice();
    d.Receive({PublicFrom("Anna", "one")});
    d.Receive({PrivateFrom("Bob", "Me", "two")});
  }
};

TEST_F(Ready, TheOwnMessageIsShownOnceWithinTwoSeconds) {
  struct Step {
    const char *nick;
    int advanceMs;
    bool shown;
  };
  const Step steps[] = {{"Me", 0, true},  {"Me", 500, false},  {"Me", 1499, false}, // within 2 s of the first
                        {"Me", 1, true},  {"Anna", 100, true}, {"Anna", 100, true}, // others: every time
                        {"Me", 100, true}};                                         // LastNick was Anna
  qsizetype shown = 0;
  for (const Step &s : steps) {
    Rig.Advance(s.advanceMs);
    Rig.Receive(PublicFrom(s.nick, "same"));
    const qsizetype now = Messages().size();
    EXPECT_EQ(now - shown, s.shown ? 1 : 0) << s.nick << " +" << s.advanceMs;
    // The echo of the user's own message is marked as such (a screen
    // reader does not read it back); the others' lines are not.
    if (s.shown) {
      EXPECT_EQ(Messages().constLast().contains(u" own "_s), std::string_view(s.nick) == "Me") << s.nick;
    }
    shown = now;
  }
}

// Several messages in one slice: every line is shown, and the popup (for
// the last of them), the tray and the taskbar are asked for once, at the
// slice's end.
TEST_F(Ready, ASliceDrawsAttentionOnce) {
  TReceiveDispatcher &d = Rig.Engine.Dispatcher();
  BeginSliceOutOfView();
  d.Receive({PublicFrom("Anna", "three")});
  EXPECT_TRUE(Rig.FrontEnd.CallsStartingWith(u"popup"_s).isEmpty());
  d.EndSlice();
  EXPECT_EQ(Messages().size(), 3);
  EXPECT_EQ(Rig.FrontEnd.CallsStartingWith(u"popup"_s), QStringList{u"popup Anna: three"_s});
  EXPECT_EQ(Rig.FrontEnd.CallsStartingWith(u"tray"_s).size(), 1);
  EXPECT_EQ(Rig.FrontEnd.CallsStartingWith(u"flash"_s).size(), 1);
}

TEST_F(Ready, AnIgnoredContactIsHeardButNotShown) {
  QTemporaryDir dir;
  const QString sound = dir.filePath(u"msg.wav"_s);
  QFile(sound).open(QIODevice::WriteOnly);
  Rig.Config.SetBool(ChatCfg::enable_sounds, true);
  Rig.Config.SetBool(ChatCfg::sound_only_if_chat_inactive, false);
  Rig.Config.SetStr(ChatCfg::sound_file_incoming_msg, sound);
  Rig.Contacts.SetIgnored("Anna", true);
  Rig.Receive(PublicFrom("Anna", "psst"));
  EXPECT_EQ(Rig.FrontEnd.Calls, QStringList{u"sound "_s + sound});
}

// A message from an unknown nick starts a roll call; while it runs, the
// list is rebuilt, but an ignored contact stays ignored.
TEST_F(Ready, IgnoreHoldsDuringARollCall) {
  Rig.Contacts.SetIgnored("Anna", true);
  Rig.Receive(PublicFrom("Zed", "who am I"));
  ASSERT_EQ(Rig.Engine.Presence().ChatState(), TChatState::Interrogating);
  Rig.Receive(PublicFrom("Anna", "psst"));
  Rig.Receive(PublicFrom("Bob", "hello"));
  const QStringList shown = Messages();
  ASSERT_EQ(shown.size(), 1);
  EXPECT_TRUE(shown[0].contains(u"hello"_s)) << shown[0].toStdString();
  Rig.Receive(MakeCommand(dtUpdateReply, QByteArrayView("Anna"), 1)); // back in the list: still ignored
  Rig.Receive(PublicFrom("Anna", "again"));
  EXPECT_EQ(Messages().size(), 1);
}

// Nicks reach the page, the popup and the entering line with their control
// characters shown, never as line breaks.
TEST(Dispatcher, NicksShowTheirControlCharacters) {
  TEngineRig rig;
  rig.SetState(TChatState::Interrogating); // messages of anyone are shown
  rig.Receive(PublicFrom("Ev\r\nil", "hello"));
  rig.Receive(MakeCommand(dtEnter, QByteArrayView("Ma\x1bl"), 1));
  const QString calls = rig.FrontEnd.Calls.join(u'\n');
  EXPECT_TRUE(calls.contains(u"Ev^M^Jil"_s)) << calls.toStdString();
  EXPECT_TRUE(calls.contains(u"Ma^[l"_s)) << calls.toStdString();
  EXPECT_FALSE(calls.contains(u'\r')) << calls.toStdString();
}

TEST_F(Ready, SoundsFollowTheSettings) {
  QTemporaryDir dir;
  const QString msg = dir.filePath(u"msg.wav"_s), priv = dir.filePath(u"priv.wav"_s);
  QFile(msg).open(QIODevice::WriteOnly);
  QFile(priv).open(QIODevice::WriteOnly);
  TConfig &c = Rig.Config;
  c.SetBool(ChatCfg::enable_sounds, true);
  c.SetStr(ChatCfg::sound_file_incoming_msg, msg);
  c.SetStr(ChatCfg::sound_file_incoming_private_msg, priv);
  struct Case {
    TChatDatagram d;
    bool active, onlyInactive;
    const QString expected;
  };
  const Case cases[] = {
      {PublicFrom("Anna", "1"), false, true, u"sound "_s + msg},
      {PublicFrom("Anna", "2"), true, true, QString()}, // the chat is active
      {PublicFrom("Anna", "3"), true, false, u"sound "_s + msg},
      {PublicFrom("Me", "4"), false, true, QString()}, // not for the own message
      {PrivateFrom("Anna", "Me", "5"), false, true, u"sound "_s + priv},
      {PrivateFrom("Anna", "Bob", "6"), false, true, QString()}, // for somebody else
  };
  for (const Case &k : cases) {
    Rig.FrontEnd.Calls.clear();
    Rig.FrontEnd.Active = k.active;
    c.SetBool(ChatCfg::sound_only_if_chat_inactive, k.onlyInactive);
    Rig.Receive(k.d);
    EXPECT_EQ(Rig.FrontEnd.CallsStartingWith(u"sound"_s).value(0), k.expected) << GetText(k.d).constData();
  }
}

TEST_F(Ready, PrivateMessagesReachOnlyTheirAddressee) {
  Rig.Receive(PrivateFrom("Anna", "Bob", "not for me"));
  Rig.Receive(PrivateFrom("Anna", "me", "wrong case"));
  EXPECT_TRUE(Rig.FrontEnd.Calls.isEmpty());
  Rig.Receive(PrivateFrom("Anna", "Me", "for me"));
  EXPECT_EQ(Rig.FrontEnd.Calls,
            (QStringList{u"message Private private nick=Anna to=Me color=ff00 text=for me"_s, u"blink Private"_s}));
}

TEST_F(Ready, PartsContinueTheLineOfTheirSender) {
  Rig.Receive(PublicFrom("Anna", "first"));
  Rig.Receive(PublicFrom("Anna", "second", true));
  Rig.Receive(PublicFrom("Bob", "third", true)); // in Ready the mark alone decides
  const QStringList m = Messages();
  ASSERT_EQ(m.size(), 3);
  EXPECT_FALSE(m[0].contains(u"continued"_s));
  EXPECT_TRUE(m[1].contains(u"continued"_s));
  EXPECT_TRUE(m[2].contains(u"continued"_s));

  TEngineRig rig; // while interrogating, LastNick is not updated by messages
  rig.SetState(TChatState::Interrogating);
  rig.Receive(PublicFrom("Anna", "part", true));
  EXPECT_FALSE(rig.FrontEnd.Calls[0].contains(u"continued"_s));
}

TEST_F(Ready, AttentionWhenTheChatIsNotInView) {
  Rig.FrontEnd.Obscured = true;
  Rig.FrontEnd.Active = false;
  Rig.Receive(PublicFrom("Anna", "hey"));
  EXPECT_EQ(Rig.FrontEnd.Calls.mid(1),
            (QStringList{u"blink Conference"_s, u"popup Anna: hey"_s, u"tray"_s, u"flash"_s}));
  Rig.FrontEnd.Calls.clear();
  Rig.Config.SetBool(ChatCfg::popup_on_private_only, true);
  Rig.Receive(PublicFrom("Anna", "again"));
  EXPECT_EQ(Rig.FrontEnd.Calls.mid(1), (QStringList{u"blink Conference"_s, u"tray"_s, u"flash"_s}));
  Rig.FrontEnd.Calls.clear();
  Rig.Receive(PrivateFrom("Anna", "Me", "psst"));
  EXPECT_EQ(Rig.FrontEnd.Calls.mid(1),
            (QStringList{u"blink Private"_s, u"popup Anna (private): psst"_s, u"tray"_s, u"flash"_s}));
}

// The unread count: others' messages that came while the chat was out of
// view and the program inactive; not the own ones, not while in view.
TEST_F(Ready, MessagesOutOfViewCountAsUnread) {
  TReceiveDispatcher &d = Rig.Engine.Dispatcher();
  BeginSliceOutOfView();
  d.EndSlice();
  EXPECT_EQ(Rig.FrontEnd.Unread, 2);
  Rig.Receive(PublicFrom("Me", "my own"));
  EXPECT_EQ(Rig.FrontEnd.Unread, 2);
  Rig.FrontEnd.Active = true;
  Rig.Receive(PublicFrom("Anna", "while the program is active"));
  Rig.FrontEnd.Active = false;
  Rig.FrontEnd.Obscured = false;
  Rig.Receive(PublicFrom("Anna", "while in view"));
  EXPECT_EQ(Rig.FrontEnd.Unread, 2);
}

TEST_F(Ready, EnteringAndLeavingWriteTheirLines) {
  Rig.FrontEnd.Obscured = true;
  Rig.Receive(MakeCommand(dtEnter, QByteArrayView("Carl"), 0));
  Rig.Receive(MakeCommand(dtEnter, QByteArrayView("Carl"), 1)); // present already: nothing
  Rig.Receive(MakeCommand(dtLeave, QByteArrayView("Carl"), 0));
  Rig.Receive(MakeCommand(dtLeave, QByteArrayView("Carl"), 0)); // gone already: nothing
  EXPECT_EQ(Rig.FrontEnd.Calls,
            (QStringList{u"system Conference <Carl> entering chat..."_s, u"popup Carl: <Carl> entering chat..."_s,
                         u"system Conference <Carl> leaving chat..."_s, u"popup Carl: <Carl> leaving chat..."_s}));
  Rig.FrontEnd.Calls.clear();
  Rig.FrontEnd.MinimizedOrHidden = true; // no presence popups then
  Rig.Receive(MakeCommand(dtEnter, QByteArrayView("Dora"), 0));
  EXPECT_EQ(Rig.FrontEnd.Calls, QStringList{u"system Conference <Dora> entering chat..."_s});
}

// Lines about one person name them, for a page of theirs: coming and going
// (also on the Conference page), a new nick (a leave and an enter of the
// same copy, moments apart) and hiding (for that page alone, once a change).
TEST_F(Ready, LinesAboutAPersonNameThem) {
  const auto about = [this] {
    QStringList told;
    for (const TConsoleLine &line : Rig.FrontEnd.Lines)
      told.append(line.About + (line.OnlyAbout ? u" only: "_s : u": "_s) + line.Text);
    Rig.FrontEnd.Lines.clear();
    return told;
  };
  constexpr uint32_t Carls = 0x0A00000B, Doras = 0x0A00000C;
  Rig.ReceiveFrom(MakeCommand(dtEnter, QByteArrayView("Carl"), 0), Carls, 9567);
  Rig.ReceiveFrom(MakeCommand(dtLeave, QByteArrayView("Carl"), 0), Carls, 9567);
  Rig.Advance(600);
  Rig.ReceiveFrom(MakeCommand(dtEnter, QByteArrayView("Karl"), 0), Carls, 9567);
  EXPECT_EQ(about(), (QStringList{u"Carl: <Carl> entering chat..."_s, u"Carl: <Carl> leaving chat..."_s,
                                  u"Karl: <Karl> entering chat..."_s, u"Carl only: Now in the chat as Karl."_s}));
  // Another copy, or the same one long after: someone else.
  Rig.ReceiveFrom(MakeCommand(dtLeave, QByteArrayView("Karl"), 0), Carls, 9567);
  Rig.ReceiveFrom(MakeCommand(dtEnter, QByteArrayView("Dora"), 1), Doras, 9567);
  Rig.ReceiveFrom(MakeCommand(dtLeave, QByteArrayView("Dora"), 1), Doras, 9567);
  Rig.Advance(60000);
  Rig.ReceiveFrom(MakeCommand(dtEnter, QByteArrayView("Dina"), 1), Doras, 9567);
  for (const QString &line : about())
    EXPECT_FALSE(line.contains(u"only"_s)) << line.toStdString();

  Rig.Receive(MakeCommand(dtHidden, QByteArrayView("Anna"), 1));
  Rig.Receive(MakeCommand(dtHidden, QByteArrayView("Anna"), 1)); // hidden already
  Rig.Receive(MakeCommand(dtVisible, QByteArrayView("Anna"), 1));
  EXPECT_EQ(about(), (QStringList{u"Anna only: Anna is hidden now."_s, u"Anna only: Anna is visible again."_s}));
}

TEST(Dispatcher, TheOwnEnteringAddsTheOwnNickQuietly) {
  TEngineRig rig;
  QTemporaryDir dir;
  const QString sound = dir.filePath(u"new.wav"_s);
  QFile(sound).open(QIODevice::WriteOnly);
  rig.Config.SetBool(ChatCfg::enable_sounds, true);
  rig.Config.SetBool(ChatCfg::sound_only_if_chat_inactive, false);
  rig.Config.SetStr(ChatCfg::sound_file_new_contact, sound);
  rig.FrontEnd.Obscured = true;
  rig.Receive(MakeCommand(dtEnter, QByteArrayView("Me"), 0));
  EXPECT_EQ(rig.FrontEnd.Calls, QStringList{u"system Conference <Me> entering chat..."_s});
  EXPECT_NE(rig.Contacts.FindContact("Me"), nullptr);
  rig.Receive(MakeCommand(dtEnter, QByteArrayView("Anna"), 0));
  EXPECT_TRUE(rig.FrontEnd.Calls.contains(u"sound "_s + sound)) << rig.FrontEnd.Calls.join(u'\n').toStdString();
}

TEST(Dispatcher, HiddenAndVisibleMarkContacts) {
  TEngineRig rig;
  rig.Contacts.AddContact("Anna", 1);
  rig.Receive(MakeCommand(dtHidden, QByteArrayView("Anna"), 1));
  EXPECT_EQ(IconIndex(*rig.Contacts.FindContact("Anna")), 5);
  rig.Receive(MakeCommand(dtVisible, QByteArrayView("Anna"), 1));
  EXPECT_EQ(IconIndex(*rig.Contacts.FindContact("Anna")), 4);
  rig.Receive(MakeCommand(dtHidden, QByteArrayView("Ghost"), 1));
  EXPECT_EQ(rig.Contacts.Count(), 1);
}

TEST(Dispatcher, HistoryHoldsEveryShownMessage) {
  TEngineRig rig;
  QTemporaryDir dir;
  rig.Log.SetLogFileName(dir.filePath(u"h.history"_s));
  rig.Log.SetEnabled(true);
  rig.SetState(TChatState::Interrogating);
  rig.Receive(PublicFrom("Anna", "Gr\xfc\xdf"
                                 "e"));
  rig.Receive(PrivateFrom("Anna", "Me", "psst"));
  rig.Receive(PrivateFrom("Anna", "Bob", "not mine"));
  QFile file(rig.Log.LogFileName());
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QList<QByteArray> lines = file.readAll().split('\n');
  ASSERT_EQ(lines.size(), 3);
  EXPECT_TRUE(lines[0].endsWith("] <Anna> Gr\xfc\xdf"
                                "e\r"));
  EXPECT_TRUE(lines[1].endsWith("] <Anna> (private) psst\r"));
}
