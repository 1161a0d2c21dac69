// SPDX-License-Identifier: GPL-3.0-or-later
#include "fakes.h"

#include "qtgtest.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

TEST(FloodControl, HoldsBackRepeatsWithADoublingWait) {
  QStringList sent;
  TFloodControl flood([&](const QString &text) { sent.append(text); });
  flood.Submit(u"hi"_s);
  EXPECT_EQ(sent, QStringList{u"hi"_s});
  flood.Submit(u"hi"_s); // a repeat waits 100 ms
  EXPECT_TRUE(flood.IsBusy());
  EXPECT_EQ(flood.RepeatInterval(), 100);
  EXPECT_EQ(sent.size(), 1);
  flood.SendRepeat();
  EXPECT_EQ(sent.size(), 2);
  EXPECT_FALSE(flood.IsBusy());
  flood.Submit(u"hi"_s); // the next repeat waits twice as long
  EXPECT_EQ(flood.RepeatInterval(), 200);
  flood.SendRepeat();
  EXPECT_EQ(flood.RepeatInterval(), 400);
  flood.Submit(u"hello"_s); // another text goes at once and resets the wait
  EXPECT_EQ(flood.RepeatInterval(), 100);
  flood.Submit(u"hi"_s);
  EXPECT_EQ(sent, (QStringList{u"hi"_s, u"hi"_s, u"hi"_s, u"hello"_s, u"hi"_s}));
}

class Sending : public ::testing::Test {
protected:
  TEngineRig Rig;
  void SetUp() override {
    Rig.SetState(TChatState::Ready);
    Rig.Contacts.AddContact("Anna", 1);
  }
  std::vector<TChatDatagram> &Sent() { return Rig.Channel.Sent; }
};

TEST_F(Sending, PublicTextGoesOutTrimmedInOneDatagram) {
  EXPECT_EQ(Rig.SendPublic(u"  hello  "_s), TSendOutcome::Sent);
  ASSERT_EQ(Sent().size(), 1u);
  const TChatDatagram &d = Sent()[0];
  EXPECT_EQ(GetMsgType(d), dtPublicMsg);
  EXPECT_EQ(GetNick(d), QByteArray("Me"));
  EXPECT_EQ(GetText(d), QByteArray("hello"));
  EXPECT_EQ(GetColor(d), 0x0000FF);
  EXPECT_TRUE(GetIsBold(d));
  EXPECT_EQ(GetPartMark(d), QByteArray("~"));
  EXPECT_FALSE(Rig.Engine.Sender().IsBusy());
  EXPECT_TRUE(Rig.FrontEnd.CallsStartingWith(u"message"_s).isEmpty()); // shown only when it comes back
}

TEST_F(Sending, LongTextsGoOutInPartsWithAPauseAfterEach) {
  const std::tuple<int, std::vector<int>> cases[] = {{450, {450}}, {451, {450, 1}}, {1000, {450, 450, 100}}};
  for (const auto &[length, parts] : cases) {
    TEngineRig rig;
    rig.SetState(TChatState::Ready);
    int idle = 0;
    QObject::connect(&rig.Engine.Sender(), &TChatSender::Idle, &rig.Engine.Sender(), [&] { ++idle; });
    EXPECT_EQ(rig.SendPublic(QString(length, u'x')), TSendOutcome::Sent);
    EXPECT_EQ(rig.Channel.Sent.size(), 1u) << length; // the first part at once, the others on the timer
    // The timer runs once after each part: the next part, or the end.
    EXPECT_EQ(rig.FinishParts(), parts.size() > 1 ? int(parts.size()) : 0) << length;
    ASSERT_EQ(rig.Channel.Sent.size(), parts.size()) << length;
    for (size_t i = 0; i < parts.size(); ++i) {
      EXPECT_EQ(GetTextLen(rig.Channel.Sent[i]), parts[i]);
      EXPECT_EQ(IsNextPart(rig.Channel.Sent[i]), i > 0);
    }
    EXPECT_EQ(idle, parts.size() > 1 ? 1 : 0) << length; // a message done at once says so by its outcome
  }
  EXPECT_EQ(TChatSender::PartPauseMs, 120);
}

// In UTF-8 a part counts bytes, and no part ends inside a character: the
// parts put together are the text again, part by part valid.
TEST_F(Sending, UnicodePartsCountBytesAndKeepCharactersWhole) {
  const QString emoji = u"😀"_s; // four bytes
  const struct {
    QString text;
    std::vector<int> parts;
  } cases[] = {
      {emoji.repeated(112) + u"ab"_s, {450}},   // 448 + 2 bytes: one full part
      {u"a"_s + emoji.repeated(113), {449, 4}}, // 453 bytes: the emoji that would cross 450 moves on
      {u"я"_s.repeated(226), {450, 2}},         // two bytes each
      {u"€"_s.repeated(300), {450, 450}},       // three bytes each, 150 to a part
  };
  for (const bool isPrivate : {false, true}) {
    for (const auto &c : cases) {
      TEngineRig rig;
      rig.CodePage.Use(u"UTF-8"_s);
      rig.SetState(TChatState::Ready);
      rig.Contacts.AddContact("Anna", 1);
      EXPECT_EQ(isPrivate ? rig.SendPrivate(u"Anna: "_s + c.text) : rig.SendPublic(c.text), TSendOutcome::Sent);
      rig.FinishParts();
      ASSERT_EQ(rig.Channel.Sent.size(), c.parts.size()) << c.text.size();
      QByteArray whole;
      for (size_t i = 0; i < c.parts.size(); ++i) {
        const QByteArray part = GetText(rig.Channel.Sent[i]);
        EXPECT_EQ(part.size(), c.parts[i]);
        EXPECT_TRUE(QUtf8StringView(part).isValidUtf8()) << i;
        whole += part;
      }
      EXPECT_EQ(QString::fromUtf8(whole), c.text);
    }
  }
}

