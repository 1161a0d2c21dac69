// SPDX-License-Identifier: GPL-3.0-or-later
#include "chatengine.h"

TChatEngine::TChatEngine(TConfig &config, IDatagramChannel &channel, TContactList &contacts, TChatLog &log,
                         const TLangControl &lang, const TCodePage &codePage, IChatFrontEnd &frontEnd,
                         std::function<QDateTime()> now)
    : Ctx{config, channel, contacts, log, lang, codePage, frontEnd, std::move(now)}, SenderPart(Ctx), PresencePart(Ctx),
      DispatcherPart(Ctx, PresencePart) {
  if (!Ctx.Now)
    Ctx.Now = [] { return QDateTime::currentDateTime(); };
}
