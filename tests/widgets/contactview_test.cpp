// SPDX-License-Identifier: GPL-3.0-or-later
#include "consolecolors.h"
#include "contacticons.h"
#include "contactview.h"

#include <QPainter>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

QImage IconImage(const QIcon &icon) { return icon.pixmap(16, 16).toImage(); }

} // namespace

class ContactViewTest : public QObject {
  Q_OBJECT

private Q_SLOTS:
  void mirrorsTheListSorted() {
    TContactList list;
    TContactView view(list);
    for (const char *nick : {"bob", "Alice", "carl"})
      list.AddContact(nick, 1);
    QCOMPARE(view.Captions(), (QStringList{u"Alice"_s, u"bob"_s, u"carl"_s}));
    list.RemoveByNick("bob");
    QCOMPARE(view.Captions(), (QStringList{u"Alice"_s, u"carl"_s}));
    list.SetIgnored("carl", true);
    QCOMPARE(IconImage(view.item(view.ItemIndexOf("carl"))->icon()), IconImage(ContactIcon(6)));
    list.SetIgnored("carl", false);
    list.SetHidden("carl", true);
    QCOMPARE(IconImage(view.item(view.ItemIndexOf("carl"))->icon()), IconImage(ContactIcon(5)));
    list.ClearContacts();
    QCOMPARE(view.count(), 0);
  }

  // Rows come and go one at a time; after any sequence the view reads as
  // the list sorted from scratch (same keys in the order they came), and
  // every contact's row is found by its nick.
  void rowChangesKeepTheListsOrder() {
    TContactList list;
    TContactView view(list);
    const auto same = [&] {
      QStringList expected;
      for (const TContactInfo *c : list.SortedContacts())
        expected << list.DisplayName(*c);
      if (view.Captions() != expected)
        return false;
      for (int i = 0; i < list.Count(); ++i) {
        const int row = view.ItemIndexOf(list.Items(i).Nick);
        if (row < 0 || view.item(row)->data(Qt::UserRole).toByteArray() != list.Items(i).Nick)
          return false;
      }
      return true;
    };
    for (const char *nick : {"mia", "Zoe", "anna", "ANNA", "Anna", "bob", "émile", "Emil", "10", "9", "_x"})
      list.AddContact(nick, 0);
    QVERIFY2(same(), qPrintable(view.Captions().join(u' ')));
    for (const char *nick : {"ANNA", "Zoe", "nobody", "_x"})
      list.RemoveByNick(nick);
    list.AddContact("ANNA", 2); // comes back after the other two
    QVERIFY2(same(), qPrintable(view.Captions().join(u' ')));
    // A roll call: the list empties and fills again.
    list.ClearContacts();
    QCOMPARE(view.count(), 0);
    for (int n = 500; n > 0; --n)
      list.AddContact("peer" + QByteArray::number(n * 7919 % 1000), 1);
    QVERIFY(same());
  }

  void theSevenIconsDiffer() {
    for (int a = 0; a < 7; ++a) {
      for (int b = a + 1; b < 7; ++b)
        QVERIFY(IconImage(ContactIcon(a)) != IconImage(ContactIcon(b)));
    }
  }

  // On a light, a dark and both high-contrast palettes, every icon of the
  // list has an outline that stands out from the list's background (3:1 at
  // least, as marks must) and the seven still differ; the list draws its
  // icons anew when the palette changes.
  void theIconsStandOutOnEveryPalette_data() {
    QTest::addColumn<QColor>("base");
    QTest::newRow("light") << QColor(Qt::white);
    QTest::newRow("dark") << QColor(0x2a, 0x2e, 0x32);
    QTest::newRow("high contrast, dark") << QColor(Qt::black);
    QTest::newRow("high contrast, light") << QColor(Qt::white);
    QTest::newRow("grey") << QColor(0x80, 0x80, 0x80);
  }
  void theIconsStandOutOnEveryPalette() {
    QFETCH(QColor, base);
    const auto onBase = [&base](const QIcon &icon) {
      QImage image(16, 16, QImage::Format_ARGB32);
      image.fill(base);
      QPainter p(&image);
      icon.paint(&p, image.rect());
      return image;
    };
    for (int index = 0; index < 7; ++index) {
      const QImage drawn = onBase(ContactIcon(index, base));
      int standingOut = 0;
      for (int y = 0; y < drawn.height(); ++y)
        for (int x = 0; x < drawn.width(); ++x)
          standingOut += ContrastRatio(drawn.pixelColor(x, y), base) >= 3.0;
      QVERIFY2(standingOut >= 12, qPrintable(u"icon %1: %2 pixels"_s.arg(index).arg(standingOut)));
      for (int other = index + 1; other < 7; ++other)
        QVERIFY(drawn != onBase(ContactIcon(other, base)));
    }
    TContactList list;
    TContactView view(list);
    list.AddContact("anna", 2);
    QPalette palette = view.palette();
    palette.setColor(QPalette::Base, base);
    view.setPalette(palette);
    QCOMPARE(IconImage(view.item(0)->icon()), IconImage(ContactIcon(IconIndex(*list.FindContact("anna")), base)));
  }

  void clicks() {
    TContactList list;
    TContactView view(list);
    view.resize(150, 200);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    list.AddContact("Anna", 1);
    QStringList calls;
    connect(&view, &TContactView::AddressRequested, this,
            [&](const QString &nick) { calls.append(u"address "_s + nick); });
    connect(&view, &TContactView::QuoteRequested, this, [&](const QString &nick) { calls.append(u"quote "_s + nick); });
    connect(&view, &TContactView::ContextMenuRequested, this,
            [&](const QPoint &, const QByteArray &nick) { calls.append(u"menu "_s + QString::fromLatin1(nick)); });
    const QPoint anna = view.visualItemRect(view.item(0)).center();
    QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, anna);
    QTest::mouseClick(view.viewport(), Qt::LeftButton, Qt::ControlModifier, anna);
    QTest::mouseClick(view.viewport(), Qt::RightButton, {}, anna);
    QTest::mouseClick(view.viewport(), Qt::RightButton, {}, QPoint(75, 180)); // empty space
    QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, QPoint(75, 180));
    QCOMPARE(calls, (QStringList{u"address Anna"_s, u"quote Anna"_s, u"menu Anna"_s, u"menu "_s}));
    QVERIFY(view.selectedItems().isEmpty());
  }
};

QTEST_MAIN(ContactViewTest)
#include "contactview_test.moc"
