// SPDX-License-Identifier: GPL-3.0-or-later
#include "fakes.h"

#include "qtgtest.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

std::vector<uint8_t> Types(std::initializer_list<uint8_t> types) { return types; }

// Delivers everything the engine sent back to itself, as a broadcast does.
void Echo(TEngineRig &rig) {
  std::vector<TChatDatagram> sent;
  sent.swap(rig.Channel.Sent);
  for (const TChatDatagram &d : sent)
    rig.Receive(d);
}

} // namespace

TEST(Presence, AnUndisputedStartEndsReadyWithTheOwnNick) {
  TEngineRig rig;
  rig.SetState(TChatState::Connecting);
  rig.Engine.Presence().StartRegistration();
  EXPECT_EQ(rig.FrontEnd.State, u"Registering..."_s);
  EXPECT_EQ(rig.Channel.SentTypes(), Types({dtQueryUnique}));
  EXPECT_TRUE(rig.Engine.Presence().QueryUniquePending());
  Echo(rig); // the own query is ignored while registering
  EXPECT_TRUE(rig.Channel.Sent.empty());

  rig.Engine.Presence().EndObjectionPeriod();
  EXPECT_EQ(rig.Channel.SentTypes(), Types({dtEnter, dtQueryUpdate}));
  EXPECT_TRUE(rig.Engine.Presence().Entered());
  EXPECT_EQ(rig.FrontEnd.State, u"Interrogating..."_s);
  Echo(rig); // the own entering, then the roll call, which the copy answers too
  Echo(rig); // ... and that answer
  rig.Engine.Presence().EndRollCall();
  EXPECT_EQ(rig.FrontEnd.State, u"Ready"_s);
  ASSERT_EQ(rig.Contacts.Count(), 1);
  EXPECT_EQ(rig.Contacts.Items(0).Nick, QByteArray("Me"));
}

TEST(Presence, ARollCallKeepsIgnoreMarksAndDropsTheSilent) {
  TEngineRig rig;
  rig.SetState(TChatState::Ready);
  rig.Contacts.AddContact("Anna", 1);
  rig.Contacts.AddContact("Gone", 0);
  rig.Contacts.SetIgnored("Anna", true);
  rig.Engine.Presence().UpdateClients();
  EXPECT_EQ(rig.Contacts.Count(), 0);
  EXPECT_EQ(rig.Channel.SentTypes(), Types({dtQueryUpdate}));
  rig.Engine.Presence().UpdateClients(); // while interrogating: nothing
  EXPECT_EQ(rig.Channel.Sent.size(), 1u);

  TChatDatagram hidden = MakeCommand(dtUpdateReply, QByteArrayView("Anna"), 1);
  SetRecipient(hidden, HiddenMark);
  rig.Receive(hidden);
  rig.Receive(MakeCommand(dtUpdateReply, QByteArrayView("Anna"), 0)); // present already
  rig.Receive(MakeCommand(dtUpdateReply, QByteArrayView("New"), 2));
  rig.Engine.Presence().EndRollCall();
  ASSERT_EQ(rig.Contacts.Count(), 2);
  EXPECT_TRUE(rig.Contacts.FindContact("Anna")->Ignored);
  EXPECT_TRUE(rig.Contacts.FindContact("Anna")->Hidden);
  EXPECT_EQ(rig.Contacts.FindContact("Anna")->Gender, 1);
  EXPECT_FALSE(rig.Contacts.FindContact("New")->Ignored);
  EXPECT_EQ(rig.Contacts.FindContact("Gone"), nullptr);
}

TEST(Presence, ANickClashAsksForAnotherNick) {
  TEngineRig rig;
  rig.SetState(TChatState::Connecting);
  rig.FrontEnd.OnRegistrationDialog = [&](bool) { rig.Config.SetStr(ChatCfg::user_name, u"Me2"_s); };
  rig.Engine.Presence().StartRegistration();
  rig.Channel.Sent.clear();
  rig.Receive(MakeCommand(dtNickUsed, QByteArrayView("ME"), 0));
  EXPECT_EQ(rig.FrontEnd.Calls,
            (QStringList{u"warning This nick is already used. Enter another nick."_s, u"registration dialog again"_s}));
  ASSERT_EQ(rig.Channel.SentTypes(), Types({dtQueryUnique})); // not entered: no leaving datagram
  EXPECT_EQ(GetNick(rig.Channel.Sent[0]), QByteArray("Me2"));
  EXPECT_EQ(rig.Engine.Presence().ChatState(), TChatState::Registering);
}

