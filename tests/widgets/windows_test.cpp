#include "config.h"
#include "configtable.h"
#include "mainform.h"
#include "translatorform.h"

#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

// Both programs' windows come up with their captions and the sizes their
// settings give.
class WindowsTest : public QObject {
  Q_OBJECT

private Q_SLOTS:
  void chatWindow() {
    TConfig config(ChatConfigProfile(u"windows-1252"_s));
    config.SetInt(ChatCfg::window_width, 700);
    TMainForm form(config);
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    QCOMPARE(form.windowTitle(), u"Quillo Chat"_s);
    QCOMPARE(form.minimumSize(), QSize(450, 240));
    QCOMPARE(form.width(), 700);
  }

  void translatorWindow() {
    TConfig config(ToolConfigProfile());
    TTranslatorForm form(config);
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    QCOMPARE(form.windowTitle(), u"Quillo Chat Translation Tool 1.0"_s);
    QCOMPARE(form.size(), QSize(580, 470));
  }
};

QTEST_MAIN(WindowsTest)
#include "windows_test.moc"