TEST_F(Sending, NothingGoesOutOfTurn) {
  EXPECT_EQ(Rig.SendPublic(u"   "_s), TSendOutcome::Empty); // blanks only: nothing sent
  for (TChatState state : {TChatState::Connecting, TChatState::Starting, TChatState::Registering}) {
    Rig.SetState(state);
    EXPECT_EQ(Rig.SendPublic(u"hello"_s), TSendOutcome::NotNow);
    EXPECT_EQ(Rig.SendPrivate(u"Anna: hello"_s), TSendOutcome::NotNow);
  }
  EXPECT_TRUE(Sent().empty());
  Rig.SetState(TChatState::Interrogating);
  EXPECT_EQ(Rig.SendPublic(u"hello"_s), TSendOutcome::Sent);
  EXPECT_EQ(Sent().size(), 1u);
}

TEST_F(Sending, ARepeatWaitsAndTheSendActionWaitsWithIt) {
  EXPECT_EQ(Rig.SendPublic(u"hi"_s), TSendOutcome::Sent);
  EXPECT_EQ(Rig.SendPublic(u"hi"_s), TSendOutcome::Sent); // taken: it waits its turn
  EXPECT_EQ(Sent().size(), 1u);
  EXPECT_EQ(Rig.SendPublic(u"hi"_s), TSendOutcome::NotNow); // refused while the repeat waits
  int idle = 0;
  QObject::connect(&Rig.Engine.Sender(), &TChatSender::Idle, &Rig.Engine.Sender(), [&] { ++idle; });
  Rig.Engine.Sender().PublicFlood().SendRepeat();
  EXPECT_EQ(Sent().size(), 2u);
  EXPECT_EQ(idle, 1);
}

TEST_F(Sending, PrivateMessagesNeedAPresentAddressee) {
  const std::tuple<const char16_t *, TSendOutcome> cases[] = {
      {u"no colon", TSendOutcome::NoRecipient},
      {u"Nobody: hi", TSendOutcome::NoRecipient},
      {u"anna: hi", TSendOutcome::NoRecipient}, // letter case counts
      {u"http://example.invalid/", TSendOutcome::NoRecipient},
      {u"Anna:   ", TSendOutcome::Empty}, // an empty body: nothing at all
  };
  for (const auto &[text, outcome] : cases) {
    Rig.FrontEnd.Calls.clear();
    EXPECT_EQ(Rig.SendPrivate(QString::fromUtf16(text)), outcome) << QString::fromUtf16(text).toStdString();
    EXPECT_EQ(Rig.FrontEnd.Calls, QStringList());
  }
  EXPECT_TRUE(Sent().empty());
}

TEST_F(Sending, APrivateMessageIsShownAndLoggedBeforeItGoes) {
  QTemporaryDir dir;
  Rig.Log.SetLogFileName(dir.filePath(u"h.history"_s));
  Rig.Log.SetEnabled(true);
  EXPECT_EQ(Rig.SendPrivate(u"Anna: see you"_s), TSendOutcome::Sent);
  ASSERT_EQ(Sent().size(), 1u);
  EXPECT_EQ(GetMsgType(Sent()[0]), dtPrivateMsg);
  EXPECT_EQ(GetRecipient(Sent()[0]), QByteArray("Anna"));
  EXPECT_EQ(GetText(Sent()[0]), QByteArray("see you"));
  EXPECT_EQ(Rig.FrontEnd.CallsStartingWith(u"message"_s),
            QStringList{u"message Private private own nick=Me to=Anna color=ff text=see you"_s});
  QFile file(Rig.Log.LogFileName());
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  EXPECT_TRUE(file.readAll().endsWith("<Me> (private) Anna: see you\r\n"));
}

TEST_F(Sending, EveryFailedPartWritesAnErrorLine) {
  Rig.Channel.FailSendWith = 101;
  Rig.SendPublic(QString(1000, u'x'));
  Rig.FinishParts();
  EXPECT_EQ(Rig.FrontEnd.CallsStartingWith(u"error"_s), QStringList(3, u"error Conference Data send error. #101"_s));
}

TEST_F(Sending, ASendDuringThePauseWaitsForTheMessage) {
  // The program runs between the parts; a second send must not mix into them.
  EXPECT_EQ(Rig.SendPublic(QString(451, u'x')), TSendOutcome::Sent);
  EXPECT_EQ(Rig.SendPublic(u"other"_s), TSendOutcome::NotNow); // the window keeps it
  EXPECT_EQ(Rig.SendPrivate(u"Anna: other"_s), TSendOutcome::NotNow);
  Rig.FinishParts();
  ASSERT_EQ(Sent().size(), 2u);
  EXPECT_TRUE(IsNextPart(Sent()[1]));
  EXPECT_EQ(Rig.SendPublic(u"other"_s), TSendOutcome::Sent);
  EXPECT_EQ(Sent().size(), 3u);
}
