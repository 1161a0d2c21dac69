// SPDX-License-Identifier: GPL-3.0-or-later
// The windows on an X11 desktop with a window manager (openbox) and no
// tray, on an Xvfb of the test's own at scale 2 on a 1280 x 800 screen:
// every window of both programs, title bar and borders included, lies
// wholly in the work area, with the dialogs' buttons in sight; and without
// a tray, Esc, the close box and minimising never lose the chat window.
// Skipped where Xvfb or openbox is missing.
#include "aboutbox.h"
#include "builtfiles.h"
#include "chatwindow.h"
#include "configtable.h"
#include "defaultstrings.h"
#include "historywindow.h"
#include "mainframe.h"
#include "messageeditor.h"
#include "nameeditdialog.h"
#include "paramsdialog.h"
#include "stringids.h"
#include "translatorform.h"
#include "x11testdesktop.h"

#include <QApplication>
#include <QGroupBox>
#include <QPushButton>
#include <QScreen>
#include <QSystemTrayIcon>
#include <QTest>

#include <cstdio>

using namespace Qt::StringLiterals;

namespace {

QString Show(const QRect &r) { return u"%1,%2 %3x%4"_s.arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height()); }

// Waits (bounded) until the window manager has framed the window.
bool Framed(QWidget &window) {
  if (!QTest::qWaitForWindowExposed(&window))
    return false;
  return QTest::qWaitFor([&] { return window.frameGeometry() != window.geometry(); }, 5000);
}

} // namespace

class DesktopX11Test : public QObject {
  Q_OBJECT

  QRect Area() const { return QGuiApplication::primaryScreen()->availableGeometry(); }

  // The frame wholly in the work area (after the window manager has placed it).
  void VerifyOnScreen(QWidget &window) {
    QVERIFY2(Framed(window), qPrintable(window.windowTitle()));
    QTRY_VERIFY2_WITH_TIMEOUT(
        Area().contains(window.frameGeometry()),
        qPrintable(window.windowTitle() + u": "_s + Show(window.frameGeometry()) + u" in "_s + Show(Area())), 5000);
  }
  // A button wholly inside its dialog's visible client area.
  static void VerifyInSight(QWidget &dialog, QPushButton &button) {
    const QRect shown(button.mapTo(&dialog, QPoint(0, 0)), button.size());
    QVERIFY2(button.isVisible() && dialog.rect().contains(shown), qPrintable(button.text()));
  }

private Q_SLOTS:
  void initTestCase() {
    QCOMPARE(qgetenv("QT_SCALE_FACTOR"), QByteArray("2"));
    QCOMPARE(QGuiApplication::primaryScreen()->geometry().size(), QSize(640, 400)); // 1280 x 800 at scale 2
  }

  void theChatWindowFits() {
    TChatWindow chat; // a fresh start: the stored defaults
    TMainForm &form = *chat.Form;
    TConfig &config = chat.Config;
    form.RestorePlacement();
    form.show();
    VerifyOnScreen(form);
    form.RestoreLayout();

    // Its dialogs, placed as the program places them.
    TParamsHooks hooks;
    hooks.Strings = [](int id) { return DefaultText(id); };
    hooks.Place = [&form](QDialog &dialog) { form.PlaceDialog(dialog); };
    TFormParams preferences(config, hooks, &form);
    preferences.show();
    VerifyOnScreen(preferences);
    for (QPushButton *button : preferences.findChildren<QPushButton *>()) {
      if (button->text() == DefaultText(Str::ParamsOk) || button->text() == DefaultText(Str::ParamsCancel))
        VerifyInSight(preferences, *button);
    }
    preferences.hide();

    TNameEditHooks nameHooks;
    nameHooks.Strings = [](int id) { return DefaultText(id); };
    nameHooks.Place = [&form](QDialog &dialog) { form.PlaceDialog(dialog); };
    TFormNameEdit registration(config, nameHooks, &form);
    registration.show();
    VerifyOnScreen(registration);
    registration.hide();

    TFormAbout about(u"About Quillo Chat"_s, &form);
    about.adjustSize();
    form.PlaceDialog(about);
    about.show();
    VerifyOnScreen(about);
    about.hide();

    form.ShowHistoryWindow();
    auto *history = form.findChild<THistoryWindow *>();
    QVERIFY(history);
    VerifyOnScreen(*history);
  }

