// SPDX-License-Identifier: GPL-3.0-or-later
#include "defaultstrings.h"
#include "popupmsg.h"

#include <QTest>

using namespace Qt::StringLiterals;

// The popup on a screen 1280 wide whose work area ends 40 pixels above the
// bottom (a task bar below); its timers' handlers are called directly.
class PopupTest : public QObject {
  Q_OBJECT

  std::unique_ptr<TFormPopupMsg> Popup;
  QList<int> Clicks;
  const QRect Area{0, 0, 1280, 984};

  int Rest() const { return Area.width() - Popup->width(); }
  int Ticks(int limit = 100) {
    int n = 0;
    while (Popup->MoveTimer().isActive() && n < limit) {
      Popup->SlideStep();
      ++n;
    }
    return n;
  }

private Q_SLOTS:
  void init() {
    Popup = std::make_unique<TFormPopupMsg>([](int id) { return DefaultText(id); });
    Popup->SetScreen([this] { return Area; }, [] { return 1280; });
    Clicks.clear();
    connect(Popup.get(), &TFormPopupMsg::Clicked, this, [this](int x) { Clicks.append(x); });
  }
  void cleanup() { Popup.reset(); }

  void slidesInStaysAndSlidesOut() {
    Popup->ShowPopup(u"Alice"_s, u"hello"_s, 0x0000FF, false, 4, true);
    QCOMPARE(Popup->Caption(), u"Alice"_s);
    QCOMPARE(Popup->PopupTextColor(), 0x0000FF);
    QCOMPARE(Popup->x(), 1280 + 8); // just outside the screen
    QCOMPARE(Popup->y() + Popup->height(), Area.bottom() + 1);
    QCOMPARE(Popup->width(), 233);
    QVERIFY(Popup->isVisible());
    QVERIFY(!Popup->CloseTimer().isActive());
    QCOMPARE(Ticks(), 16); // 16 steps of 16 pixels, about 160 ms
    QCOMPARE(Popup->x(), Rest());
    QVERIFY(Popup->CloseTimer().isActive()); // the showing time counts from the arrival
    QCOMPARE(Popup->CloseTimer().interval(), 4000);
    Popup->TimeToClose();
    QVERIFY(!Popup->SlidingIn());
    QVERIFY(Ticks() > 10);
    QVERIFY(!Popup->isVisible());
  }

  void heightFollowsTheText() {
    QCOMPARE(Popup->FitHeight(QString()), 49);
    QStringList lines;
    for (int i = 0; i < 20; ++i)
      lines.append(u"line"_s);
    QCOMPARE(Popup->FitHeight(lines.join(u'\n')), 214);
    const int one = Popup->FitHeight(u"one line"_s);
    QVERIFY(one >= 49 && one < 214);
    QCOMPARE(Popup->FitHeight(u"&&&"_s), one); // "&" is an ordinary character
  }

  void privateCaptionAndClick() {
    Popup->ShowPopup(u"Bob"_s, u"psst"_s, 0, true, 4, true);
    QCOMPARE(Popup->Caption(), u"Bob (private)"_s);
    QTest::mouseClick(Popup.get(), Qt::LeftButton, {}, QPoint(100, 30));
    QCOMPARE(Clicks, QList<int>{10000});
    QVERIFY(!Popup->isVisible());
    QVERIFY(!Popup->MoveTimer().isActive());
    Popup->ShowPopup(u"Ann"_s, u"hi"_s, 0, false, 4, true);
    QTest::mouseClick(Popup.get(), Qt::LeftButton, {}, QPoint(100, 30));
    QCOMPARE(Clicks, (QList<int>{10000, 5000}));
  }

  void zeroSecondsStaysUntilClosed() {
    Popup->ShowPopup(u"Alice"_s, u"stays"_s, 0, false, 0, true);
    Ticks();
    QVERIFY(Popup->isVisible());
    QVERIFY(!Popup->CloseTimer().isActive());
    Popup->CloseClicked();
    QVERIFY(!Popup->isVisible());
  }

  // A new notification while one is on screen takes its place where it
  // is; once the old one is leaving, the new one comes in anew.
  void aNewNotificationReplacesTheOld() {
    Popup->ShowPopup(u"First"_s, u"one"_s, 0, false, 4, true);
    Popup->SlideStep();
    Popup->SlideStep();
    const int x = Popup->x();
    Popup->ShowPopup(u"Second"_s, u"two\nlines"_s, 0, false, 4, true);
    QCOMPARE(Popup->Caption(), u"Second"_s);
    QCOMPARE(Popup->x(), x); // goes on coming in
    QVERIFY(Popup->SlidingIn());
    QCOMPARE(Popup->height(), Popup->FitHeight(u"two\nlines"_s));
    Popup->HidePopup();
    Popup->ShowPopup(u"Third"_s, u"three"_s, 0, false, 4, true);
    QCOMPARE(Popup->Caption(), u"Third"_s);
    QCOMPARE(Popup->x(), 1288); // starts again from outside the screen
  }

  void withoutAnimationItJumps() {
    Popup->ShowPopup(u"Alice"_s, u"hello"_s, 0, false, 4, false);
    QCOMPARE(Ticks(), 1);
    QCOMPARE(Popup->x(), Rest());
    Popup->HidePopup();
    QCOMPARE(Ticks(), 1);
    QVERIFY(!Popup->isVisible());
  }

  void neverTakesTheFocus() {
    QVERIFY(Popup->testAttribute(Qt::WA_ShowWithoutActivating));
    QVERIFY(Popup->windowFlags() & Qt::WindowStaysOnTopHint);
    QVERIFY(Popup->windowFlags() & Qt::FramelessWindowHint);
    QVERIFY(Popup->windowFlags() & Qt::WindowDoesNotAcceptFocus);
  }
};

QTEST_MAIN(PopupTest)
#include "popup_test.moc"
