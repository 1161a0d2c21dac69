// SPDX-License-Identifier: GPL-3.0-or-later
#include "chatmessage.h"

#include "codepage.h"

TChatMessage ReadChatMessage(const TChatDatagram &d, const TCodePage &codePage) {
  TChatMessage m;
  m.Type = GetMsgType(d);
  m.Nick = GetNick(d);
  m.NickText = codePage.Decode(m.Nick);
  m.Gender = GetGender(d);
  m.IsHiddenMark = IsHiddenMark(d);
  if (!m.IsMessage())
    return m;
  m.Text = GetText(d);
  m.TextShown = codePage.Decode(m.Text);
  m.Recipient = GetRecipient(d);
  m.RecipientText = codePage.Decode(m.Recipient);
  m.Color = GetColor(d);
  m.IsBold = GetIsBold(d);
  m.IsItalic = GetIsItalic(d);
  m.IsNextPart = IsNextPart(d);
  return m;
}
