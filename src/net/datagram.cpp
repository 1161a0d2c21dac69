// SPDX-License-Identifier: GPL-3.0-or-later
#include "datagram.h"

#include "codepage.h"

#include <algorithm>
#include <cstring>

namespace {

void PutShortString(TChatDatagram &d, int offset, int capacity, QByteArrayView s) {
  const auto n = static_cast<uint8_t>(std::min<qsizetype>(s.size(), capacity));
  std::fill_n(d.Bytes.begin() + offset, capacity + 1, uint8_t{0});
  d.Bytes[static_cast<size_t>(offset)] = n;
  if (n > 0)
    std::memcpy(d.Bytes.data() + offset + 1, s.data(), n);
}

QByteArray GetShortString(const TChatDatagram &d, int offset, int capacity) {
  // A length byte above the capacity reads only the field itself.
  const int n = std::min<int>(d.Bytes[static_cast<size_t>(offset)], capacity);
  return QByteArray(reinterpret_cast<const char *>(d.Bytes.data() + offset + 1), n);
}

bool ShortStringEquals(const TChatDatagram &d, int offset, QByteArrayView s) {
  const uint8_t n = d.Bytes[static_cast<size_t>(offset)];
  return n == s.size() && (n == 0 || std::memcmp(d.Bytes.data() + offset + 1, s.data(), n) == 0);
}

} // namespace

void ClearDatagram(TChatDatagram &datagram) { datagram.Bytes.fill(0); }

TChatDatagram MakeCommand(uint8_t type, QByteArrayView nick, uint8_t gender) {
  TChatDatagram d;
  SetMsgType(d, type);
  SetNick(d, nick);
  SetGender(d, gender);
  return d;
}

TChatDatagram MakeCommand(uint8_t type, const QString &nick, uint8_t gender, const TCodePage &codePage) {
  return MakeCommand(type, codePage.EncodeAtMost(nick, MaxNickLen), gender);
}

TChatDatagram MakeMessage(uint8_t type, const TMessageHeader &header, QByteArrayView textPart, bool isNextPart) {
  TChatDatagram d;
  SetMsgType(d, type);
  SetNick(d, header.Nick);
  SetGender(d, header.Gender);
  SetColor(d, header.Color);
  SetIsBold(d, header.IsBold);
  SetIsItalic(d, header.IsItalic);
  if (type == dtPrivateMsg)
    SetRecipient(d, header.Recipient);
  PutText(textPart, d);
  SetPartMark(d, isNextPart ? NextPartMark : FirstPartMark);
  return d;
}

void PutText(QByteArrayView text, TChatDatagram &datagram) {
  const auto n = static_cast<uint16_t>(std::min<qsizetype>(text.size(), MaxTextBytes));
  datagram.Bytes[DatagramField::TextLen] = static_cast<uint8_t>(n & 0xFF);
  datagram.Bytes[DatagramField::TextLen + 1] = static_cast<uint8_t>(n >> 8);
  if (n > 0)
    std::memcpy(datagram.Bytes.data() + DatagramField::Text, text.data(), n);
}

uint16_t GetTextLen(const TChatDatagram &datagram) {
  return static_cast<uint16_t>(datagram.Bytes[DatagramField::TextLen] |
                               (datagram.Bytes[DatagramField::TextLen + 1] << 8));
}

QByteArray GetText(const TChatDatagram &datagram) {
  const int n = std::min<int>(GetTextLen(datagram), MaxTextBytes);
  return QByteArray(reinterpret_cast<const char *>(datagram.Bytes.data() + DatagramField::Text), n);
}

int WireLength(const TChatDatagram &datagram) { return HeaderSize + std::min<int>(GetTextLen(datagram), MaxTextBytes); }

QByteArray GetNick(const TChatDatagram &datagram) { return GetShortString(datagram, DatagramField::Nick, MaxNickLen); }

QByteArray GetRecipient(const TChatDatagram &datagram) {
  return GetShortString(datagram, DatagramField::Recipient, MaxNickLen);
}

QByteArray GetPartMark(const TChatDatagram &datagram) {
  return GetShortString(datagram, DatagramField::PartMark, MaxPartMarkLen);
}

bool IsNextPart(const TChatDatagram &datagram) {
  return ShortStringEquals(datagram, DatagramField::PartMark, NextPartMark);
}

bool IsHiddenMark(const TChatDatagram &datagram) {
  return ShortStringEquals(datagram, DatagramField::Recipient, HiddenMark);
}

uint8_t GetMsgType(const TChatDatagram &datagram) { return datagram.Bytes[DatagramField::MsgType]; }
uint8_t GetGender(const TChatDatagram &datagram) { return datagram.Bytes[DatagramField::Gender]; }

int32_t GetColor(const TChatDatagram &datagram) {
  uint32_t v = 0;
  for (int i = 0; i < 4; ++i)
    v |= static_cast<uint32_t>(datagram.Bytes[static_cast<size_t>(DatagramField::Color + i)]) << (8 * i);
  return static_cast<int32_t>(v);
}

bool GetIsBold(const TChatDatagram &datagram) { return datagram.Bytes[DatagramField::IsBold] != 0; }
bool GetIsItalic(const TChatDatagram &datagram) { return datagram.Bytes[DatagramField::IsItalic] != 0; }

void SetMsgType(TChatDatagram &datagram, uint8_t type) { datagram.Bytes[DatagramField::MsgType] = type; }

void SetNick(TChatDatagram &datagram, QByteArrayView nick) {
  PutShortString(datagram, DatagramField::Nick, MaxNickLen, nick);
}

void SetRecipient(TChatDatagram &datagram, QByteArrayView recipient) {
  PutShortString(datagram, DatagramField::Recipient, MaxNickLen, recipient);
}

void SetPartMark(TChatDatagram &datagram, QByteArrayView mark) {
  PutShortString(datagram, DatagramField::PartMark, MaxPartMarkLen, mark);
}

void SetGender(TChatDatagram &datagram, uint8_t gender) { datagram.Bytes[DatagramField::Gender] = gender; }

void SetColor(TChatDatagram &datagram, int32_t color) {
  const auto v = static_cast<uint32_t>(color);
  for (int i = 0; i < 4; ++i)
    datagram.Bytes[static_cast<size_t>(DatagramField::Color + i)] = static_cast<uint8_t>((v >> (8 * i)) & 0xFF);
}

void SetIsBold(TChatDatagram &datagram, bool bold) { datagram.Bytes[DatagramField::IsBold] = bold ? 1 : 0; }
void SetIsItalic(TChatDatagram &datagram, bool italic) { datagram.Bytes[DatagramField::IsItalic] = italic ? 1 : 0; }

void ClampTextToReceived(TChatDatagram &datagram, int receivedBytes) {
  const int arrived = std::clamp(receivedBytes - HeaderSize, 0, MaxTextBytes);
  if (GetTextLen(datagram) > arrived) {
    datagram.Bytes[DatagramField::TextLen] = static_cast<uint8_t>(arrived & 0xFF);
    datagram.Bytes[DatagramField::TextLen + 1] = static_cast<uint8_t>(arrived >> 8);
  }
}
