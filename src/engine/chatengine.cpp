// SPDX-License-Identifier: GPL-3.0-or-later
#include "chatengine.h"
#include "stringids.h"

#include "netinterfaces.h"
#include "receivenotifier.h"
#include "textformat.h"
#include "udptransport.h"

TChatEngine::TChatEngine(TConfig &config, IDatagramChannel &channel, TContactList &contacts, TChatLog &log,
                         const TLangControl &lang, const TCodePage &codePage, IConsoleView &console,
                         std::function<QDateTime()> now)
    : Ctx(config, channel, contacts, log, lang, codePage, console, std::move(now)), Policy(Ctx), PresencePart(Ctx),
      SenderPart(Ctx, PresencePart), DispatcherPart(Ctx, PresencePart, Policy) {
  if (!Ctx.Now)
    Ctx.Now = [] { return QDateTime::currentDateTime(); };
}

void TChatEngine::ListenTo(TReceiveNotifier &receiver) {
  receiver.SetHandler([this](const TReceivedDatagram &received) { DispatcherPart.Receive(received); });
  QObject::connect(&receiver, &TReceiveNotifier::SliceBegan, &PresencePart, [this] { DispatcherPart.BeginSlice(); });
  QObject::connect(&receiver, &TReceiveNotifier::SliceEnded, &PresencePart, [this] { DispatcherPart.EndSlice(); });
  QObject::connect(&receiver, &TReceiveNotifier::DatagramsLost, &PresencePart, [this](quint64 lost) {
    TConsoleLine line;
    line.Kind = TLineKind::Error;
    line.Text = FillPlaceholder(Ctx.String(Str::MessagesLost), QString::number(lost));
    line.Error = 0; // no system error: the chat itself could not keep up
    Ctx.Write(line);
  });
}

void TChatEngine::ListenTo(TUdpTransport &transport) {
  QObject::connect(&transport, &TUdpTransport::DestinationFailed, &PresencePart, [this](quint32 address, int error) {
    TConsoleLine line;
    line.Kind = TLineKind::Error;
    line.Text = FillPlaceholder(Ctx.String(Str::DataSendErrorTo), DottedAddress(address));
    line.Error = error;
    Ctx.Write(line);
  });
}
