// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>

class QTextDocument;

// A console page as a rich-text document: every line with its colours and
// fonts, and the emoticon pictures embedded as PNG (\pict\pngblip) at
// their size in twips, so that a word processor shows the page as it
// looked.
QByteArray DocumentToRtf(const QTextDocument &document);

// Writes the document to `path`; false, with `error` set, when it cannot.
bool SaveDocumentAsRtf(const QTextDocument &document, const QString &path, QString *error = nullptr);
