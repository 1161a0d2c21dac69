// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>

#include <optional>

class TConfig;

// What the command line of quillo-term can set; each option overrides the
// chat program's setting of the same meaning for this run only.
struct TTermOptions {
  std::optional<QString> Nick;
  std::optional<int> Gender;
  std::optional<QString> Broadcast;
  std::optional<int> Port; // the udp_port setting (9567 is UDP port 24357)
  std::optional<QString> Codepage;
  std::optional<QString> History;
  bool NoHistory = false;
  // One message, then leave: the text, and the nick for a private one.
  std::optional<QString> Send;
  std::optional<QString> PrivateTo;
  // What the code page cannot carry goes as "?" rather than stop --send.
  bool ReplaceUnsendable = false;
  // Nothing but errors on the terminal.
  bool Quiet = false;

  // Parses the arguments; on a mistake returns nullopt and sets `error`.
  static std::optional<TTermOptions> Parse(const QStringList &arguments, QString &error, bool &helpOrVersion);
  void ApplyTo(TConfig &config) const;
};

QString TermHelpText();
// The commands a line read from standard input can hold, one per line.
QString TermCommandsText();

// The characters of `nick` that the chat's registration refuses ("," "<"
// ">", as they would break the "<nick>" of every line), quoted; empty when
// there are none.
QString RefusedNickCharacters(const QString &nick);
