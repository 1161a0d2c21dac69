// SPDX-License-Identifier: GPL-3.0-or-later
// A received datagram as the chat's page shows it (offscreen): whatever the
// bytes and the code page, the line begins with its time stamp, the nick
// holds no control character, and every further paragraph of the message
// is indented under it, so that none can pass for a line of its own.
#include "codepage.h"
#include "consolepage.h"
#include "consolewriter.h"
#include "datagram.h"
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
  size_t received = 0;
  const TChatDatagram d = ReceivedDatagram(data, size, received);
  for (const TCodePage *cp : {&western, &cyrillic}) {
    TConsolePage page;
    const QString nick = VisibleControls(cp->Decode(GetNic(d)));
    // As the receive dispatcher writes it, twice: a line after a line.
    for (int i = 0; i < 2; ++i)
      writer.WriteMessageLine(page, true, false, GetColor(d), nick, VisibleControls(cp->Decode(GetRecipient(d))),
                              cp->Decode(GetText(d)), GetMsgType(d) == dtPrivateMsg, false, false);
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
      } else if (block.blockFormat().indent() != 1) {
        __builtin_trap();
      }
    }
    if (lines != 2)
      __builtin_trap();
  }
  return 0;
}
