// SPDX-License-Identifier: GPL-3.0-or-later
// The chat session on a real socket on 127.0.0.1, with a fake front end:
// what a program gets when it starts and ends a session.
#include "chatsession.h"
#include "defaultstrings.h"
#include "fakes.h"
#include "loopback.h"
#include "stringids.h"

#include "qtgtest.h"

#include <QEventLoop>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>
#include <poll.h>

using namespace Qt::StringLiterals;

namespace {

class Session : public ::testing::Test {
protected:
  QTemporaryDir Folder;
  QString History = Folder.filePath(u"chat.history"_s);
  uint16_t WirePort = FreeWirePort();
  TConfig Config{ChatConfigProfile(u"windows-1252"_s)};
  TLangControl Lang{u"/nonexistent-quillo/"_s};
  TFakeFrontEnd FrontEnd;
  std::unique_ptr<TChatSession> Chat;
  int Listener = -1; // a socket of the test on the session's port
  size_t ReceiveQueue = TReceiveNotifier::DefaultQueueLimit;

  void SetUp() override {
    Config.SetStr(ChatCfg::user_name, u"Me"_s);
    Config.SetStr(ChatCfg::broadcast_ip, u" 127.0.0.1 "_s);
    Config.SetInt(ChatCfg::udp_port, RunPortFor(WirePort));
    Config.SetStr(ChatCfg::history_file_name, History);
    Config.SetBool(ChatCfg::history_enabled, true);
    Chat = std::make_unique<TChatSession>(Config, Lang, nullptr, ReceiveQueue);
    Chat->Attach(FrontEnd);
    Chat->ApplyNetworkAndHistory();
  }
  // Waits (at most 10 s) for the session to reach `state`.
  bool WaitForState(TChatState state) {
    QSignalSpy changes(Chat.get(), &TChatSession::StateChanged);
    for (int i = 0; i < 10 && Chat->State() != state; ++i)
      changes.wait(1000);
    return Chat->State() == state;
  }
  // Waits (at most 10 s) for a line after which `done` holds.
  bool WaitForLines(const std::function<bool()> &done) {
    QEventLoop loop;
    QTimer::singleShot(10000, &loop, &QEventLoop::quit);
    FrontEnd.Wrote = [&] {
      if (done())
        loop.quit();
    };
    if (!done())
      loop.exec();
    FrontEnd.Wrote = nullptr;
    return done();
  }
  QByteArray HistoryText() {
    QFile file(History);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
  }
};

} // namespace

TEST_F(Session, StartsRegistersWritesItsLinesAndLeaves) {
  ASSERT_TRUE(Chat->Start(TChatSession::TRegistration::WithNick));
  EXPECT_TRUE(Chat->Transport().IsOpen());
  EXPECT_EQ(Chat->State(), TChatState::Registering);
  const QStringList system = FrontEnd.CallsStartingWith(u"system"_s);
  ASSERT_EQ(system.size(), 2);
  EXPECT_TRUE(system[0].startsWith(u"system Conference"_s) && system[0].endsWith(DefaultText(103)))
      << system[0].toStdString();
  EXPECT_TRUE(system[1].startsWith(u"system Private"_s) && system[1].endsWith(DefaultText(104)))
      << system[1].toStdString();
  EXPECT_TRUE(HistoryText().contains(DefaultText(105).toLatin1()));

  ASSERT_TRUE(QSignalSpy(Chat.get(), &TChatSession::NickRegistered).wait(5000)); // no objection came
  Chat->Leave();
  EXPECT_FALSE(Chat->Transport().IsOpen());
  EXPECT_TRUE(Chat->HasLeft());
  EXPECT_EQ(HistoryText().count(DefaultText(113).toLatin1()), 1);
  Chat->Leave(); // once only
  EXPECT_EQ(HistoryText().count(DefaultText(113).toLatin1()), 1);
}

TEST_F(Session, SaysGoodbyeOnlyWhenAsked) {
  for (bool goodbye : {true, false}) {
    SetUp();
    ASSERT_TRUE(Chat->Start(TChatSession::TRegistration::WithNick));
    // A second handle keeps the socket, and what it hears, after the
    // session closes its own (its reader stops before the goodbye).
    const int copy = ::dup(Chat->Transport().SocketHandle());
    Chat->Leave(goodbye);
    EXPECT_FALSE(Chat->Transport().IsOpen());
    // What is left unread there: the query (unless the reader took it),
    // and the goodbye.
    bool heard = false;
    TChatDatagram d;
    for (pollfd p{copy, POLLIN, 0}; ::poll(&p, 1, 200) == 1;) {
      if (::recv(copy, d.Bytes.data(), d.Bytes.size(), MSG_DONTWAIT) <= 0)
        break;
      heard = heard || GetMsgType(d) == dtLeave;
    }
    ::close(copy);
    EXPECT_EQ(heard, goodbye);
    EXPECT_EQ(FrontEnd.CallsStartingWith(u"error"_s), QStringList());
  }
}

