// SPDX-License-Identifier: GPL-3.0-or-later
#include "codepage.h"
#include "datagram.h"

#include "qtgtest.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

QByteArray Slice(const TChatDatagram &d, int offset, int size) {
  return QByteArray(reinterpret_cast<const char *>(d.Bytes.data() + offset), size);
}

bool AllZero(const TChatDatagram &d, int from, int to) {
  for (int i = from; i < to; ++i) {
    if (d.Bytes[static_cast<size_t>(i)] != 0)
      return false;
  }
  return true;
}

} // namespace

TEST(Datagram, RecordIs557BytesWithHeaderOf107) {
  static_assert(sizeof(TChatDatagram) == DatagramSize);
  TChatDatagram d;
  EXPECT_EQ(WireLength(d), HeaderSize);
}

TEST(Datagram, CommandHoldsTypeNickAndGenderOnly) {
  const TChatDatagram d = MakeCommand(dtEnter, QByteArrayView("Alice"), 1);
  EXPECT_EQ(WireLength(d), 107);
  EXPECT_EQ(d.Bytes[0], 4);
  EXPECT_EQ(Slice(d, 1, 6), QByteArray("\x05"
                                       "Alice"));
  EXPECT_EQ(d.Bytes[34], 1);
  EXPECT_TRUE(AllZero(d, 7, 34));
  EXPECT_TRUE(AllZero(d, 35, DatagramSize));
}

TEST(Datagram, RollCallRequestCarriesNoNick) {
  const TChatDatagram d = MakeCommand(dtQueryUpdate, QByteArrayView(), 0);
  EXPECT_EQ(d.Bytes[0], 8);
  EXPECT_TRUE(AllZero(d, 1, DatagramSize));
}

TEST(Datagram, LongNickIsCutTo32Bytes) {
  TCodePage cp(u"windows-1252"_s);
  const TChatDatagram d = MakeCommand(dtQueryUnique, QString(40, u'n'), 0, cp);
  EXPECT_EQ(d.Bytes[1], 32);
  EXPECT_EQ(GetNick(d), QByteArray(32, 'n'));
  EXPECT_EQ(d.Bytes[34], 0); // the gender byte right after the field is untouched
}

TEST(Datagram, MessageFieldsSitAtTheirOffsets) {
  const TMessageHeader header{"Bob", 2, 0x00FF8040, true, false, "Alice"};
  const TChatDatagram d = MakeMessage(dtPrivateMsg, header, QByteArrayView("hello", 5), false);
  EXPECT_EQ(d.Bytes[0], 1);
  EXPECT_EQ(GetNick(d), QByteArray("Bob"));
  EXPECT_EQ(d.Bytes[34], 2);
  EXPECT_EQ(Slice(d, 35, 4), QByteArray("\x40\x80\xff\x00", 4));
  EXPECT_EQ(GetColor(d), 0x00FF8040);
  EXPECT_EQ(Slice(d, 39, 2), QByteArray("\x01~"));
  EXPECT_EQ(d.Bytes[70], 1);
  EXPECT_EQ(d.Bytes[71], 0);
  EXPECT_EQ(Slice(d, 72, 6), QByteArray("\x05"
                                        "Alice"));
  EXPECT_EQ(Slice(d, 105, 2), QByteArray("\x05\x00", 2));
  EXPECT_EQ(GetText(d), QByteArray("hello"));
  EXPECT_EQ(WireLength(d), 112);
  EXPECT_TRUE(AllZero(d, 112, DatagramSize));

  const TChatDatagram next = MakeMessage(dtPublicMsg, header, QByteArrayView("0123456789"), true);
  EXPECT_EQ(Slice(next, 39, 3), QByteArray("\x02MP"));
  EXPECT_TRUE(IsNextPart(next));
  EXPECT_TRUE(GetRecipient(next).isEmpty()); // only private messages name a recipient
  EXPECT_EQ(WireLength(next), 117);
}

TEST(Datagram, TextStopsAt450Bytes) {
  TChatDatagram d;
  PutText(QByteArray(450, 'x'), d);
  EXPECT_EQ(WireLength(d), 557);
  PutText(QByteArray(451, 'y'), d);
  EXPECT_EQ(GetTextLen(d), 450);
  EXPECT_EQ(GetText(d), QByteArray(450, 'y'));
}

TEST(Datagram, TextKeepsEmbeddedZeros) {
  TChatDatagram d;
  PutText(QByteArray("a\0b", 3), d);
  EXPECT_EQ(GetText(d), QByteArray("a\0b", 3));
}

TEST(Datagram, MarksCompareByteForByte) {
  struct Case {
    QByteArray field; // length byte and characters
    bool nextPart;
  };
  const Case partMarks[] = {
      {QByteArray("\x02MP"), true},  {QByteArray("\x03MP\0", 4), false}, {QByteArray("\x01M"), false},
      {QByteArray("\x02mp"), false}, {QByteArray("\x01~"), false},
  };
  for (const Case &c : partMarks) {
    TChatDatagram d;
    std::copy(c.field.begin(), c.field.end(), d.Bytes.begin() + DatagramField::PartMark);
    EXPECT_EQ(IsNextPart(d), c.nextPart) << c.field.toHex().constData();
  }

  TChatDatagram hidden;
  SetRecipient(hidden, HiddenMark);
  EXPECT_EQ(hidden.Bytes[72], 18);
  EXPECT_TRUE(IsHiddenMark(hidden));
  SetRecipient(hidden, "@@@@@@@@@iamhidden");
  EXPECT_FALSE(IsHiddenMark(hidden));
}

TEST(Datagram, OverlongLengthBytesStayInsideTheirField) {
  TChatDatagram d;
  d.Bytes[DatagramField::Nick] = 200;
  d.Bytes[DatagramField::Recipient] = 255;
  d.Bytes[DatagramField::PartMark] = 99;
  EXPECT_EQ(GetNick(d).size(), 32);
  EXPECT_EQ(GetRecipient(d).size(), 32);
  EXPECT_EQ(GetPartMark(d).size(), 30);
}

TEST(Datagram, TextLenIsCutToWhatArrived) {
  struct Case {
    int textLen;
    int received;
    int expected;
  };
  const Case cases[] = {
      {10, 117, 10},    // all there
      {10, 112, 5},     // claims more than arrived
      {600, 557, 450},  // above the largest text
      {65535, 200, 93}, // both
      {5, 1, 0},        // only the type byte arrived
      {0, 107, 0},
  };
  for (const Case &c : cases) {
    TChatDatagram d;
    d.Bytes[DatagramField::TextLen] = static_cast<uint8_t>(c.textLen & 0xFF);
    d.Bytes[DatagramField::TextLen + 1] = static_cast<uint8_t>(c.textLen >> 8);
    ClampTextToReceived(d, c.received);
    EXPECT_EQ(GetText(d).size(), c.expected) << c.textLen << " " << c.received;
    EXPECT_LE(WireLength(d), DatagramSize);
  }
}

TEST(Datagram, AnyTextLenNeverReadsPastTheRecord) {
  TChatDatagram d;
  d.Bytes[DatagramField::TextLen] = 0xFF;
  d.Bytes[DatagramField::TextLen + 1] = 0xFF;
  EXPECT_EQ(GetText(d).size(), 450);
  EXPECT_EQ(WireLength(d), 557);
}
