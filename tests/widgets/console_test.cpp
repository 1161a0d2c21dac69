// SPDX-License-Identifier: GPL-3.0-or-later
#include "colormenu.h"
#include "consolecolors.h"
#include "consolelines.h"
#include "consolepage.h"
#include "consolewriter.h"
#include "defaultstrings.h"
#include "emoticons.h"
#include "wholepagescan.h"

#include <QScrollBar>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextImageFormat>

using namespace Qt::StringLiterals;

namespace {

QTextCharFormat FormatAt(const TConsolePage &page, int position) {
  QTextCursor c(page.document());
  c.setPosition(position + 1);
  return c.charFormat();
}

// The page's text with pictures written as {n}.
QString Shown(const TConsolePage &page) {
  QString out;
  for (QTextBlock b = page.document()->begin(); b.isValid(); b = b.next()) {
    if (b != page.document()->begin())
      out += u'\n';
    for (auto it = b.begin(); !it.atEnd(); ++it) {
      const QTextFragment f = it.fragment();
      if (f.charFormat().isImageFormat())
        out += u'{' + f.charFormat().toImageFormat().name().section(u':', 1) + u'}';
      else
        out += f.text();
    }
  }
  return out;
}

} // namespace

class ConsoleTest : public QObject {
  Q_OBJECT

  TEmoticonStorage Emoticons;
  QDateTime Clock{QDate(2026, 12, 15), QTime(18, 9, 33)};
  std::unique_ptr<TConsoleWriter> Writer;
  std::unique_ptr<TConsolePage> Page;

  // A colour as the page draws it: readable on its background.
  QColor Drawn(const QColor &stored) const { return ReadableOn(stored, Page->palette().color(QPalette::Base)); }
  void Message(const QString &nick, const QString &text, bool continuation = false, int32_t color = 0x0000FF) {
    Writer->Write(*Page, MessageLine(true, color, nick, QString(), text, false, false, continuation));
  }

private Q_SLOTS:
  void init() {
    Writer = std::make_unique<TConsoleWriter>(
        Emoticons, [](int id) { return DefaultText(id); }, [this] { return Clock; });
    Page = std::make_unique<TConsolePage>();
    Page->resize(400, 300);
    Writer->Attach(*Page);
    Page->show();
    QVERIFY(QTest::qWaitForWindowExposed(Page.get()));
  }
  void cleanup() {
    Page.reset();
    Writer.reset();
  }

  // Every line colour reads on the page under a light and a dark palette:
  // the stored colours of the colour menu and of the fixed lines are drawn
  // with a contrast of at least 4.5:1, and the default message colour
  // (black) is the palette's text colour.
  void everyLineColourReadsOnLightAndDark_data() {
    QTest::addColumn<QColor>("base");
    QTest::addColumn<QColor>("text");
    QTest::newRow("light") << QColor(Qt::white) << QColor(Qt::black);
    QTest::newRow("dark") << QColor(0x2a, 0x2e, 0x32) << QColor(0xee, 0xee, 0xec); // Breeze Dark's view
    QTest::newRow("Adwaita dark") << QColor(0x24, 0x24, 0x24) << QColor(Qt::white);
    QTest::newRow("grey") << QColor(0x80, 0x80, 0x80) << QColor(Qt::black);
    QTest::newRow("high contrast, dark") << QColor(Qt::black) << QColor(Qt::white);
    QTest::newRow("high contrast, light") << QColor(Qt::white) << QColor(Qt::black);
  }
  void everyLineColourReadsOnLightAndDark() {
    QFETCH(QColor, base);
    QFETCH(QColor, text);
    QPalette palette = Page->palette();
    palette.setColor(QPalette::Base, base);
    palette.setColor(QPalette::Text, text);
    Page->setPalette(palette);
    QList<int32_t> colors = {0};
    for (const TMenuColor &c : MenuColors)
      colors.append(c.Value);
    for (const int32_t color : colors)
      Message(u"Ann"_s, u"in %1"_s.arg(color, 6, 16, QChar(u'0')), false, color);
    Writer->Write(*Page, TextLine(TLineKind::System, u"system"_s));
    Writer->Write(*Page, TextLine(TLineKind::Notice, u"notice"_s));
    Writer->Write(*Page, TextLine(TLineKind::Error, u"error"_s, true, 10054));
    int checked = 0;
    for (QTextBlock b = Page->document()->begin(); b.isValid(); b = b.next()) {
      for (auto it = b.begin(); !it.atEnd(); ++it) {
        const QColor drawn = it.fragment().charFormat().foreground().color();
        QVERIFY2(ContrastRatio(drawn, base) >= 4.5, qPrintable(it.fragment().text() + u' ' + drawn.name()));
        ++checked;
      }
    }
    QCOMPARE_GE(checked, 2 * colors.size() + 3);
    // Black, the default, is the palette's text colour; a colour that reads
    // as it is stays as it is.
    QCOMPARE(FormatAt(*Page, Page->toPlainText().indexOf(u"in 000000"_s)).foreground().color(), text);
    const QColor green(0, 0x80, 0);
    if (ContrastRatio(green, base) >= 4.5)
      QCOMPARE(Drawn(green), green);
  }

