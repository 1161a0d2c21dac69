// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "frontend.h"

#include <functional>
#include <memory>

class TChatSession;
class TCodePage;
class TLangControl;
class TMainForm;
class TRecipientHint;

// The send commands of the message editor: what the user typed goes to
// the engine, and the editor shows what became of it (emptied when the
// message went, kept when it cannot go now, a hint when the recipient is
// missing). Nothing is lost unseen: characters the wire's code page
// cannot carry are marked in the editor, and the user is asked whether the
// message goes with "?" in their place; a message sent while the chat is
// not ready (registering a nick, asking who is present, when no copy
// would show it) stays in the editor, the status bar says why, and it
// goes once the chat is ready.
class TEditorSend {
public:
  TEditorSend(TMainForm &form, TChatSession &session, const TLangControl &lang);
  ~TEditorSend();

  void SendConference();
  void SendPrivate();
  // What the editor holds, to `nick` alone (on the page of the
  // conversation with them: no "Nick: " is typed there). When the person
  // has left, their page says so and the text stays.
  void SendToPerson(const QString &nick);
  // An answer typed into a notification: it goes at once where it can go
  // as it is (the chat ready, the person present, the code page carrying
  // it); else it waits in the editor, the window up on the person's page
  // (the Private page, addressed, where the person has none), below
  // whatever the editor held.
  void Reply(const QString &nick, const QString &text);
  // The chat's state changed: a send that waited goes once it is ready.
  void ChatReady(bool ready);

private:
  TMessageStyle Style() const;
  void SetEditorText(const QString &text);
  // Runs `send` at once when the code page carries the whole text;
  // otherwise marks what it cannot carry and runs `send` only when the
  // user answers the question with "send".
  void WhenSendable(std::function<void()> send);
  void SendConferenceNow();
  void SendPrivateNow();
  void SendToPersonNow(const QString &nick);

  TMainForm &Form;
  TChatSession &Session;
  const TLangControl &Lang;
  const TCodePage &CodePage;
  bool Asking = false;
  // A send the user asked for while the chat was not ready: which one.
  std::function<void()> Waiting;
  std::unique_ptr<TRecipientHint> Hint; // made when first needed
};
