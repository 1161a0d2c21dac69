// SPDX-License-Identifier: GPL-3.0-or-later
// A saved session opens in a word processor as it looked in the chat:
// LibreOffice converts the RTF to PDF, and poppler shows what is in it.
#include "consolelines.h"
#include "consolepage.h"
#include "consolewriter.h"
#include "defaultstrings.h"
#include "emoticons.h"
#include "rtfwriter.h"

#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Runs a tool to its end (at most 3 minutes); false when it fails.
bool Run(const QString &program, const QStringList &arguments, const QProcessEnvironment &env, QByteArray *out,
         QString &why) {
  QProcess process;
  process.setProcessEnvironment(env);
  process.start(program, arguments);
  if (!process.waitForFinished(180000)) {
    process.kill();
    process.waitForFinished();
    why = program + u" did not finish"_s;
    return false;
  }
  if (out)
    *out = process.readAllStandardOutput();
  if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
    why = program + u": "_s + QString::fromLocal8Bit(process.readAllStandardError());
    return false;
  }
  return true;
}

int CountPixels(const QImage &image, const std::function<bool(QColor)> &match) {
  int n = 0;
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x)
      n += match(image.pixelColor(x, y)) ? 1 : 0;
  }
  return n;
}

} // namespace

class RtfTest : public QObject {
  Q_OBJECT

  TEmoticonStorage Emoticons;

  // A page with a red and a green message line and two emoticons.
  void Fill(TConsolePage &page) {
    TConsoleWriter writer(Emoticons, [](int id) { return DefaultText(id); });
    QFont font(u"DejaVu Sans"_s);
    font.setPointSize(20);
    page.document()->setDefaultFont(font);
    writer.Write(page, MessageLine(true, 0x0000FF, u"Alice"_s, QString(), u"RED RED RED :-)"_s));
    writer.Write(page, MessageLine(true, 0x008000, u"Bob"_s, QString(), u"GREEN GREEN ;-) {}\\ Grüße"_s));
  }

private Q_SLOTS:
  void writesColoursFontsAndPictures() {
    TConsolePage page;
    Fill(page);
    const QByteArray rtf = DocumentToRtf(*page.document());
    QVERIFY(rtf.startsWith("{\\rtf1"));
    QCOMPARE(rtf.count("{\\pict\\pngblip"), 2);
    QVERIFY(rtf.contains("\\picwgoal285\\pichgoal285"));
    QVERIFY(rtf.contains("\\red255\\green0\\blue0;"));
    QVERIFY(rtf.contains("\\red0\\green128\\blue0;"));
    QVERIFY(rtf.contains("\\fs40"));
    QVERIFY(rtf.contains("\\{\\}\\\\ Gr\\u252?\\u223?e"));
    QVERIFY(rtf.contains("DejaVu Sans;"));
  }

  void opensInAWordProcessor() {
    const QString soffice = QStandardPaths::findExecutable(u"soffice"_s);
    const QString pdfimages = QStandardPaths::findExecutable(u"pdfimages"_s);
    const QString pdftoppm = QStandardPaths::findExecutable(u"pdftoppm"_s);
    if (soffice.isEmpty() || pdfimages.isEmpty() || pdftoppm.isEmpty())
      QSKIP("needs LibreOffice (libreoffice-writer-nogui) and poppler-utils, which tools/deps.sh installs");

    QTemporaryDir dir;
    TConsolePage page;
    Fill(page);
    const QString rtf = dir.filePath(u"session.rtf"_s);
    QVERIFY(SaveDocumentAsRtf(*page.document(), rtf));

    // LibreOffice gets a profile and a HOME of its own.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(u"HOME"_s, dir.path());
    QString why;
    QVERIFY2(Run(soffice,
                 {u"-env:UserInstallation=file://"_s + dir.filePath(u"profile"_s), u"--headless"_s, u"--convert-to"_s,
                  u"pdf"_s, u"--outdir"_s, dir.path(), rtf},
                 env, nullptr, why),
             qPrintable(why));
    const QString pdf = dir.filePath(u"session.pdf"_s);
    QVERIFY(QFile::exists(pdf));

    QByteArray images;
    QVERIFY2(Run(pdfimages, {u"-list"_s, pdf}, env, &images, why), qPrintable(why));
    // One "image" line per picture (each with its "smask" of transparency),
    // at 19 pixels in the 96-pixels-per-inch of the page: 38 pixels at 192.
    int pictures = 0;
    for (const QByteArray &line : images.split('\n')) {
      const QList<QByteArray> columns = line.simplified().split(' ');
      if (columns.value(2) == "image") {
        ++pictures;
        QCOMPARE(columns.value(3), QByteArray("38"));
        QCOMPARE(columns.value(12), QByteArray("192"));
      }
    }
    QCOMPARE(pictures, 2);

    QVERIFY2(Run(pdftoppm,
                 {u"-png"_s, u"-r"_s, u"96"_s, u"-f"_s, u"1"_s, u"-l"_s, u"1"_s, pdf, dir.filePath(u"page"_s)}, env,
                 nullptr, why),
             qPrintable(why));
    const QImage rendered(dir.filePath(u"page-1.png"_s));
    QVERIFY(!rendered.isNull());
    const int red = CountPixels(rendered, [](QColor c) { return c.red() > 200 && c.green() < 60 && c.blue() < 60; });
    const int green = CountPixels(rendered, [](QColor c) { return c.green() > 100 && c.red() < 60 && c.blue() < 60; });
    const int yellow =
        CountPixels(rendered, [](QColor c) { return c.red() > 230 && c.green() > 180 && c.blue() < 120; });
    QVERIFY2(red > 50, qPrintable(QString::number(red)));
    QVERIFY2(green > 50, qPrintable(QString::number(green)));
    QVERIFY2(yellow > 50, qPrintable(QString::number(yellow))); // the faces of the pictures
  }
};

QTEST_MAIN(RtfTest)
#include "rtf_test.moc"