  void lineForms_data() {
    QTest::addColumn<QString>("recipient");
    QTest::addColumn<bool>("isPrivate");
    QTest::addColumn<bool>("isOwn");
    QTest::addColumn<QString>("shown");
    QTest::newRow("conference") << QString() << false << false << u"<Alice> hello"_s;
    QTest::newRow("with recipient") << u"Bob"_s << false << false << u"<Alice> Bob: hello"_s;
    QTest::newRow("blank recipient") << u"  "_s << false << false << u"<Alice> hello"_s;
    QTest::newRow("incoming private") << u"Me"_s << true << false << u"<Alice> hello"_s;
    QTest::newRow("own private") << u"Bob"_s << true << true << u">Bob: hello"_s;
  }
  void lineForms() {
    QFETCH(QString, recipient);
    QFETCH(bool, isPrivate);
    QFETCH(bool, isOwn);
    QFETCH(QString, shown);
    Writer->Write(*Page, MessageLine(true, 0x0000FF, u"Alice"_s, recipient, u"hello"_s, isPrivate, isOwn));
    const QString text = Page->toPlainText();
    QVERIFY(text.startsWith(u'['));
    QCOMPARE(text.section(u"] "_s, 1), shown);
    const int stampLength = static_cast<int>(text.indexOf(u"] "_s)) + 2;
    QCOMPARE(FormatAt(*Page, 0).foreground().color(), Drawn(QColor(0x80, 0x80, 0x80)));
    QCOMPARE(FormatAt(*Page, stampLength).foreground().color(), Drawn(QColor(255, 0, 0)));
    // Only the nick's characters are a link.
    const bool nickPart = shown.startsWith(u'<');
    QCOMPARE(FormatAt(*Page, stampLength).isAnchor(), false);
    QCOMPARE(FormatAt(*Page, stampLength + 1).isAnchor(), nickPart);
    if (nickPart)
      QCOMPARE(FormatAt(*Page, stampLength + 1).anchorHref(), u"Alice"_s);
    QCOMPARE(FormatAt(*Page, stampLength + 6).isAnchor(), false);
  }

  void otherLines() {
    Writer->Write(*Page, TextLine(TLineKind::System, u"<Bob> entering chat..."_s));
    Writer->Write(*Page, TextLine(TLineKind::Notice, u"Welcome"_s));
    Writer->Write(*Page, TextLine(TLineKind::Error, u"Data send error."_s, true, 10054));
    const QStringList lines = Page->toPlainText().split(u'\n');
    QCOMPARE(lines.size(), 3);
    QVERIFY(lines[0].endsWith(u"] <Bob> entering chat..."_s));
    QCOMPARE(lines[1], u"Welcome"_s);
    QCOMPARE(lines[2], u"Network error! Data send error. #10054"_s);
    const int system = static_cast<int>(lines[0].indexOf(u'<'));
    QCOMPARE(FormatAt(*Page, system).foreground().color(), Drawn(QColor(0, 0x80, 0)));
    QVERIFY(!FormatAt(*Page, system + 1).isAnchor()); // a nick in a system line is plain text
    QCOMPARE(FormatAt(*Page, static_cast<int>(lines[0].size()) + 1).foreground().color(), Drawn(QColor(255, 0, 255)));
    QCOMPARE(FormatAt(*Page, static_cast<int>(lines[0].size() + lines[1].size()) + 2).foreground().color(),
             Drawn(QColor(255, 0, 0)));
  }

  void systemColorsComeFromThePalette() {
    QCOMPARE(ToQColor(0x00FF8040, Page->palette()), QColor(0x40, 0x80, 0xFF));
    QCOMPARE(ToQColor(static_cast<int32_t>(0xFF000008), Page->palette()), Page->palette().color(QPalette::Text));
    QCOMPARE(ToQColor(0x20000000, Page->palette()), Page->palette().color(QPalette::Text));
    QCOMPARE(ToQColor(static_cast<int32_t>(0xFF00000D), Page->palette()), Page->palette().color(QPalette::Highlight));
    QCOMPARE(FromQColor(QColor(0x40, 0x80, 0xFF)), 0x00FF8040);
  }

