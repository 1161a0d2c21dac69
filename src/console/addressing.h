// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <functional>

// The message editor's text with its caret and selection (in characters).
struct TEditorState {
  QString Text;
  int Caret = 0;
  int SelectionLength = 0; // the selection starts at the caret
};

// A plain click on a contact: the text is made to begin with "nick: ". An
// address already in front (a present contact's nick and a colon; not
// "http" or "ftp") is replaced; otherwise "nick: " goes in front of all.
// `isPresent` tells whether a nick is in the contact list.
TEditorState AddressContact(const TEditorState &editor, const QString &nick,
                            const std::function<bool(const QString &)> &isPresent);

// A click with Shift, Ctrl or Alt: the nick in double quotes at the caret,
// in place of the selection.
TEditorState QuoteContact(const TEditorState &editor, const QString &nick);
