// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "chatcontext.h"
#include "chatstate.h"
#include "datagram.h"
#include "floodcontrol.h"

#include <QByteArray>
#include <QObject>
#include <QTimer>

#include <cstdint>
#include <deque>

class TPresence;

// What became of a message the user asked to send.
enum class TSendOutcome {
  Sent,        // on its way (a repeat waits its turn in the flood control)
  Empty,       // nothing but blanks: nothing to send
  NotNow,      // not registered yet, or the last message is still going out
  NoRecipient, // the recipient is not in the contact list
};

// Turns the user's messages into datagrams: the two send commands, their
// flood controls, and the queue that sends a long message's parts one by
// one, PartPauseMs apart.
class TChatSender : public QObject {
  Q_OBJECT

public:
  // The presence tells whether the chat is registered.
  TChatSender(TChatContext &context, const TPresence &presence);

  // Whether a message sent now would be shown: only in the Ready state does
  // every copy (this one included) show it.
  bool IsReady() const;
  TSendOutcome SendPublic(const QString &text, const TMessageStyle &style);
  // `text` is the body; the recipient is a nick as the user reads it.
  TSendOutcome SendPrivate(const QString &recipient, const QString &text, const TMessageStyle &style);

  TFloodControl &PublicFlood() { return Public; }
  TFloodControl &PrivateFlood() { return Private; }
  // A repeat waits, or a message is going out in parts.
  bool IsBusy() const { return Public.IsBusy() || Private.IsBusy() || IsTransmitting(); }
  bool IsTransmitting() const { return !Parts.empty() || PartTimer.isActive(); }
  // The part timer's handler: the next part, or the end of the message.
  void SendNextPart();

  // Texts longer than this go out in parts, 120 ms apart.
  static constexpr int PartPauseMs = 120;

Q_SIGNALS:
  // Nothing waits to be sent any more, after a repeat or the parts of a
  // message went out.
  void Idle();

private:
  struct TOutgoing {
    QString Recipient;
    QString Text;
    TMessageStyle Style;
  };
  void TransmitPublic();
  void TransmitPrivate();
  TMessageHeader Header(const TMessageStyle &style) const;
  void SendParts(uint8_t type, const TMessageHeader &header, const QList<QByteArray> &parts);
  void TellIfIdle();

  TChatContext &Ctx;
  const TPresence &Presence;
  TFloodControl Public;
  TFloodControl Private;
  // What the flood controls send (again), as last asked for.
  TOutgoing NextPublic;
  TOutgoing NextPrivate;
  std::deque<TChatDatagram> Parts;
  QTimer PartTimer;
  bool Commanding = false; // within SendPublic or SendPrivate
};

// A text-less command datagram with the given nick (8-bit) and gender; a
// failed send writes the error line, always scrolling.
void SendCommand(const TChatContext &context, uint8_t type, const QByteArray &nick, uint8_t gender);
