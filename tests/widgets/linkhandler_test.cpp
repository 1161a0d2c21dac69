// SPDX-License-Identifier: GPL-3.0-or-later
#include "linkhandler.h"
#include "messageeditor.h"

#include <QTest>

using namespace Qt::StringLiterals;

class LinkHandlerTest : public QObject {
  Q_OBJECT

private Q_SLOTS:
  void clicks() {
    TMessageEditor editor;
    TLinkHandler handler(&editor);
    QStringList opened;
    handler.OpenLink = [&](const QString &link) {
      opened.append(link);
      return true;
    };
    handler.IsPresent = [](const QString &nick) { return nick == u"Alice" || nick == u"Bob"; };

    editor.setPlainText(u"Bob: hello"_s);
    handler.OpenClickedLink(u"Alice"_s, Qt::LeftButton);
    QCOMPARE(editor.toPlainText(), u"Alice: hello"_s);

    handler.OpenClickedLink(u"Carl"_s, Qt::LeftButton); // gone: nothing
    QCOMPARE(editor.toPlainText(), u"Alice: hello"_s);

    handler.OpenClickedLink(u"www.example.invalid"_s, Qt::RightButton);
    QCOMPARE(handler.PendingLink(), u"www.example.invalid"_s);
    QVERIFY(opened.isEmpty()); // opened after the click has been handled
    QTRY_COMPARE(opened, QStringList{u"www.example.invalid"_s});

    // https opens too (the program's own home page is https), and a link
    // the desktop cannot open is reported.
    QStringList failed;
    connect(&handler, &TLinkHandler::OpenFailed, this, [&](const QString &link) { failed.append(link); });
    handler.OpenClickedLink(u"https://secure.invalid/"_s, Qt::LeftButton);
    QTRY_COMPARE(opened.size(), 2);
    QVERIFY(failed.isEmpty());
    handler.OpenLink = [](const QString &) { return false; };
    handler.OpenClickedLink(u"ftp://gone.invalid/"_s, Qt::LeftButton);
    QTRY_COMPARE(failed, QStringList{u"ftp://gone.invalid/"_s});

    handler.OpenClickedLink(u"gopher://old.invalid/"_s, Qt::LeftButton); // no shell prefix: nothing
    QTest::qWait(0);
    QCOMPARE(failed.size(), 1);
  }

  void desktopUrls() {
    QCOMPARE(TLinkHandler::DesktopUrl(u"www.a.invalid/x"_s), u"http://www.a.invalid/x"_s);
    QCOMPARE(TLinkHandler::DesktopUrl(u"\\\\server\\share\\f.txt"_s), u"smb://server/share/f.txt"_s);
    QCOMPARE(TLinkHandler::DesktopUrl(u"mailto:a@b.invalid"_s), u"mailto:a@b.invalid"_s);
  }
};

QTEST_MAIN(LinkHandlerTest)
#include "linkhandler_test.moc"
