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
  flood.RepeatTimerTimer();
  EXPECT_EQ(sent.size(), 2);
  EXPECT_FALSE(flood.IsBusy());
  flood.Submit(u"hi"_s); // the next repeat waits twice as long
  EXPECT_EQ(flood.RepeatInterval(), 200);
  flood.RepeatTimerTimer();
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
    Rig.SetState(csReady);
    Rig.Contacts.AddContact("Anna", 1);
  }
  std::vector<TChatDatagram> &Sent() { return Rig.Channel.Sent; }
};

TEST_F(Sending, PublicTextGoesOutTrimmedInOneDatagram) {
  Rig.FrontEnd.Editor = u"  hello  "_s;
  Rig.Engine.Sender().SendPublicMessage();
  ASSERT_EQ(Sent().size(), 1u);
  const TChatDatagram &d = Sent()[0];
  EXPECT_EQ(GetMsgType(d), dtPublicMsg);
  EXPECT_EQ(GetNic(d), QByteArray("Me"));
  EXPECT_EQ(GetText(d), QByteArray("hello"));
  EXPECT_EQ(GetColor(d), 0x0000FF);
  EXPECT_TRUE(GetIsBold(d));
  EXPECT_EQ(GetPartMark(d), QByteArray("~"));
  EXPECT_TRUE(Rig.FrontEnd.Editor.isEmpty());
  EXPECT_TRUE(Rig.FrontEnd.CallsStartingWith(u"message"_s).isEmpty()); // shown only when it comes back
}

TEST_F(Sending, LongTextsGoOutInPartsWithAPauseAfterEach) {
  const std::tuple<int, std::vector<int>> cases[] = {{450, {450}}, {451, {450, 1}}, {1000, {450, 450, 100}}};
  for (const auto &[length, parts] : cases) {
    TEngineRig rig;
    rig.SetState(csReady);
    rig.FrontEnd.Editor = QString(length, u'x');
    rig.Engine.Sender().SendPublicMessage();
    ASSERT_EQ(rig.Channel.Sent.size(), parts.size()) << length;
    for (size_t i = 0; i < parts.size(); ++i) {
      EXPECT_EQ(GetTextLen(rig.Channel.Sent[i]), parts[i]);
      EXPECT_EQ(IsNextPart(rig.Channel.Sent[i]), i > 0);
    }
    EXPECT_EQ(rig.FrontEnd.CallsStartingWith(u"pause 120"_s).size(), parts.size() > 1 ? qsizetype(parts.size()) : 0);
  }
}

TEST_F(Sending, NothingGoesOutOfTurn) {
  Rig.FrontEnd.Editor = u"   "_s; // blanks only: kept, nothing sent
  Rig.Engine.Sender().SendPublicMessage();
  EXPECT_EQ(Rig.FrontEnd.Editor, u"   "_s);
  for (uint8_t state : {csConnecting, csStarting, csRegistering}) {
    Rig.SetState(state);
    Rig.FrontEnd.Editor = u"hello"_s;
    Rig.Engine.Sender().SendPublicMessage();
    Rig.FrontEnd.Editor = u"Anna: hello"_s;
    Rig.Engine.Sender().SendPrivateMessage();
    EXPECT_EQ(Rig.FrontEnd.Editor, u"Anna: hello"_s);
  }
  EXPECT_TRUE(Sent().empty());
  Rig.SetState(csInterrogating);
  Rig.Engine.Sender().SendPublicMessage();
  EXPECT_EQ(Sent().size(), 1u);
}

TEST_F(Sending, ARepeatWaitsAndTheSendActionWaitsWithIt) {
  Rig.FrontEnd.Editor = u"hi"_s;
  Rig.Engine.Sender().SendPublicMessage();
  Rig.FrontEnd.Editor = u"hi"_s;
  Rig.Engine.Sender().SendPublicMessage();
  EXPECT_EQ(Sent().size(), 1u);
  EXPECT_TRUE(Rig.FrontEnd.Editor.isEmpty());
  Rig.FrontEnd.Editor = u"hi"_s; // ignored while the repeat waits
  Rig.Engine.Sender().SendPublicMessage();
  EXPECT_EQ(Rig.FrontEnd.Editor, u"hi"_s);
  Rig.Engine.Sender().PublicFlood().RepeatTimerTimer();
  EXPECT_EQ(Sent().size(), 2u);
}

TEST_F(Sending, PrivateMessagesNeedAPresentAddressee) {
  const std::tuple<const char16_t *, bool> cases[] = {
      {u"no colon", true},
      {u"Nobody: hi", true},
      {u"anna: hi", true}, // letter case counts
      {u"http://example.invalid/", true},
      {u"Anna:   ", false}, // an empty body: nothing at all
  };
  for (const auto &[text, hint] : cases) {
    Rig.FrontEnd.Calls.clear();
    Rig.FrontEnd.Editor = QString::fromUtf16(text);
    Rig.Engine.Sender().SendPrivateMessage();
    EXPECT_EQ(Rig.FrontEnd.Calls, hint ? QStringList{u"hint You have to select recipient!"_s} : QStringList())
        << QString::fromUtf16(text).toStdString();
    EXPECT_EQ(Rig.FrontEnd.Editor, QString::fromUtf16(text));
  }
  EXPECT_TRUE(Sent().empty());
}

TEST_F(Sending, APrivateMessageIsShownAndLoggedBeforeItGoes) {
  QTemporaryDir dir;
  Rig.Log.SetLogFileName(dir.filePath(u"h.history"_s));
  Rig.Log.SetEnabled(true);
  Rig.FrontEnd.Editor = u"Anna: see you"_s;
  Rig.Engine.Sender().SendPrivateMessage();
  ASSERT_EQ(Sent().size(), 1u);
  EXPECT_EQ(GetMsgType(Sent()[0]), dtPrivateMsg);
  EXPECT_EQ(GetRecipient(Sent()[0]), QByteArray("Anna"));
  EXPECT_EQ(GetText(Sent()[0]), QByteArray("see you"));
  EXPECT_EQ(Rig.FrontEnd.Editor, u"Anna: "_s);
  EXPECT_EQ(Rig.FrontEnd.CallsStartingWith(u"message"_s),
            QStringList{u"message Private private own nick=Me to=Anna color=ff text=see you"_s});
  QFile file(Rig.Log.LogFileName());
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  EXPECT_TRUE(file.readAll().endsWith("<Me> (private) Anna: see you\r\n"));
}

TEST_F(Sending, EveryFailedPartWritesAnErrorLine) {
  Rig.Channel.FailSendWith = 101;
  Rig.FrontEnd.Editor = QString(1000, u'x');
  Rig.Engine.Sender().SendPublicMessage();
  EXPECT_EQ(Rig.FrontEnd.CallsStartingWith(u"error"_s), QStringList(3, u"error Conference Data send error. #101"_s));
}

TEST_F(Sending, ASendDuringThePauseWaitsForTheMessage) {
  // Events run between the parts; a second send must not mix into them.
  Rig.FrontEnd.OnPause = [&] {
    Rig.FrontEnd.Editor = u"other"_s;
    Rig.Engine.Sender().SendPublicMessage();
  };
  Rig.FrontEnd.Editor = QString(451, u'x');
  Rig.Engine.Sender().SendPublicMessage();
  ASSERT_EQ(Sent().size(), 2u);
  EXPECT_TRUE(IsNextPart(Sent()[1]));
  EXPECT_EQ(Rig.FrontEnd.Editor, u"other"_s);
}
