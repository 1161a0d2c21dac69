// SPDX-License-Identifier: GPL-3.0-or-later
#include "addressing.h"

#include "blanks.h"

using namespace Qt::StringLiterals;

TEditorState AddressContact(const TEditorState &editor, const QString &nick,
                            const std::function<bool(const QString &)> &isPresent) {
  const QString address = nick + u": "_s;
  const QString &text = editor.Text;
  const qsizetype colon = text.indexOf(u':');
  const QString before = colon < 0 ? QString() : TrimBlanks(QStringView(text).left(colon)).toString();
  const bool hasAddress = !before.isEmpty() && before.compare(u"http", Qt::CaseInsensitive) != 0 &&
                          before.compare(u"ftp", Qt::CaseInsensitive) != 0 && isPresent(before);
  TEditorState result;
  if (hasAddress) {
    qsizetype rest = colon + 1;
    if (rest < text.size() && text[rest] == u' ')
      ++rest;
    result.Text = address + text.sliced(rest);
    // The caret keeps its distance from the end, but never lands inside the address.
    const int fromEnd = static_cast<int>(text.size()) - editor.Caret;
    result.Caret = static_cast<int>(result.Text.size()) - fromEnd;
    if (result.Caret <= address.size()) {
      result.Caret = static_cast<int>(address.size());
      return result;
    }
    result.SelectionLength = editor.SelectionLength;
    return result;
  }
  result.Text = address + text;
  result.Caret = editor.Caret + static_cast<int>(address.size());
  result.SelectionLength = editor.SelectionLength;
  return result;
}

TEditorState QuoteContact(const TEditorState &editor, const QString &nick) {
  const QString quoted = u'"' + nick + u'"';
  TEditorState result;
  result.Text = editor.Text;
  result.Text.replace(editor.Caret, editor.SelectionLength, quoted);
  result.Caret = editor.Caret + static_cast<int>(quoted.size());
  return result;
}
