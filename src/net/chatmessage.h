// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "datagram.h"

#include <QByteArray>
#include <QString>

#include <cstdint>

class TCodePage;

// A received datagram, read once: the nick's bytes for identity (contacts
// are known by them, as the peers send them), the texts decoded from the
// wire's code page for what the user reads, and the other fields. Nothing
// after this reads the raw record.
struct TChatMessage {
  uint8_t Type = 0;
  QByteArray Nick;      // at most 32 bytes
  QByteArray Recipient; // private messages: at most 32 bytes
  QByteArray Text;      // messages: the bytes that arrived, as the history keeps them
  QString NickText;
  QString RecipientText;
  QString TextShown;
  uint8_t Gender = 0;
  int32_t Color = 0;
  bool IsBold = false;
  bool IsItalic = false;
  bool IsNextPart = false;   // a further part of a long message
  bool IsHiddenMark = false; // a roll call answer from a hidden contact
  // Where it came from (network order), where the receiver tells it.
  uint32_t From = 0;
  uint16_t FromPort = 0;

  bool IsMessage() const { return Type == dtPublicMsg || Type == dtPrivateMsg; }
};

// Reads a datagram as it arrived (its text already cut to what arrived).
// Only messages have their text, recipient and style read.
TChatMessage ReadChatMessage(const TChatDatagram &datagram, const TCodePage &codePage);