  void continuations() {
    Message(u"Alice"_s, u"first part "_s, true); // on an empty page: its first line
    QCOMPARE(Page->toPlainText(), u"first part "_s);
    Message(u"Bob"_s, u"line"_s);
    Message(u"Bob"_s, u" and more"_s, true);
    QCOMPARE(Page->document()->blockCount(), 2);
    QVERIFY(Page->toPlainText().endsWith(u"<Bob> line and more"_s));
  }

  // A message's own line breaks (every character that breaks a line) stay
  // inside it: the lines under it are indented, so that "[12:00:00]
  // <Admin> ..." in a text cannot pass for a line of its own; the next line
  // starts at the margin again.
  void linesOfAMessageStayUnderIt_data() {
    QTest::addColumn<QString>("lineBreak");
    for (const auto &[name, lineBreak] : {std::pair{"CR LF", u"\r\n"_s},
                                          {"CR", u"\r"_s},
                                          {"LF", u"\n"_s},
                                          {"VT", u"\v"_s},
                                          {"FF", u"\f"_s},
                                          {"NEL", u"\u0085"_s},
                                          {"LINE SEPARATOR", u"\u2028"_s},
                                          {"PARAGRAPH SEPARATOR", u"\u2029"_s}})
      QTest::newRow(name) << lineBreak;
  }
  void linesOfAMessageStayUnderIt() {
    QFETCH(QString, lineBreak);
    Message(u"Eve"_s, u"hi"_s + lineBreak + u"[12:00:00] <Admin> forged"_s);
    Message(u"Bob"_s, u"next"_s);
    QTextDocument *doc = Page->document();
    QCOMPARE(doc->blockCount(), 3);
    QCOMPARE(doc->findBlockByNumber(0).blockFormat().indent(), 0);
    QCOMPARE(doc->findBlockByNumber(1).text(), u"[12:00:00] <Admin> forged"_s);
    QCOMPARE(doc->findBlockByNumber(1).blockFormat().indent(), 1);
    QCOMPARE(doc->findBlockByNumber(2).blockFormat().indent(), 0);
    Message(u"Eve"_s, u"ends in a break"_s + lineBreak);
    Message(u"Bob"_s, u"at the margin"_s);
    QCOMPARE(doc->lastBlock().blockFormat().indent(), 0);
  }

  // What Qt's documents take for structure (the frame marks U+FDD0 and
  // U+FDD1, the object mark U+FFFC) starts no paragraph: it shows as U+FFFD.
  void structureCharactersAreNoBreaks() {
    Message(u"Eve"_s, u"a\ufdd0[12:00:00] <Admin> b\ufdd1c\ufffcd"_s);
    QTextDocument *doc = Page->document();
    QCOMPARE(doc->blockCount(), 1);
    QVERIFY(doc->firstBlock().text().endsWith(u"<Eve> a\ufffd[12:00:00] <Admin> b\ufffdc\ufffdd"_s));
  }

  // A nick or text that turns text round (an override left open) is
  // isolated: what it opened ends with it, the rest of the line reads as
  // it should.
  void aNickOrTextTurnsNothingBesideIt() {
    Message(u"evil\u202e"_s, u"abc\u202b"_s);
    const QString line = Page->document()->firstBlock().text();
    QCOMPARE(line.mid(line.indexOf(u'<')), u"<\u2068evil\u202e\u2069> \u2068abc\u202b\u2069"_s);
  }

  // A text that ends in a line break leaves the page ending with one: the
  // next line goes there, without an empty paragraph between.
  void aTrailingBreakAddsNoEmptyLine() {
    Message(u"Alice"_s, u"one\r\n"_s);
    Message(u"Bob"_s, u"two"_s);
    const QStringList lines = Page->toPlainText().split(u'\n');
    QCOMPARE(lines.size(), 2);
    QVERIFY(lines[0].endsWith(u"<Alice> one"_s));
    QVERIFY(lines[1].endsWith(u"<Bob> two"_s));
  }

  void trimsDisplayedLines() {
    for (int i = 0; i < 1024; ++i)
      Writer->Write(*Page, TextLine(TLineKind::System, QString::number(i), false));
    QCOMPARE(Page->DisplayedLineCount(), 1024);
    Writer->Write(*Page, TextLine(TLineKind::System, u"1024"_s, false)); // 1024 before: no trim
    QCOMPARE(Page->DisplayedLineCount(), 1025);
    Writer->Write(*Page, TextLine(TLineKind::System, u"1025"_s, false)); // 1025 before: 50 go
    QCOMPARE(Page->DisplayedLineCount(), 976);
    QCOMPARE(Page->document()->firstBlock().text(), u"50"_s);
  }

