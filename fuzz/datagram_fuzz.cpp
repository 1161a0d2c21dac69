// SPDX-License-Identifier: GPL-3.0-or-later
// A received datagram of any length and content: reading it never leaves
// the record or the bytes received, and its texts decode in any code page.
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

  const QByteArray text = GetText(d);
  if (text.size() > MaxTextBytes || HeaderSize + text.size() > std::max<int>(static_cast<int>(n), HeaderSize))
    __builtin_trap();
  if (WireLength(d) > DatagramSize)
    __builtin_trap();
  const QByteArray nick = GetNic(d), recipient = GetRecipient(d);
  (void)GetPartMark(d);
  (void)IsNextPart(d);
  (void)IsHiddenMark(d);
  (void)GetColor(d);
  for (const TCodePage *cp : {&western, &vietnamese}) {
    const QString decoded = cp->Decode(text) + cp->Decode(nick) + cp->Decode(recipient);
    (void)cp->Encode(decoded);
  }
  return 0;
}
