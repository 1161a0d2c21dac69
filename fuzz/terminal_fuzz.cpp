// SPDX-License-Identifier: GPL-3.0-or-later
// A received datagram's nick and text, as the terminal client, the page and
// the history show them: whatever the bytes and the code page (UTF-8
// included, with every character that breaks a line or turns text round),
// no control character and no line break but those the terminal filter
// makes (and tabs) reaches the terminal, every break is indented, the
// directions a nick or text opens are closed where it ends, and a nick
// holds no control at all on the page or in the history.
#include "codepage.h"
#include "consoleline.h"
#include "datagram.h"
#include "directional.h"
#include "receiveddatagram.h"
#include "terminaltext.h"
#include "visibletext.h"

#include <QString>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  static TCodePage western(QStringLiteral("windows-1252"));
  static TCodePage cyrillic(QStringLiteral("windows-1251"));
  static TCodePage utf8(QStringLiteral("UTF-8"));
  size_t received = 0;
  const TChatDatagram d = ReceivedDatagram(data, size, received);
  for (const TCodePage *cp : {&western, &cyrillic, &utf8}) {
    const TMessageLineParts parts = ComposeMessageLine(
        QStringLiteral("[12:00:00] "), VisibleControls(cp->Decode(GetNick(d))),
        VisibleControls(cp->Decode(GetRecipient(d))), cp->Decode(GetText(d)), d.Bytes[0] == 1, false, false);
    const QString line = parts.Line();
    // What the nick and recipient opened is closed before the text, and the
    // text's before the line ends.
    if (!DirectionsClosedAt(line, parts.Stamp.size() + parts.NickPart.size() + parts.RecipientPart.size()) ||
        !DirectionsClosedAt(line, line.size()))
      __builtin_trap();
    const QString nick = VisibleControls(cp->Decode(GetNick(d)));
    for (const QChar c : nick) {
      if (c.unicode() < 0x20 || (c.unicode() >= 0x7F && c.unicode() <= 0x9F))
        __builtin_trap();
    }
    for (const char b : VisibleControlBytes(GetNick(d))) {
      if (static_cast<uint8_t>(b) < 0x20 || static_cast<uint8_t>(b) == 0x7F)
        __builtin_trap();
    }
    const QString shown = TerminalText(line);
    for (qsizetype i = 0; i < shown.size(); ++i) {
      const char16_t c = shown[i].unicode();
      const bool control =
          (c < 0x20 && c != u'\n' && c != u'\t') || (c >= 0x7F && c <= 0x9F) || (c != u'\n' && IsLineBreak(c));
      // A break is always followed by the indent: no line of its own.
      const bool bareBreak = c == u'\n' && shown.mid(i + 1, 2) != QStringLiteral("  ");
      if (control || bareBreak)
        __builtin_trap();
    }
  }
  return 0;
}
