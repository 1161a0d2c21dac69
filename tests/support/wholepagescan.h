// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The emoticon replacement exactly as first designed, for comparison: after
// every message line, every code is searched backwards over the whole page
// with the text widget's own search. Tests check that the console's faster
// scan gives the same page; the console benchmark measures both.

#include "emoticonpictures.h"
#include "emoticons.h"

#include <QTextCursor>
#include <QTextDocument>
#include <QTextImageFormat>
#include <QUrl>

inline void WholePageReplaceEmoticons(QTextDocument &doc, const TEmoticonStorage &storage) {
  for (int i = 0; i < EmoticonPictureCount; ++i) {
    const QUrl name(QStringLiteral("emoticon:%1").arg(i));
    if (!doc.resource(QTextDocument::ImageResource, name).isValid())
      doc.addResource(QTextDocument::ImageResource, name, EmoticonPicture(i, 2.0));
  }
  for (int i = storage.Count() - 1; i >= 0; --i) {
    const TEmoticonItem &item = storage.GetItem(i);
    QTextCursor from(&doc);
    from.movePosition(QTextCursor::End);
    while (true) {
      const QTextCursor found = doc.find(item.Code, from, QTextDocument::FindBackward);
      if (found.isNull())
        break;
      bool link = false;
      for (int p = found.selectionStart(); p < found.selectionEnd() && !link; ++p) {
        QTextCursor c(&doc);
        c.setPosition(p + 1);
        link = c.charFormat().isAnchor();
      }
      if (!link) {
        QTextCursor replace = found;
        QTextImageFormat picture;
        picture.setName(QStringLiteral("emoticon:%1").arg(item.PictureIndex));
        picture.setWidth(EmoticonPictureSize);
        picture.setHeight(EmoticonPictureSize);
        picture.setVerticalAlignment(QTextCharFormat::AlignMiddle);
        replace.insertImage(picture);
      }
      from = QTextCursor(&doc);
      from.setPosition(found.selectionStart());
    }
  }
}
