// SPDX-License-Identifier: GPL-3.0-or-later
#include "rtfwriter.h"

#include "consolecolors.h"

#include "savefile.h"

#include <QBuffer>
#include <QColor>
#include <QHash>
#include <QImage>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFragment>
#include <QTextImageFormat>
#include <QUrl>

using namespace Qt::StringLiterals;

namespace {

constexpr int TwipsPerPixel = 15; // at 96 pixels per inch

// Plain text for RTF: control words for the specials, \uN for anything
// beyond ASCII (with "?" for readers that do not know it).
QByteArray Escape(QStringView text) {
  QByteArray out;
  for (const QChar c : text) {
    const char16_t u = c.unicode();
    if (u == u'\\' || u == u'{' || u == u'}') {
      out += '\\';
      out += static_cast<char>(u);
    } else if (u == u'\t') {
      out += "\\tab ";
    } else if (u == QChar::LineSeparator || u == u'\n') {
      out += "\\line ";
    } else if (u >= 0x20 && u < 0x80) {
      out += static_cast<char>(u);
    } else if (u >= 0x80) {
      out += "\\u" + QByteArray::number(static_cast<int16_t>(u)) + '?';
    }
  }
  return out;
}

struct TTables {
  QList<QString> Fonts;
  QList<QColor> Colors;
  int Font(const QString &family) {
    qsizetype i = Fonts.indexOf(family);
    if (i < 0) {
      i = Fonts.size();
      Fonts.append(family);
    }
    return static_cast<int>(i);
  }
  int Color(const QColor &color) { // 0 is the automatic colour
    qsizetype i = Colors.indexOf(color);
    if (i < 0) {
      i = Colors.size();
      Colors.append(color);
    }
    return static_cast<int>(i) + 1;
  }
};

QByteArray Picture(const QTextDocument &document, const QTextImageFormat &format) {
  const QVariant resource = document.resource(QTextDocument::ImageResource, QUrl(format.name()));
  QImage image = resource.value<QImage>();
  if (image.isNull())
    return {};
  QByteArray png;
  QBuffer buffer(&png);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "PNG");
  const int width = format.width() > 0 ? qRound(format.width()) : image.width();
  const int height = format.height() > 0 ? qRound(format.height()) : image.height();
  QByteArray out = "{\\pict\\pngblip\\picw" + QByteArray::number(image.width()) + "\\pich" +
                   QByteArray::number(image.height()) + "\\picwgoal" + QByteArray::number(width * TwipsPerPixel) +
                   "\\pichgoal" + QByteArray::number(height * TwipsPerPixel) + "\n";
  const QByteArray hex = png.toHex();
  for (qsizetype i = 0; i < hex.size(); i += 128)
    out += hex.mid(i, 128) + '\n';
  return out + '}';
}

} // namespace

QByteArray DocumentToRtf(const QTextDocument &document) {
  TTables tables;
  const QFont base = document.defaultFont();
  tables.Font(base.family());
  QByteArray body;
  for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
    if (block != document.begin())
      body += "\\par\n";
    for (auto it = block.begin(); !it.atEnd(); ++it) {
      const QTextFragment fragment = it.fragment();
      const QTextCharFormat format = fragment.charFormat();
      if (format.isImageFormat()) {
        body += Picture(document, format.toImageFormat());
        continue;
      }
      const QStringList families = format.fontFamilies().toStringList();
      const QString family = families.isEmpty() ? base.family() : families.first();
      const qreal points = format.fontPointSize() > 0 ? format.fontPointSize() : base.pointSizeF();
      // The colour as the line was given it, not as this desktop's palette draws it.
      const int color = format.hasProperty(StoredColorProperty)
                            ? tables.Color(format.colorProperty(StoredColorProperty))
                        : format.hasProperty(QTextFormat::ForegroundBrush) ? tables.Color(format.foreground().color())
                                                                           : 0;
      const bool bold =
          format.hasProperty(QTextFormat::FontWeight) ? format.fontWeight() >= QFont::DemiBold : base.bold();
      const bool italic = format.hasProperty(QTextFormat::FontItalic) ? format.fontItalic() : base.italic();
      const bool underline =
          format.hasProperty(QTextFormat::TextUnderlineStyle) ? format.fontUnderline() : base.underline();
      body += "{\\f" + QByteArray::number(tables.Font(family)) + "\\fs" + QByteArray::number(qRound(points * 2)) +
              "\\cf" + QByteArray::number(color) + (bold ? "\\b" : "") + (italic ? "\\i" : "") +
              (underline ? "\\ul" : "") + ' ' + Escape(fragment.text()) + '}';
    }
  }

  QByteArray rtf = "{\\rtf1\\ansi\\ansicpg1252\\deff0\\uc1\n{\\fonttbl";
  for (qsizetype i = 0; i < tables.Fonts.size(); ++i)
    rtf += "{\\f" + QByteArray::number(i) + "\\fnil\\fcharset0 " + Escape(tables.Fonts[i]) + ";}";
  rtf += "}\n{\\colortbl ;";
  for (const QColor &c : std::as_const(tables.Colors))
    rtf += "\\red" + QByteArray::number(c.red()) + "\\green" + QByteArray::number(c.green()) + "\\blue" +
           QByteArray::number(c.blue()) + ';';
  rtf += "}\n\\viewkind4\\pard\\plain\n" + body + "\\par\n}\n";
  return rtf;
}

bool SaveDocumentAsRtf(const QTextDocument &document, const QString &path, QString *error) {
  return SaveWholeFile(path, DocumentToRtf(document), error);
}