  // No tray host: the settings ask for the tray, but Esc, the close box and
  // the window manager's minimise leave an iconified window that the
  // desktop still lists, and a second start brings it back.
  void withoutATrayTheWindowIsNeverLost() {
    QVERIFY(!QSystemTrayIcon::isSystemTrayAvailable());
    TChatWindow chat;
    TMainForm &form = *chat.Form;
    QVERIFY(chat.Config.GetBool(ChatCfg::show_tray_icon) && chat.Config.GetBool(ChatCfg::no_button_on_taskbar));
    form.RestorePlacement();
    form.show();
    QVERIFY(Framed(form));
    const auto ways = std::initializer_list<std::pair<const char *, std::function<void()>>>{
        {"Esc", [&] { QTest::keyClick(&form.Editor(), Qt::Key_Escape); }},
        {"close box", [&] { form.close(); }},
        {"minimise", [&] { form.setWindowState(Qt::WindowMinimized); }},
    };
    for (const auto &[way, act] : ways) {
      form.Frame().ShowFromElsewhere();
      QTRY_VERIFY2(form.isVisible() && !form.isMinimized(), way);
      act();
      QTRY_VERIFY2(form.isMinimized(), way);
      QVERIFY2(form.isVisible(), way); // iconified, not withdrawn: still listed by the desktop
    }
    form.Frame().ShowFromElsewhere();
    QTRY_VERIFY(form.isVisible() && !form.isMinimized());
  }

  // With the shipped template open, every box of Glossmith shows whole:
  // nothing squeezed below what it needs, nothing past the window's edge.
  void glossmithFits() {
    TConfig config(ToolConfigProfile());
    config.SetStr(ToolCfg::template_file_name, BuiltFolder() + u"/quillochat.stt"_s);
    TTranslatorForm form(config);
    form.show();
    VerifyOnScreen(form);
    QCOMPARE(form.Rows().isEmpty(), false);
    // Each parent shows only what lies within it (once the layout has
    // followed the window manager's last resize).
    const auto clipped = [&form]() -> QString {
      for (QGroupBox *box : form.findChildren<QGroupBox *>()) {
        const QRect shown(box->mapTo(&form, QPoint(0, 0)), box->size());
        if (box->height() < box->minimumSizeHint().height())
          return box->title() + u" squeezed"_s;
        for (QWidget *parent = box->parentWidget(); parent && parent != &form; parent = parent->parentWidget()) {
          const QRect room(parent->mapTo(&form, QPoint(0, 0)), parent->size());
          if (!room.contains(shown))
            return box->title() + u": "_s + Show(shown) + u" in "_s + Show(room);
        }
        if (!form.rect().contains(shown))
          return box->title() + u": "_s + Show(shown) + u" past the window"_s;
      }
      return {};
    };
    QTRY_VERIFY2_WITH_TIMEOUT(clipped().isEmpty(), qPrintable(clipped()), 5000);
  }
};

int main(int argc, char *argv[]) {
  if (TX11TestDesktop::Missing("the X11 desktop test", {u"Xvfb"_s, u"openbox"_s}))
    return 0;
  TX11TestDesktop desktop;
  if (!desktop.Start({.WindowManager = true}))
    return 1;
  qputenv("QT_SCALE_FACTOR", "2");
  QApplication app(argc, argv);
  DesktopX11Test test;
  return QTest::qExec(&test, argc, argv);
}

#include "desktop_x11_test.moc"