TEST(Presence, TwoCopiesRegisteringTogetherDoNotObject) {
  TEngineRig rig;
  rig.SetState(TChatState::Connecting);
  rig.Engine.Presence().StartRegistration();
  rig.Channel.Sent.clear();
  rig.Receive(MakeCommand(dtQueryUnique, QByteArrayView("Me"), 0));
  EXPECT_TRUE(rig.Channel.Sent.empty());
}

TEST(Presence, ChangeOfUserSendsOnlyWhatChanged) {
  struct Case {
    const char *what;
    QString nick;
    int gender;
    std::vector<uint8_t> sent;
    uint8_t leavingGender;
  };
  const Case cases[] = {
      {"nothing changed", u"Me"_s, 0, {}, 0},
      {"gender only", u"Me"_s, 1, {dtLeave, dtQueryUnique}, 0},
      {"nick", u"New"_s, 0, {dtLeave, dtQueryUnique}, 0},
  };
  for (const Case &c : cases) {
    TEngineRig rig;
    rig.SetState(TChatState::Connecting);
    rig.Engine.Presence().StartRegistration();
    rig.Engine.Presence().EndObjectionPeriod();
    rig.Engine.Presence().EndRollCall();
    rig.Channel.Sent.clear();
    rig.FrontEnd.OnRegistrationDialog = [&](bool) {
      rig.Config.SetStr(ChatCfg::user_name, c.nick);
      rig.Config.SetInt(ChatCfg::user_gender, c.gender);
    };
    rig.Engine.Presence().ChangeUser();
    EXPECT_EQ(rig.Channel.SentTypes(), c.sent) << c.what;
    if (!c.sent.empty()) {
      EXPECT_EQ(GetNick(rig.Channel.Sent[0]), QByteArray("Me")) << c.what;
      EXPECT_EQ(GetGender(rig.Channel.Sent[0]), c.leavingGender) << c.what;
      EXPECT_EQ(GetGender(rig.Channel.Sent[1]), c.gender) << c.what;
      EXPECT_FALSE(rig.Engine.Presence().Entered());
    }
  }
}

TEST(Presence, ChangeOfUserRegistersAgainWhenNotEntered) {
  TEngineRig rig;
  rig.SetState(TChatState::Connecting);
  rig.Engine.Presence().ChangeUser(); // the first time: dialog, then registration
  EXPECT_EQ(rig.FrontEnd.Calls, QStringList{u"registration dialog"_s});
  EXPECT_EQ(rig.Channel.SentTypes(), Types({dtQueryUnique}));
  // A roll call during the objection period: Ready without having entered.
  rig.Engine.Presence().UpdateClients();
  rig.Engine.Presence().EndObjectionPeriod();
  rig.Engine.Presence().EndRollCall();
  EXPECT_FALSE(rig.Engine.Presence().Entered());
  rig.Channel.Sent.clear();
  rig.Engine.Presence().ChangeUser(); // nothing changed, but not entered
  EXPECT_EQ(rig.Channel.SentTypes(), Types({dtQueryUnique}));
}

TEST(Presence, ChangeOfUserOnlyWhenReadyOrConnecting) {
  for (TChatState state : {TChatState::Starting, TChatState::Registering, TChatState::Interrogating}) {
    TEngineRig rig;
    rig.SetState(state);
    rig.Engine.Presence().ChangeUser();
    EXPECT_TRUE(rig.FrontEnd.Calls.isEmpty());
    EXPECT_TRUE(rig.Channel.Sent.empty());
  }
}

TEST(Presence, LeavingAnnouncesTheCurrentNick) {
  TEngineRig rig;
  rig.SetState(TChatState::Registering);
  rig.Config.SetInt(ChatCfg::user_gender, 2);
  rig.Engine.Presence().SendLeave();
  ASSERT_EQ(rig.Channel.SentTypes(), Types({dtLeave}));
  EXPECT_EQ(GetNick(rig.Channel.Sent[0]), QByteArray("Me"));
  EXPECT_EQ(GetGender(rig.Channel.Sent[0]), 2);
  EXPECT_EQ(WireLength(rig.Channel.Sent[0]), 107);
}

