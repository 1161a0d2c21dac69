// SPDX-License-Identifier: GPL-3.0-or-later
#include "plaintext.h"

using namespace Qt::StringLiterals;

namespace {

const QString ToolTipStart = u"<p style=\"white-space:pre-wrap\">"_s;
const QString ToolTipEnd = u"</p>"_s;

} // namespace

QString PlainToolTip(const QString &text) {
  if (text.isEmpty())
    return {};
  return ToolTipStart + text.toHtmlEscaped() + ToolTipEnd;
}

QString PlainToolTipText(const QString &toolTip) {
  if (!toolTip.startsWith(ToolTipStart) || !toolTip.endsWith(ToolTipEnd))
    return toolTip;
  QString text = toolTip.mid(ToolTipStart.size(), toolTip.size() - ToolTipStart.size() - ToolTipEnd.size());
  // What toHtmlEscaped wrote, the ampersand last.
  text.replace(u"&lt;"_s, u"<"_s).replace(u"&gt;"_s, u">"_s).replace(u"&quot;"_s, u"\""_s).replace(u"&amp;"_s, u"&"_s);
  return text;
}
