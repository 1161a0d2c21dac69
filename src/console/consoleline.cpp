// SPDX-License-Identifier: GPL-3.0-or-later
#include "consoleline.h"

#include "visibletext.h"

using namespace Qt::StringLiterals;

TMessageLineParts ComposeMessageLine(const QString &stamp, const QString &nick, const QString &recipient,
                                     const QString &text, bool isPrivate, bool isOwn, bool isContinuation) {
  // A nick or text that turns text round does so only inside itself.
  TMessageLineParts parts;
  parts.Text = Isolated(text);
  if (isContinuation)
    return parts;
  parts.Stamp = stamp;
  if (!(isPrivate && isOwn))
    parts.NickPart = u'<' + Isolated(nick) + u"> "_s;
  if (!recipient.trimmed().isEmpty() && !(isPrivate && !isOwn))
    parts.RecipientPart = (isPrivate ? u">"_s : QString()) + Isolated(recipient) + u": "_s;
  return parts;
}

QString ComposeErrorLine(const QString &networkError, const QString &text, int error) {
  // The number only where the system gave one.
  return networkError + u' ' + text + (error > 0 ? u" #"_s + QString::number(error) : QString());
}