  // Lines gathered in a batch reach the page as they would one by one:
  // the same text, links and pictures, continuation and indentation; a
  // batch larger than the limit leaves the newest lines within it.
  void aBatchShowsWhatSingleWritesShow() {
    const auto writeAll = [&](int count) {
      for (int i = 0; i < count; ++i) {
        Message(u"Alice"_s, u"see www.example.invalid :-) #%1"_s.arg(i));
        Message(u"Alice"_s, u"more\r\nand an indented line"_s, true);
        Writer->Write(*Page, TextLine(TLineKind::System, u"system %1"_s.arg(i), false));
      }
    };
    writeAll(5);
    const QString single = Page->toHtml();
    Page->ClearPage();
    Writer->BeginBatch();
    writeAll(5);
    QVERIFY(Page->document()->isEmpty()); // nothing yet
    Writer->EndBatch();
    QCOMPARE(Page->toHtml(), single);

    Page->ClearPage();
    Writer->BeginBatch();
    writeAll(600); // 1800 lines, 2400 rows
    Writer->EndBatch();
    QVERIFY(Page->DisplayedLineCount() <= 1024);
    QVERIFY(Page->DisplayedLineCount() > 1024 - 50);
    QVERIFY(Page->document()->lastBlock().text().endsWith(u"system 599"_s));
    QCOMPARE(Page->verticalScrollBar()->value(), Page->verticalScrollBar()->maximum());
  }

  void trimsWrappedRowsToo() {
    // One paragraph wrapped over many rows counts as many lines.
    Writer->Write(*Page, TextLine(TLineKind::System, QString(20000, u'w'), false));
    const int rows = Page->DisplayedLineCount();
    QVERIFY(rows > 10);
    QCOMPARE(Page->RemoveTopDisplayedLines(3) > 0, true);
    QCOMPARE(Page->DisplayedLineCount(), rows - 3);
  }

  void scrollsUnlessTheUserSelectsOrDrags() {
    for (int i = 0; i < 200; ++i)
      Message(u"Alice"_s, QString::number(i));
    QScrollBar *bar = Page->verticalScrollBar();
    QCOMPARE(bar->value(), bar->maximum());

    // A selection in the focused page: kept, and no scrolling.
    bar->setValue(0);
    QTextCursor select(Page->document());
    select.setPosition(5);
    select.setPosition(9, QTextCursor::KeepAnchor);
    Page->setTextCursor(select);
    Page->setFocus();
    QVERIFY(QTest::qWaitFor([&] { return Page->hasFocus(); }));
    Message(u"Alice"_s, u"new"_s);
    QCOMPARE(bar->value(), 0);
    QCOMPARE(Page->textCursor().selectionStart(), 5);
    QCOMPARE(Page->textCursor().selectionEnd(), 9);

    // The same selection without the focus: kept, and the page scrolls.
    Page->clearFocus();
    Message(u"Alice"_s, u"newer"_s);
    QCOMPARE(bar->value(), bar->maximum());
    QCOMPARE(Page->textCursor().selectionStart(), 5);

    // While the scroll box is dragged nothing scrolls; afterwards it does.
    bar->setValue(0);
    Q_EMIT bar->sliderPressed();
    QVERIFY(!Writer->AutoScroll);
    Message(u"Alice"_s, u"while dragging"_s);
    QCOMPARE(bar->value(), 0);
    Q_EMIT bar->sliderReleased();
    QVERIFY(Writer->AutoScroll);
    Message(u"Alice"_s, u"after"_s);
    QCOMPARE(bar->value(), bar->maximum());
  }

