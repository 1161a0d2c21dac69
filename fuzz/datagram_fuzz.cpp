// SPDX-License-Identifier: GPL-3.0-or-later
// A received datagram of any length and content: reading it into a message
// never leaves the record or the bytes received, and its texts decode in
// any code page.
#include "chatmessage.h"
#include "codepage.h"
#include "datagram.h"
#include "receiveddatagram.h"

#include <QString>

#include <algorithm>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  static TCodePage western(QStringLiteral("windows-1252"));
  static TCodePage vietnamese(QStringLiteral("windows-1258"));
  size_t n = 0;
  const TChatDatagram d = ReceivedDatagram(data, size, n);

  if (WireLength(d) > DatagramSize)
    __builtin_trap();
  (void)GetPartMark(d);
  for (const TCodePage *cp : {&western, &vietnamese}) {
    const TChatMessage m = ReadChatMessage(d, *cp);
    if (m.Text.size() > MaxTextBytes || HeaderSize + m.Text.size() > std::max<int>(static_cast<int>(n), HeaderSize))
      __builtin_trap();
    if (m.Nick.size() > MaxNickLen || m.Recipient.size() > MaxNickLen)
      __builtin_trap();
    if (!m.IsMessage() && !(m.Text.isEmpty() && m.Recipient.isEmpty()))
      __builtin_trap();
    (void)cp->Encode(m.TextShown + m.NickText + m.RecipientText);
  }
  return 0;
}
