// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "chatcontext.h"
#include "datagram.h"
#include "floodcontrol.h"

#include <QByteArray>

#include <cstdint>

// Turns what the user typed into message datagrams: the send actions of the
// two pages, their flood controls, and the datagram builders behind them.
class TChatSender {
public:
  explicit TChatSender(TChatContext &context);

  void SendPublicMessage();
  void SendPrivateMessage();
  void TransmitPublic(const QString &text);
  void TransmitPrivate(const QString &text);

  TFloodControl &PublicFlood() { return Public; }
  TFloodControl &PrivateFlood() { return Private; }

  // Texts longer than this go out in parts, 120 ms apart.
  static constexpr int PartPauseMs = 120;

private:
  TMessageHeader Header() const;
  void SendParts(uint8_t type, const TMessageHeader &header, const QList<QByteArray> &parts);

  TChatContext &Ctx;
  TFloodControl Public;
  TFloodControl Private;
};

// A text-less command datagram with the given nick (8-bit) and gender; a
// failed send writes the error line, always scrolling.
void SendCommand(const TChatContext &context, uint8_t type, const QByteArray &nick, uint8_t gender);
