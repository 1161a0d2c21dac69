// SPDX-License-Identifier: GPL-3.0-or-later
// A received datagram as the chat's page shows it (offscreen): whatever the
// bytes and the code page (UTF-8 included, with every character that
// breaks a line or turns text round), the line begins with its time stamp,
// the nick holds no control character, every further paragraph of the
// message is indented under it, so that none can pass for a line of its
// own, and what a nick or recipient opens of directions ends with it.
#include "codepage.h"
#include "consoleline.h"
#include "consolelines.h"
#include "consolepage.h"
#include "consolewriter.h"
#include "datagram.h"
#include "directional.h"
#include "emoticons.h"
#include "receiveddatagram.h"
#include "visibletext.h"

#include <QApplication>
#include <QTextBlock>
#include <QTextDocument>

namespace {
// Never destroyed: the fuzzer ends with exit(), after which no widget may
// be torn down.
QApplication *App = nullptr;
} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  static int argc = 1;
  static char name[] = "page_fuzz";
  static char *argv[] = {name, nullptr};
  App = new QApplication(argc, argv);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  static const TEmoticonStorage emoticons;
  static TConsoleWriter writer(emoticons, [](int) { return QString(); });
  static const TCodePage western(QStringLiteral("windows-1252"));
  static const TCodePage cyrillic(QStringLiteral("windows-1251"));
  static const TCodePage utf8(QStringLiteral("UTF-8"));
  size_t received = 0;
  const TChatDatagram d = ReceivedDatagram(data, size, received);
  for (const TCodePage *cp : {&western, &cyrillic, &utf8}) {
    TConsolePage page;
    const QString nick = VisibleControls(cp->Decode(GetNick(d)));
    const QString recipient = VisibleControls(cp->Decode(GetRecipient(d)));
    // As the receive dispatcher writes it, twice: a line after a line.
    for (int i = 0; i < 2; ++i)
      writer.Write(
          page, MessageLine(true, GetColor(d), nick, recipient, cp->Decode(GetText(d)), GetMsgType(d) == dtPrivateMsg));
    for (const QChar c : nick) {
      if (c.unicode() < 0x20 || (c.unicode() >= 0x7F && c.unicode() <= 0x9F))
        __builtin_trap();
    }
    int lines = 0;
    for (QTextBlock block = page.document()->begin(); block.isValid(); block = block.next()) {
      if (block.blockFormat().indent() == 0) {
        ++lines;
        if (!block.text().startsWith(u'['))
          __builtin_trap(); // a paragraph at the margin that is no line of its own
        // What the nick and the recipient open of directions ends with them
        // ("[time] <nick> recipient: text"); the text is the line's last.
        const TMessageLineParts parts =
            ComposeMessageLine({}, nick, recipient, {}, GetMsgType(d) == dtPrivateMsg, false, false);
        const qsizetype nickAt = block.text().indexOf(u'<');
        if (!DirectionsClosedAt(block.text(), nickAt + parts.NickPart.size()) ||
            !DirectionsClosedAt(block.text(), nickAt + parts.NickPart.size() + parts.RecipientPart.size()))
          __builtin_trap();
      } else if (block.blockFormat().indent() != 1) {
        __builtin_trap();
      }
    }
    if (lines != 2)
      __builtin_trap();
  }
  return 0;
}
