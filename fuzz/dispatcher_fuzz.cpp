// SPDX-License-Identifier: GPL-3.0-or-later
// Any datagrams at all, of any length, in any chat state: the dispatcher
// handles them without harm. The input is a chat state byte, then records
// of a two-byte length (0..1500) and that many bytes; a record longer than
// the receive buffer fails to read, as it does on a real socket.
#include "fakes.h"

#include <QCoreApplication>

#include <cerrno>
#include <cstring>

// The engine's timers need an application object.
extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv) {
  static QCoreApplication app(*argc, *argv);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  if (size < 1)
    return 0;
  TEngineRig rig;
  rig.SetState(static_cast<TChatState>(data[0] % 5));
  rig.Contacts.AddContact("Anna", 1);
  rig.Contacts.AddContact("Me", 0);
  rig.FrontEnd.Obscured = (data[0] & 0x10) != 0;
  rig.FrontEnd.Active = (data[0] & 0x20) != 0;
  size_t at = 1;
  while (at + 2 <= size) {
    const size_t length = (data[at] | (data[at + 1] << 8)) % 1501;
    at += 2;
    const size_t available = std::min(length, size - at);
    if (length > DatagramSize) {
      rig.Channel.FailReceiveWith = EMSGSIZE;
      rig.Engine.ReceiveOne();
    } else {
      TChatDatagram d;
      if (available > 0)
        std::memcpy(d.Bytes.data(), data + at, available);
      ClampTextToReceived(d, static_cast<int>(available));
      // From one of two copies, as the socket tells it, or unknown.
      if (length % 3 == 0) {
        rig.Channel.Incoming.push_back(d);
        rig.Engine.ReceiveOne();
      } else {
        rig.ReceiveFrom(d, 0x0A000001 + (length & 1), 9567);
      }
    }
    at += available;
    rig.Advance(300);
    // Let the timers of the presence protocol run now and then.
    if (length % 7 == 0)
      rig.Engine.Presence().EndObjectionPeriod();
    if (length % 11 == 0)
      rig.Engine.Presence().EndRollCall();
  }
  return 0;
}
