// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "frontend.h"

#include <memory>

class TChatSender;
class TLangControl;
class TMainForm;
class TRecipientHint;

// The send commands of the message editor: what the user typed goes to
// the engine, and the editor shows what became of it (emptied when the
// message went, kept when it cannot go now, a hint when the recipient is
// missing).
class TEditorSend {
public:
  TEditorSend(TMainForm &form, TChatSender &sender, const TLangControl &lang);
  ~TEditorSend();

  void SendConference();
  void SendPrivate();

private:
  TMessageStyle Style() const;
  void SetEditorText(const QString &text);

  TMainForm &Form;
  TChatSender &Sender;
  const TLangControl &Lang;
  std::unique_ptr<TRecipientHint> Hint; // made when first needed
};
