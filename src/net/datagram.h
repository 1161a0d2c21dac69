// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QByteArrayView>

#include <array>
#include <cstdint>

class TCodePage;

inline constexpr int DatagramSize = 557;
inline constexpr int HeaderSize = 107;
inline constexpr int MaxTextBytes = 450;
inline constexpr int MaxNickLen = 32;
inline constexpr int MaxPartMarkLen = 30;
inline constexpr char FirstPartMark[] = "~";
inline constexpr char NextPartMark[] = "MP";
inline constexpr char HiddenMark[] = "@@@@@@@@@IAmHidden";

enum TDatagramType : uint8_t {
  dtPublicMsg = 0,
  dtPrivateMsg = 1,
  dtQueryUnique = 2,
  dtNickUsed = 3,
  dtEnter = 4,
  dtLeave = 5,
  dtHidden = 6,
  dtVisible = 7,
  dtQueryUpdate = 8,
  dtUpdateReply = 9,
};
inline constexpr uint8_t LastDatagramType = dtUpdateReply;

// Field offsets of the record; multi-byte integers are little-endian and
// short strings are a length byte followed by the characters.
namespace DatagramField {
inline constexpr int MsgType = 0;
inline constexpr int Nick = 1;
inline constexpr int Gender = 34;
inline constexpr int Color = 35;
inline constexpr int PartMark = 39;
inline constexpr int IsBold = 70;
inline constexpr int IsItalic = 71;
inline constexpr int Recipient = 72;
inline constexpr int TextLen = 105;
inline constexpr int Text = 107;
} // namespace DatagramField

// The chat record exactly as it travels: the first 107 + TextLen bytes go
// on the wire. Nick, recipient and text hold 8-bit code page characters.
struct TChatDatagram {
  std::array<uint8_t, DatagramSize> Bytes{};
};

void ClearDatagram(TChatDatagram &datagram);
TChatDatagram MakeCommand(uint8_t type, QByteArrayView nick, uint8_t gender);
TChatDatagram MakeCommand(uint8_t type, const QString &nick, uint8_t gender, const TCodePage &codePage);

// What a message datagram carries besides its text.
struct TMessageHeader {
  QByteArray Nick;
  uint8_t Gender = 0;
  int32_t Color = 0;
  bool IsBold = false;
  bool IsItalic = false;
  QByteArray Recipient; // private messages only
};

// A filled message datagram (type 0 or 1) holding one part of a message.
TChatDatagram MakeMessage(uint8_t type, const TMessageHeader &header, QByteArrayView textPart, bool isNextPart);

void PutText(QByteArrayView text, TChatDatagram &datagram);
QByteArray GetText(const TChatDatagram &datagram);
int WireLength(const TChatDatagram &datagram);
QByteArray GetNick(const TChatDatagram &datagram);
QByteArray GetRecipient(const TChatDatagram &datagram);
QByteArray GetPartMark(const TChatDatagram &datagram);
bool IsNextPart(const TChatDatagram &datagram);
bool IsHiddenMark(const TChatDatagram &datagram);

uint8_t GetMsgType(const TChatDatagram &datagram);
uint8_t GetGender(const TChatDatagram &datagram);
int32_t GetColor(const TChatDatagram &datagram);
bool GetIsBold(const TChatDatagram &datagram);
bool GetIsItalic(const TChatDatagram &datagram);
uint16_t GetTextLen(const TChatDatagram &datagram);

void SetMsgType(TChatDatagram &datagram, uint8_t type);
void SetNick(TChatDatagram &datagram, QByteArrayView nick);           // cut to 32 bytes
void SetRecipient(TChatDatagram &datagram, QByteArrayView recipient); // cut to 32 bytes
void SetPartMark(TChatDatagram &datagram, QByteArrayView mark);       // cut to 30 bytes
void SetGender(TChatDatagram &datagram, uint8_t gender);
void SetColor(TChatDatagram &datagram, int32_t color);
void SetIsBold(TChatDatagram &datagram, bool bold);
void SetIsItalic(TChatDatagram &datagram, bool italic);

// After a receive of `receivedBytes`: a TextLen that claims more text than
// arrived (or more than 450 bytes) is cut to the text that did arrive.
void ClampTextToReceived(TChatDatagram &datagram, int receivedBytes);
