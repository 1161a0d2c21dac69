// SPDX-License-Identifier: GPL-3.0-or-later
#include "termfrontend.h"

#include "consoleline.h"
#include "defaultstrings.h"
#include "langcontrol.h"
#include "lineinput.h"
#include "stringids.h"
#include "terminaltext.h"
#include "timestamp.h"

#include <cstring>

using namespace Qt::StringLiterals;

void TTermFrontEnd::Write(std::FILE *stream, const QString &text) {
  if (Input)
    Input->SuspendLine();
  // Nicks and texts come from the network: nothing in them reaches the
  // terminal as a control, and a NUL does not end the line early.
  const QByteArray bytes = (TerminalText(text) + u'\n').toUtf8();
  std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), stream);
  std::fflush(stream);
  if (Input)
    Input->RestoreLine();
}

QString TTermFrontEnd::Text(int id) const { return Lang ? Lang->GetString(id) : DefaultText(id); }

void TTermFrontEnd::Line(const QString &text) {
  if (!Quiet)
    Write(Out, text);
}

void TTermFrontEnd::Answer(const QString &text) { Write(Out, text); }

void TTermFrontEnd::Status(const QString &text) {
  if (!Quiet)
    Write(Err, text);
}

void TTermFrontEnd::Problem(const QString &text) { Write(Err, text); }

void TTermFrontEnd::WriteLine(const TConsoleLine &l) {
  if (l.OnlyAbout)
    return; // for a window's page of one person; the stream tells it otherwise
  if (l.Kind == TLineKind::Error)
    ++Errors;
  else if (Quiet)
    return;
  const QString stamp = l.WithTime ? TimeStamp(QDateTime::currentDateTime()) : QString();
  switch (l.Kind) {
  case TLineKind::Message: {
    QString line =
        ComposeMessageLine(stamp, l.Nick, l.Recipient, l.Text, l.IsPrivate, l.IsOwn, l.IsContinuation).Line();
    // One stream for both pages: what the window shows on its Private page
    // is marked here.
    if (l.Page == TPage::Private)
      line = Text(Str::PrivateMark) + u' ' + line;
    // The next part of a long message is its text alone; the line before
    // is written already, so it goes on indented under it, as the text's
    // own line breaks do, and cannot pass for a line of its own.
    if (l.IsContinuation)
      line = u"  "_s + line;
    Line(line);
    break;
  }
  case TLineKind::System:
    Line(stamp + l.Text);
    break;
  case TLineKind::Notice:
    Line(l.Text);
    break;
  case TLineKind::Error: {
    QString line = ComposeErrorLine(Text(Str::NetworkError), l.Text, l.Error);
    if (l.Error > 0) // the system's own words for the number
      line += u" ("_s + QString::fromLocal8Bit(std::strerror(l.Error)) + u')';
    Write(Out, line);
    break;
  }
  case TLineKind::Failure:
    Write(Out, l.Text);
    break;
  }
}
