// SPDX-License-Identifier: GPL-3.0-or-later
#include "chatcontext.h"

#include "blanks.h"

#include "codepage.h"
#include "config.h"
#include "configtable.h"
#include "datagram.h"
#include "datagramchannel.h"
#include "langcontrol.h"

using namespace Qt::StringLiterals;

TChatContext::TChatContext(TConfig &config, IDatagramChannel &channel, TContactList &contacts, TChatLog &log,
                           const TLangControl &lang, const TCodePage &codePage, IConsoleView &console,
                           std::function<QDateTime()> now)
    : Config(config), Channel(channel), Contacts(contacts), Log(log), Lang(lang), CodePage(codePage), Console(console),
      Now(std::move(now)) {}

QString TChatContext::String(int id) const { return Lang.GetString(id); }

const TChatContext::TOwnNick &TChatContext::Own() const {
  const QString name = Config.GetStr(ChatCfg::user_name);
  if (name != OwnCache.Name || CodePage.Name() != OwnCache.CodePage) {
    OwnCache.Name = name;
    OwnCache.CodePage = CodePage.Name();
    OwnCache.Bytes = CodePage.EncodeAtMost(name, MaxNickLen);
    OwnCache.Text = CodePage.Decode(OwnCache.Bytes);
  }
  return OwnCache;
}

uint8_t TChatContext::OwnGender() const { return static_cast<uint8_t>(Config.GetInt(ChatCfg::user_gender)); }

void TChatContext::WriteError(int textId, int error, bool alwaysScroll) const {
  TConsoleLine line;
  line.Kind = TLineKind::Error;
  line.AlwaysScroll = alwaysScroll;
  line.Text = String(textId);
  line.Error = error;
  Write(line);
}

bool TChatContext::Send(const TChatDatagram &datagram) const {
  int error = 0;
  if (Channel.SendDatagram(datagram, error))
    return true;
  ReportSendError(false, error);
  return false;
}

TAddressForm ParseAddressForm(const QString &text) {
  const qsizetype colon = text.indexOf(u':');
  if (colon < 0)
    return {QString(), TrimBlanks(text).toString()};
  qsizetype bodyStart = colon + 1;
  if (bodyStart < text.size() && text[bodyStart] == u' ')
    ++bodyStart;
  return {TrimBlanks(QStringView(text).left(colon)).toString(),
          TrimBlanks(QStringView(text).sliced(bodyStart)).toString()};
}
