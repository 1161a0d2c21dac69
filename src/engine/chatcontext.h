// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "frontend.h"
#include "stringids.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <cstdint>
#include <functional>

class IDatagramChannel;
class TChatLog;
class TCodePage;
class TConfig;
class TContactList;
class TLangControl;
struct TChatDatagram;

// What the parts of the engine share: the objects of the program they work
// with. Created once by TChatEngine and reached only within the engine (the
// chat state is the presence's own).
struct TChatContext {
  TChatContext(TConfig &config, IDatagramChannel &channel, TContactList &contacts, TChatLog &log,
               const TLangControl &lang, const TCodePage &codePage, IConsoleView &console,
               std::function<QDateTime()> now);

  TConfig &Config;
  IDatagramChannel &Channel;
  TContactList &Contacts;
  TChatLog &Log;
  const TLangControl &Lang;
  const TCodePage &CodePage;
  IConsoleView &Console;
  std::function<QDateTime()> Now;
  // A local hidden state, which nothing in the chat enters yet: a roll
  // call is then answered with the hidden mark and no popups are shown.
  bool LocallyHidden = false;

  QString String(int id) const;
  // `user_name` as it travels: in the code page, at most 32 bytes.
  const QByteArray &OwnNick() const { return Own().Bytes; }
  // ... and as it reads after that trip.
  const QString &OwnNickText() const { return Own().Text; }
  uint8_t OwnGender() const;
  void Write(const TConsoleLine &line) const { Console.WriteLine(line); }
  // An error line on the Conference page: text `textId` and the number.
  void WriteError(int textId, int error, bool alwaysScroll) const;
  // The error line of a failed send: string 109 and the error number.
  void ReportSendError(bool alwaysScroll, int error) const { WriteError(Str::DataSendError, error, alwaysScroll); }
  // Sends, and reports a failure.
  bool Send(const TChatDatagram &datagram) const;

private:
  // The own nick's forms, renewed when `user_name` or the code page changes.
  struct TOwnNick {
    QString Name;
    QString CodePage;
    QByteArray Bytes;
    QString Text;
  };
  const TOwnNick &Own() const;
  mutable TOwnNick OwnCache;
};

// The two parts of the private addressing form "Nick: message".
struct TAddressForm {
  QString Address;
  QString Body;
};
TAddressForm ParseAddressForm(const QString &text);
