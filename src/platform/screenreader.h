// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

class QObject;
class QString;

// How a screen reader speaks an announcement: after what it is saying
// (polite), or at once, interrupting it (assertive).
enum class TAnnouncement { Polite, Assertive };

// Has a screen reader speak `text`, said by `source` (a widget of the
// window), wherever the keyboard's focus is: what a message arriving on a
// page needs, as the page is seldom the focused control. Nothing happens
// where no assistive technology listens.
void AnnounceToScreenReader(QObject &source, const QString &text, TAnnouncement how);
