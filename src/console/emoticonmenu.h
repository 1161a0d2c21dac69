// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QMenu>

#include <functional>

class QTextEdit;
class TEmoticonStorage;

// The emoticon menu: the sixteen pictures in eight columns of two (0 and 1
// in the first column, 2 and 3 in the second, ...). Choosing one runs
// `onPicture` with its index.
void BuildEmoticonMenu(QMenu &menu, const std::function<void(int picture)> &onPicture);

// Types a picture's code and a blank at the editor's caret; a selection is
// not replaced, and the caret ends after the blank.
void InsertEmoticonCode(QTextEdit &editor, const TEmoticonStorage &storage, int picture);
