// The system-wide hotkey on a real X server: an Xvfb of the test's own, on
// a display the server picks. Skipped where Xvfb is missing.
#include "globalhotkey.h"
#include "shortcutcodes.h"
#include "windowstack.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>

#include <cstdlib>
#include <xcb/xcb.h>
#include <xcb/xtest.h>

using namespace Qt::StringLiterals;

namespace {

// A second client of the same display, as another program would be.
struct TOtherClient {
  xcb_connection_t *C = xcb_connect(nullptr, nullptr);
  ~TOtherClient() { xcb_disconnect(C); }
  xcb_window_t Root() const { return xcb_setup_roots_iterator(xcb_get_setup(C)).data->root; }
  uint8_t KeyCode(uint32_t keysym) const {
    const xcb_setup_t *setup = xcb_get_setup(C);
    auto *reply = xcb_get_keyboard_mapping_reply(
        C, xcb_get_keyboard_mapping(C, setup->min_keycode, setup->max_keycode - setup->min_keycode + 1), nullptr);
    const xcb_keysym_t *syms = xcb_get_keyboard_mapping_keysyms(reply);
    uint8_t found = 0;
    for (int code = setup->min_keycode; code <= setup->max_keycode && !found; ++code) {
      for (int i = 0; i < reply->keysyms_per_keycode; ++i) {
        if (syms[(code - setup->min_keycode) * reply->keysyms_per_keycode + i] == keysym)
          found = static_cast<uint8_t>(code);
      }
    }
    std::free(reply);
    return found;
  }
  // Whether this client may grab the key with the modifiers (and lets it go again).
  bool CanGrab(uint8_t keycode, uint16_t mods) {
    xcb_generic_error_t *error = xcb_request_check(
        C, xcb_grab_key_checked(C, 1, Root(), mods, keycode, XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC));
    if (error) {
      std::free(error);
      return false;
    }
    xcb_ungrab_key(C, keycode, Root(), mods);
    xcb_flush(C);
    return true;
  }
  void Press(const std::initializer_list<uint8_t> &keys) {
    for (const uint8_t k : keys)
      xcb_test_fake_input(C, XCB_KEY_PRESS, k, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
    for (auto it = std::rbegin(keys); it != std::rend(keys); ++it)
      xcb_test_fake_input(C, XCB_KEY_RELEASE, *it, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
    xcb_flush(C);
  }
};

} // namespace

class HotkeyTest : public QObject {
  Q_OBJECT

private Q_SLOTS:
  void coveredWindows_data() {
    QTest::addColumn<QRect>("above");
    QTest::addColumn<bool>("covered");
    QTest::newRow("30 x 10 does not cover") << QRect(370, 290, 30, 10) << false;
    QTest::newRow("25 x 25 covers") << QRect(375, 275, 25, 25) << true;
    QTest::newRow("elsewhere") << QRect(500, 400, 100, 50) << false;
  }
  // Windows stacked above ours, as a window manager lists them.
  void coveredWindows() {
    QFETCH(QRect, above);
    QFETCH(bool, covered);
    TOtherClient other;
    auto window = [&](const QRect &r) {
      const xcb_window_t w = xcb_generate_id(other.C);
      const xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(other.C)).data;
      const uint32_t override = 1;
      xcb_create_window(other.C, XCB_COPY_FROM_PARENT, w, screen->root, static_cast<int16_t>(r.x()),
                        static_cast<int16_t>(r.y()), static_cast<uint16_t>(r.width()),
                        static_cast<uint16_t>(r.height()), 0, XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual,
                        XCB_CW_OVERRIDE_REDIRECT, &override);
      xcb_map_window(other.C, w);
      return w;
    };
    const QRect ours(100, 100, 300, 200);
    const xcb_window_t mine = window(ours), theirs = window(above);
    const char name[] = "_NET_CLIENT_LIST_STACKING";
    auto *atom = xcb_intern_atom_reply(other.C, xcb_intern_atom(other.C, 0, sizeof name - 1, name), nullptr);
    const xcb_window_t stack[] = {mine, theirs}; // bottom to top
    xcb_change_property(other.C, XCB_PROP_MODE_REPLACE, other.Root(), atom->atom, XCB_ATOM_WINDOW, 32, 2, stack);
    std::free(atom);
    std::free(xcb_get_input_focus_reply(other.C, xcb_get_input_focus(other.C), nullptr)); // a round trip
    const auto windows = WindowsAbove(mine);
    QVERIFY(windows.has_value());
    QCOMPARE(*windows, QList<QRect>{above});
    QCOMPARE(IsCoveredBy(ours, *windows), covered);
    QVERIFY(!WindowsAbove(0x7fffffff).has_value()); // a window the stack does not list
  }