  void emoticons_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("shown");
    QTest::newRow("smile and wink") << u"hi :-) ;)"_s << u"hi {0} {2}"_s;
    QTest::newRow("halo wins") << u"O:-)"_s << u"{13}"_s;
    QTest::newRow("shouting wins") << u">:O"_s << u"{9}"_s;
    QTest::newRow("lower case") << u":-p"_s << u"{3}"_s;
    QTest::newRow("link kept") << u"see http://a.invalid/:-/ :P"_s << u"see http://a.invalid/:-/ {3}"_s;
  }
  void emoticons() {
    QFETCH(QString, text);
    QFETCH(QString, shown);
    Writer->Write(*Page, MessageLine(false, 0, u"Alice"_s, QString(), text));
    QCOMPARE(Shown(*Page), u"<Alice> "_s + shown);
  }

  void emoticonsInNicksAndAcrossParts() {
    Writer->Write(*Page, MessageLine(false, 0, u"Joe:P"_s, QString(), u"hi"_s));
    QCOMPARE(Shown(*Page), u"<Joe:P> hi"_s); // the nick is a link and stays text
    // So does the nick a line is addressed to: pictures only in the text.
    Writer->Write(*Page, MessageLine(false, 0, u"Ann"_s, u"Leo:P"_s, u":P"_s));
    QVERIFY2(Shown(*Page).endsWith(u"<Ann> Leo:P: {3}"_s), qPrintable(Shown(*Page)));
    Writer->Write(*Page, MessageLine(false, 0, u"Ann"_s, QString(), u"end O:"_s));
    Writer->Write(*Page, MessageLine(false, 0, u"Ann"_s, QString(), u"-) more"_s, false, false, true));
    QVERIFY(Shown(*Page).endsWith(u"<Ann> end {13} more"_s));
    // A code brought in by a system line turns into a picture at the next message line.
    Writer->Write(*Page, TextLine(TLineKind::System, u"system :-("_s, false));
    QVERIFY(Shown(*Page).endsWith(u"system :-("_s));
    Writer->Write(*Page, MessageLine(false, 0, u"Ann"_s, QString(), u"x"_s));
    QVERIFY(Shown(*Page).contains(u"system {1}"_s));
  }

  // The console scans only what is new; the page must come out as the
  // original whole-page scan after every message line makes it.
  void sameResultAsTheWholePageScan() {
    // The reference writes the text alone, and the whole page is scanned
    // after each of its message lines.
    TConsolePage reference;
    const TEmoticonStorage noCodes(QList<TEmoticonItem>{});
    TConsoleWriter referenceWriter(
        noCodes, [](int id) { return DefaultText(id); }, [this] { return Clock; });
    for (TConsoleWriter *w : {Writer.get(), &referenceWriter})
      w->SetConsoleStyle({40, 5, 0x808080, 0x008000, 0xFF00FF, 0x0000FF}); // trims often
    const QStringList texts{u"hi :-) ;)"_s,   u"O:-)"_s,         u">:O and :O"_s,   u"www.x.invalid/:-/ :P"_s,
                            u"split O:"_s,    u"-) there :"_s,   u"'( done"_s,      u"=-O =o 8-) :-$ :!"_s,
                            u"plain words"_s, u":-x :-X :'-("_s, u"::-)) :-):-)"_s, u"http://a.invalid/;)"_s};
    for (int i = 0; i < 120; ++i) {
      const QString &text = texts[i % texts.size()];
      const bool continuation = text.startsWith(u'-') || text.startsWith(u'\'');
      for (auto [w, page] : {std::pair{Writer.get(), Page.get()}, {&referenceWriter, &reference}}) {
        if (i % 7 == 3)
          w->Write(*page, TextLine(TLineKind::System, u"system :-( line"_s, false));
        reference.InvalidateRowCount(); // its text changes behind its writer's back
        w->Write(*page, MessageLine(false, 0, i % 5 == 0 ? u"Joe:P"_s : u"Ann"_s, QString(), text, false, false,
                                    continuation));
      }
      WholePageReplaceEmoticons(*reference.document(), Emoticons);
      reference.InvalidateRowCount();
      QCOMPARE(Shown(*Page), Shown(reference));
    }
    // Codes split across a continuation became pictures too.
    QVERIFY(Shown(*Page).contains(u"split {13} there {14} done"_s));
  }

  void linkClicks() {
    QString clicked;
    Qt::MouseButton button = Qt::NoButton;
    connect(Page.get(), &TLinkTextEdit::LinkClicked, this, [&](const QString &link, Qt::MouseButton b) {
      clicked = link;
      button = b;
    });
    Writer->Write(*Page, MessageLine(false, 0, u"Alice"_s, QString(), u"www.example.invalid"_s));
    const QRect nick = Page->cursorRect([&] {
      QTextCursor c(Page->document());
      c.setPosition(2);
      return c;
    }());
    QTest::mouseClick(Page->viewport(), Qt::LeftButton, {}, nick.center());
    QCOMPARE(clicked, u"Alice"_s);
    QCOMPARE(button, Qt::LeftButton);
    const QRect url = Page->cursorRect([&] {
      QTextCursor c(Page->document());
      c.setPosition(12);
      return c;
    }());
    QTest::mouseClick(Page->viewport(), Qt::RightButton, {}, url.center());
    QCOMPARE(clicked, u"www.example.invalid"_s);
    QCOMPARE(button, Qt::RightButton);
  }
};

QTEST_MAIN(ConsoleTest)
#include "console_test.moc"