TEST(Presence, FailedSendsAreReportedAndTheStateMachineGoesOn) {
  TEngineRig rig;
  rig.Channel.FailSendWith = 101;
  rig.SetState(TChatState::Connecting);
  rig.Engine.Presence().StartRegistration();
  rig.Engine.Presence().EndObjectionPeriod();
  rig.Engine.Presence().EndRollCall();
  EXPECT_EQ(rig.FrontEnd.State, u"Ready"_s);
  EXPECT_EQ(rig.FrontEnd.CallsStartingWith(u"error"_s).size(), 3); // query, entering, roll call
}

TEST(Presence, AFrontEndThatGivesUpStopsTheRegistration) {
  TEngineRig rig;
  rig.SetState(TChatState::Connecting);
  rig.Engine.Presence().StartRegistration();
  rig.Channel.Sent.clear();
  rig.FrontEnd.GiveUpRegistering = true;
  rig.Receive(MakeCommand(dtNickUsed, QByteArrayView("Me"), 0));
  EXPECT_TRUE(rig.Channel.Sent.empty());
  EXPECT_EQ(rig.Engine.Presence().ChatState(), TChatState::Connecting);
}

TEST(Presence, TheRegistrationWaitsForTheAnswerWhileTheChatGoesOn) {
  TEngineRig rig;
  rig.SetState(TChatState::Connecting);
  bool asked = false;
  QObject::disconnect(&rig.Engine.Presence(), &TPresence::RegistrationRequested, nullptr, nullptr);
  QObject::connect(&rig.Engine.Presence(), &TPresence::RegistrationRequested, &rig.Engine.Presence(),
                   [&](bool, const QString &) { asked = true; });
  rig.Engine.Presence().ChangeUser();
  EXPECT_TRUE(asked);
  EXPECT_TRUE(rig.Engine.Presence().AwaitingAnswer());
  EXPECT_TRUE(rig.Channel.Sent.empty());
  rig.Receive(PublicFrom("Anna", "meanwhile")); // received and shown while the question is open
  EXPECT_EQ(rig.FrontEnd.CallsStartingWith(u"message"_s).size(), 1);
  rig.Engine.Presence().ChangeUser(); // asked once only
  rig.Engine.Presence().AnswerRegistration(u"Neo"_s, 2);
  EXPECT_EQ(rig.Config.GetStr(ChatCfg::user_name), u"Neo"_s);
  ASSERT_EQ(rig.Channel.SentTypes(), Types({dtQueryUnique}));
  EXPECT_EQ(GetNick(rig.Channel.Sent[0]), QByteArray("Neo"));
  EXPECT_EQ(GetGender(rig.Channel.Sent[0]), 2);
  rig.Engine.Presence().AnswerRegistration(u"Twice"_s, 0); // no question open: nothing
  EXPECT_EQ(rig.Channel.Sent.size(), 1u);
}

TEST(Presence, AnAnswerDuringARollCallWaitsForItsEnd) {
  TEngineRig rig;
  rig.SetState(TChatState::Connecting);
  rig.Engine.Presence().StartRegistration();
  rig.Engine.Presence().EndObjectionPeriod();
  rig.Engine.Presence().EndRollCall();
  QObject::disconnect(&rig.Engine.Presence(), &TPresence::RegistrationRequested, nullptr, nullptr);
  rig.Engine.Presence().ChangeUser(); // the question stays open
  rig.Engine.Presence().UpdateClients();
  rig.Channel.Sent.clear();
  rig.Engine.Presence().AnswerRegistration(u"Neo"_s, 0);
  EXPECT_TRUE(rig.Channel.Sent.empty()); // the roll call goes on
  rig.Engine.Presence().EndRollCall();
  EXPECT_EQ(rig.Channel.SentTypes(), Types({dtLeave, dtQueryUnique}));
  EXPECT_EQ(rig.Engine.Presence().ChatState(), TChatState::Registering);
}