  void grabsReplacesAndReleases() {
    TGlobalHotkey hotkey;
    int pressed = 0;
    hotkey.OnPressed = [&] { ++pressed; };
    TOtherClient other;
    const uint8_t z = other.KeyCode('z'), f12 = other.KeyCode(0xffc9);
    const uint16_t ctrlShift = XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_SHIFT;
    QVERIFY(z && f12);

    QCOMPARE(hotkey.SetShortcut(24666), TGlobalHotkey::TStatus::Registered); // Ctrl+Shift+Z
    QVERIFY(!other.CanGrab(z, ctrlShift));                                   // ours now
    QVERIFY(!other.CanGrab(z, ctrlShift | XCB_MOD_MASK_LOCK));               // with Caps Lock too

    const uint8_t control = other.KeyCode(0xffe3), shift = other.KeyCode(0xffe1);
    other.Press({control, shift, z});
    QTRY_COMPARE_WITH_TIMEOUT(pressed, 1, 5000);

    QCOMPARE(hotkey.SetShortcut(123), TGlobalHotkey::TStatus::Registered); // F12 replaces it as a whole
    QVERIFY(other.CanGrab(z, ctrlShift));
    QVERIFY(!other.CanGrab(f12, 0));
    other.Press({f12});
    QTRY_COMPARE_WITH_TIMEOUT(pressed, 2, 5000);

    QCOMPARE(hotkey.SetShortcut(0), TGlobalHotkey::TStatus::None);
    QVERIFY(other.CanGrab(f12, 0));
  }

  void aKeyHeldElsewhereIsRefused() {
    TOtherClient other;
    const uint8_t f11 = other.KeyCode(0xffc8);
    xcb_request_check(other.C,
                      xcb_grab_key_checked(other.C, 1, other.Root(), 0, f11, XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC));
    TGlobalHotkey hotkey;
    QCOMPARE(hotkey.SetShortcut(122), TGlobalHotkey::TStatus::Refused);
    QCOMPARE(hotkey.Shortcut(), uint16_t(122)); // kept, and shown, all the same
  }
};

int main(int argc, char *argv[]) {
  const QString xvfb = QStandardPaths::findExecutable(u"Xvfb"_s);
  if (xvfb.isEmpty()) {
    std::puts("SKIP: the hotkey test needs Xvfb (tools/deps.sh installs it)");
    return 0;
  }
  // Xvfb writes the display it chose to the descriptor given: its output.
  QProcess server;
  server.start(xvfb, {u"-displayfd"_s, u"1"_s, u"-screen"_s, u"0"_s, u"640x480x24"_s, u"-nolisten"_s, u"tcp"_s});
  if (!server.waitForReadyRead(20000)) {
    std::puts("FAIL: Xvfb did not start");
    return 1;
  }
  qputenv("DISPLAY", ":" + server.readLine().trimmed());
  qputenv("QT_QPA_PLATFORM", "xcb");
  int status = 0;
  {
    QGuiApplication app(argc, argv);
    HotkeyTest test;
    status = QTest::qExec(&test, argc, argv);
  }
  server.terminate();
  if (!server.waitForFinished(5000))
    server.kill();
  return status;
}

#include "hotkey_test.moc"
