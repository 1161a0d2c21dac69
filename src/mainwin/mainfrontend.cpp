// SPDX-License-Identifier: GPL-3.0-or-later
#include "mainfrontend.h"

#include "consolepage.h"
#include "langcontrol.h"
#include "mainform.h"
#include "mainframe.h"
#include "messagenotifier.h"
#include "popupmsg.h"
#include "screenreader.h"
#include "stringids.h"
#include "textformat.h"

#include <QApplication>

TMainFrontEnd::TMainFrontEnd(TMainForm &form, const TLangControl &lang) : Form(form), Lang(lang) {}

void TMainFrontEnd::WriteLine(const TConsoleLine &line) {
  Form.WriteLine(line);
  Announce(line);
}

void TMainFrontEnd::Announce(const TConsoleLine &line) {
  if (line.IsOwn || line.OnlyAbout || line.Kind == TLineKind::Notice || line.Text.isEmpty())
    return;
  if (InBatch && ++AnnouncedInBatch > AnnouncedPerBatchMax)
    return;
  QString spoken = line.Text;
  TAnnouncement how = TAnnouncement::Polite;
  if (line.Kind == TLineKind::Message && !line.IsContinuation) {
    // Who speaks, as a listener needs it first: "Anna: text", or for a
    // private message "Private message from Anna: text".
    const QString who = line.IsPrivate ? FillPlaceholder(Lang.GetString(Str::A11yPrivateFrom), line.Nick) : line.Nick;
    spoken = who + QStringLiteral(": ") + line.Text;
  }
  if (line.IsPrivate || line.Kind == TLineKind::Error)
    how = TAnnouncement::Assertive;
  AnnounceToScreenReader(Form.Page(line.Page), spoken, how);
}

void TMainFrontEnd::BeginBatch() {
  InBatch = true;
  AnnouncedInBatch = 0;
  Form.Writer().BeginBatch();
}

void TMainFrontEnd::EndBatch() {
  InBatch = false;
  Form.Writer().EndBatch();
}

void TMainFrontEnd::BlinkTab(TPage page) { Form.Core().BlinkTab(page); }

void TMainFrontEnd::DrawAttention(const TAttention &attention) {
  if (const auto &p = attention.Popup)
    Form.Notifier().Show(*p, !attention.Sound.isEmpty());
  if (!attention.Sound.isEmpty())
    Sounds.Play(attention.Sound);
  Form.Frame().AddUnread(attention.Unread);
  if (attention.Alert) {
    Form.Frame().SetTrayBlinking(true);
    Form.Frame().FlashTaskbarButton();
  }
}

bool TMainFrontEnd::IsChatObscured() const {
  // Put away or in front is known at once; only whether other windows
  // cover it is asked of the display server, and kept for a while.
  if (IsMinimizedOrHidden())
    return true;
  if (Form.isActiveWindow())
    return false;
  if (!ObscuredAsked.isValid() || ObscuredAsked.elapsed() >= ObscuredCacheMs) {
    Obscured = Form.Frame().IsChatObscured();
    ObscuredAsked.start();
  }
  return Obscured;
}

bool TMainFrontEnd::IsMinimizedOrHidden() const { return Form.isMinimized() || !Form.isVisible(); }
bool TMainFrontEnd::IsProgramActive() const { return QApplication::activeWindow() != nullptr; }
