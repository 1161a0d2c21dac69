// SPDX-License-Identifier: GPL-3.0-or-later
#include "chatengine.h"

#include "receivenotifier.h"
#include "textformat.h"

#include <cerrno>

TChatEngine::TChatEngine(TConfig &config, IDatagramChannel &channel, TContactList &contacts, TChatLog &log,
                         const TLangControl &lang, const TCodePage &codePage, IChatFrontEnd &frontEnd,
                         std::function<QDateTime()> now)
    : Ctx{config, channel, contacts, log, lang, codePage, frontEnd, std::move(now)}, SenderPart(Ctx), PresencePart(Ctx),
      DispatcherPart(Ctx, PresencePart) {
  if (!Ctx.Now)
    Ctx.Now = [] { return QDateTime::currentDateTime(); };
}

void TChatEngine::ListenTo(TReceiveNotifier &receiver) {
  receiver.SetHandler([this](const TReceivedDatagram &received) { DispatcherPart.Receive(received); });
  receiver.OnSliceBegin = [this] { DispatcherPart.BeginSlice(); };
  receiver.OnSliceEnd = [this] { DispatcherPart.EndSlice(); };
  receiver.OnLost = [this](uint64_t lost) {
    Ctx.FrontEnd.WriteErrorLine(TPage::Conference, Ctx.FrontEnd.AutoScroll(),
                                FillPlaceholder(Ctx.String(174), QString::number(lost)), ENOBUFS);
  };
}
