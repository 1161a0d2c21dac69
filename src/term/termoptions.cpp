// SPDX-License-Identifier: GPL-3.0-or-later
#include "termoptions.h"

#include "config.h"
#include "configtable.h"
#include "infooptions.h"

#include <QCommandLineParser>

using namespace Qt::StringLiterals;

QString TermCommandsText() {
  return uR"(  text              a message to everybody (the conference)
  /p Nick: text     a private message to Nick
  /q Nick           plain lines go to Nick alone (/query Nick too; /q alone:
                    to everybody again); the prompt shows whom they go to
  /who              print who is present, marking who is hidden or ignored
  /ignore Nick      show nothing more from Nick (/unignore Nick undoes it)
  /help             print these commands
  /quit             leave the chat and end
  //text            a message that begins with "/"
)"_s;
}

QString TermHelpText() {
  return uR"(Usage: quillo-term [options]

Quillo Chat for terminals, servers and scripts. It joins the chat on the
local network like the chat program does: it registers its nick, keeps the
list of people present, shows every message the chat would show, and keeps
the same message history. Its settings come from the chat program's
settings file (~/.config/Corvilex Software/Quillo Chat.reg), which it only
reads; the options below override them for this run.

Lines read from standard input:
%1Input that arrives before the nick is registered waits until it is.

Console lines go to standard output, as the chat window shows them:
"[time] <Nick> text" for messages (a message too long for one datagram
continues on further lines of text), ">Nick: text" for your own private
messages, system lines for people entering and leaving, "Network error!"
lines for failures. The chat state ("Registering...", "Ready", ...) and
prompts go to standard error.

At end of input, /quit, SIGINT or SIGTERM it leaves the chat properly.
When another computer already uses the nick, it asks for another one if
standard input is a terminal, and otherwise ends with status 3.

With --send it reads no input: it registers, sends the one message (to
everybody, or with --private to one nick), waits until every part of it
is out, leaves the chat and ends; the status tells whether it was sent.

Options:
  --nick NAME          the nick (default: the chat's, else your login name)
  --gender G           male, female or undefined (or 0, 1, 2)
  --broadcast IP       where datagrams go (default: the chat's setting, else
                       the first network adapter's broadcast address); give
                       it more than once to send to several addresses
  --send TEXT          send TEXT, leave and end (for scripts)
  --private NICK       with --send: send TEXT to NICK alone
  --replace-unsendable with --send: send characters the code page cannot
                       carry as "?" (without it nothing is sent); typed
                       lines are sent so, with a warning
  --port N             the chat port as the chat's preferences show it
                       (default 9567, which is UDP port 24357 on the wire)
  --codepage NAME      the 8-bit code page of texts on the wire, e.g.
                       windows-1252; every copy must use the same one
  --history FILE       write the message history to FILE
  --no-history         write no history
  --quiet              print nothing but errors (for cron)
  -h, --help           show this text
  --version            show the version

Exit status: 0 after leaving (with --send: the message was sent), 1 on a
bad option or when the chat socket cannot be opened, 3 when the nick is
taken and no other can be asked for, 4 when --send could not send (the
nick of --private is not in the chat, or the network refused it), 5 when
--send holds characters the code page cannot carry (see
--replace-unsendable).
)"_s.arg(TermCommandsText());
}

std::optional<TTermOptions> TTermOptions::Parse(const QStringList &arguments, QString &error, bool &helpOrVersion) {
  QCommandLineParser parser;
  parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
  const QCommandLineOption nick(u"nick"_s, {}, u"name"_s), gender(u"gender"_s, {}, u"g"_s),
      broadcast(u"broadcast"_s, {}, u"ip"_s), port(u"port"_s, {}, u"n"_s), codepage(u"codepage"_s, {}, u"name"_s),
      history(u"history"_s, {}, u"file"_s), noHistory(u"no-history"_s, {}), send(u"send"_s, {}, u"text"_s),
      privateTo(u"private"_s, {}, u"nick"_s), replace(u"replace-unsendable"_s, {}), quiet(u"quiet"_s, {}),
      help({u"h"_s, u"help"_s}, {}), version(u"version"_s, {});
  parser.addOptions(
      {nick, gender, broadcast, port, codepage, history, noHistory, send, privateTo, replace, quiet, help, version});
  helpOrVersion = false;
  if (!parser.parse(arguments)) {
    error = parser.errorText();
    return std::nullopt;
  }
  if (!parser.positionalArguments().isEmpty()) {
    error = u"unexpected argument: "_s + parser.positionalArguments().constFirst();
    return std::nullopt;
  }
  if (parser.isSet(help) || parser.isSet(version)) {
    helpOrVersion = true;
    error = parser.isSet(help) ? TermHelpText()
                               : u"quillo-term version "_s + VersionText(QStringLiteral(QUILLO_VERSION)) + u'\n';
    return std::nullopt;
  }
  TTermOptions options;
  if (parser.isSet(nick)) {
    options.Nick = parser.value(nick).trimmed();
    if (options.Nick->isEmpty()) {
      error = u"--nick needs a name"_s;
      return std::nullopt;
    }
    if (const QString refused = RefusedNickCharacters(*options.Nick); !refused.isEmpty()) {
      error = u"--nick cannot hold "_s + refused;
      return std::nullopt;
    }
  }
  if (parser.isSet(gender)) {
    const QString g = parser.value(gender).toLower();
    const QStringList names{u"male"_s, u"female"_s, u"undefined"_s};
    bool number = false;
    const int n = g.toInt(&number);
    if (names.contains(g))
      options.Gender = static_cast<int>(names.indexOf(g));
    else if (number && n >= 0 && n <= 2)
      options.Gender = n;
    else {
      error = u"--gender takes male, female or undefined"_s;
      return std::nullopt;
    }
  }
  if (parser.isSet(broadcast))
    options.Broadcast = parser.values(broadcast).join(u", "_s);
  if (parser.isSet(port)) {
    bool ok = false;
    const int n = parser.value(port).toInt(&ok);
    if (!ok || n <= 0 || n > 0xFFFF) {
      error = u"--port takes a number from 1 to 65535"_s;
      return std::nullopt;
    }
    options.Port = n;
  }
  if (parser.isSet(codepage))
    options.Codepage = parser.value(codepage);
  if (parser.isSet(history))
    options.History = parser.value(history);
  options.NoHistory = parser.isSet(noHistory);
  if (parser.isSet(send)) {
    options.Send = parser.value(send);
    if (options.Send->trimmed().isEmpty()) {
      error = u"--send needs a text"_s;
      return std::nullopt;
    }
  }
  options.ReplaceUnsendable = parser.isSet(replace);
  options.Quiet = parser.isSet(quiet);
  if (parser.isSet(privateTo)) {
    options.PrivateTo = parser.value(privateTo).trimmed();
    if (!options.Send || options.PrivateTo->isEmpty()) {
      error = u"--private takes a nick, and goes with --send"_s;
      return std::nullopt;
    }
  }
  return options;
}

void TTermOptions::ApplyTo(TConfig &config) const {
  if (Nick)
    config.SetStr(ChatCfg::user_name, *Nick);
  if (Gender)
    config.SetInt(ChatCfg::user_gender, *Gender);
  if (Broadcast)
    config.SetStr(ChatCfg::broadcast_ip, *Broadcast);
  if (Port)
    config.SetInt(ChatCfg::udp_port, *Port);
  if (Codepage)
    config.SetStr(ChatCfg::wire_codepage, *Codepage);
  if (History) {
    config.SetStr(ChatCfg::history_file_name, *History);
    config.SetBool(ChatCfg::history_enabled, true);
  }
  if (NoHistory)
    config.SetBool(ChatCfg::history_enabled, false);
}

QString RefusedNickCharacters(const QString &nick) {
  QStringList found;
  for (const QChar c : {u',', u'<', u'>'}) {
    if (nick.contains(c))
      found.append(u'"' + QString(c) + u'"');
  }
  return found.join(u' ');
}