TEST_F(Session, APortInUseLeavesTheSessionWaitingWithTheReason) {
  const TUnsharedPort holder(WirePort); // another program's, not a copy of the chat
  ASSERT_TRUE(holder.IsHeld());
  EXPECT_FALSE(Chat->Start(TChatSession::TRegistration::Ask));
  EXPECT_EQ(FrontEnd.CallsStartingWith(u"error"_s),
            QStringList{u"error Conference %1 #%2"_s.arg(DefaultText(108)).arg(EADDRINUSE)});
  EXPECT_EQ(Chat->State(), TChatState::Connecting);
  EXPECT_TRUE(FrontEnd.CallsStartingWith(u"registration"_s).isEmpty()); // nothing to register with
  Chat->Leave();
  EXPECT_EQ(HistoryText(), QByteArray()); // no session began, none ends
}

// Several destinations: one that refuses while another takes the datagrams
// gets one error line with its address, not one per datagram.
TEST_F(Session, ADestinationThatFailsIsToldOnce) {
  Config.SetStr(ChatCfg::broadcast_ip, u"127.0.0.1, 10.99.0.1"_s); // the second is on no network here
  Chat->ApplyNetworkAndHistory();
  ASSERT_TRUE(Chat->Start(TChatSession::TRegistration::WithNick));               // the registration query
  ASSERT_TRUE(QSignalSpy(Chat.get(), &TChatSession::NickRegistered).wait(5000)); // the entering
  Chat->Leave();                                                                 // the goodbye
  EXPECT_EQ(FrontEnd.CallsStartingWith(u"error"_s),
            QStringList{u"error Conference Data send error to 10.99.0.1. #%1"_s.arg(ENETUNREACH)});
}

// More than the queue holds, at once: the loss is told as the chat's own
// failing, with no system error number beside it.
TEST_F(Session, ALossNamesNoSystemError) {
  ReceiveQueue = 4;
  SetUp();
  ASSERT_TRUE(Chat->Start(TChatSession::TRegistration::WithNick));
  for (int i = 0; i < 40; ++i) // the main thread takes none meanwhile
    ASSERT_TRUE(SendRaw(WirePort, MakeCommand(dtUpdateReply, "Peer" + QByteArray::number(i), 0)));
  ASSERT_TRUE(WaitForLines([this] { return !FrontEnd.CallsStartingWith(u"error"_s).isEmpty(); }));
  const QStringList errors = FrontEnd.CallsStartingWith(u"error"_s);
  ASSERT_EQ(errors.size(), 1);
  EXPECT_TRUE(errors[0].endsWith(u"messages were lost: the chat could not keep up with the network #0"_s))
      << errors[0].toStdString();
}

// What reached the program just before the session ends is shown and kept
// before the end is written, not dropped with the queue.
TEST_F(Session, WhatCameJustBeforeTheEndIsKept) {
  ASSERT_TRUE(Chat->Start(TChatSession::TRegistration::WithNick));
  ASSERT_TRUE(WaitForState(TChatState::Ready));
  ASSERT_TRUE(SendRaw(WirePort, MakeCommand(dtEnter, "Anna", 1)));
  ASSERT_TRUE(WaitForLines([this] { return Chat->Contacts().FindContact("Anna") != nullptr; }));
  for (const char *text : {"one", "two", "last words"})
    ASSERT_TRUE(SendRaw(WirePort, MakeMessage(dtPublicMsg, {"Anna", 1, 0, false, false, {}}, text, false)));
  Chat->Leave(); // at once: the event loop never runs in between
  const QByteArray history = HistoryText();
  EXPECT_TRUE(history.contains("<Anna> last words")) << history.constData();
  EXPECT_LT(history.indexOf("<Anna> last words"), history.indexOf("Session finished"));
}

// A private message in the history carries the private mark, and the own
// one its recipient too; a public one neither.
TEST_F(Session, PrivateLinesAreMarkedInTheHistory) {
  ASSERT_TRUE(Chat->Start(TChatSession::TRegistration::WithNick));
  ASSERT_TRUE(WaitForState(TChatState::Ready));
  ASSERT_TRUE(SendRaw(WirePort, MakeCommand(dtEnter, "Anna", 1)));
  ASSERT_TRUE(WaitForLines([this] { return Chat->Contacts().FindContact("Anna") != nullptr; }));
  ASSERT_TRUE(SendRaw(WirePort, MakeMessage(dtPrivateMsg, {"Anna", 1, 0, false, false, "Me"}, "psst", false)));
  ASSERT_TRUE(SendRaw(WirePort, MakeMessage(dtPublicMsg, {"Anna", 1, 0, false, false, {}}, "hello all", false)));
  ASSERT_TRUE(WaitForLines([this] { return FrontEnd.CallsStartingWith(u"message Conference"_s).size() == 1; }));
  EXPECT_EQ(Chat->SendPrivate(u"Anna"_s, u"back to you"_s, {}), TSendOutcome::Sent);
  Chat->Leave();
  const QByteArray history = HistoryText();
  const QByteArray mark = DefaultText(Str::PrivateMark).toLatin1();
  EXPECT_TRUE(history.contains("<Anna> " + mark + " psst")) << history.constData();
  EXPECT_TRUE(history.contains("<Me> " + mark + " Anna: back to you")) << history.constData();
  EXPECT_TRUE(history.contains("<Anna> hello all")) << history.constData();
}
