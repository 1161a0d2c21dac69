// SPDX-License-Identifier: GPL-3.0-or-later
// The system-wide hotkey on a real X server: an Xvfb of the test's own, on
// a display the server picks, keys sent by xdotool. Skipped where Xvfb or
// xdotool is missing.
#include "globalhotkey.h"
#include "shortcutcodes.h"
#include "windowstack.h"
#include "x11testdesktop.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QTest>

#include <cstdio>
#include <cstdlib>
#include <poll.h>
#include <xcb/xcb.h>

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
  // A window of this client, mapped and given the keyboard focus, which
  // reports the keys that reach it.
  xcb_window_t FocusedWindow() {
    const xcb_window_t w = xcb_generate_id(C);
    const uint32_t events = XCB_EVENT_MASK_KEY_PRESS;
    xcb_create_window(C, XCB_COPY_FROM_PARENT, w, Root(), 10, 10, 200, 100, 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                      XCB_COPY_FROM_PARENT, XCB_CW_EVENT_MASK, &events);
    xcb_map_window(C, w);
    xcb_set_input_focus(C, XCB_INPUT_FOCUS_POINTER_ROOT, w, XCB_CURRENT_TIME);
    xcb_flush(C);
    return w;
  }
  xcb_window_t Focus() {
    auto *reply = xcb_get_input_focus_reply(C, xcb_get_input_focus(C), nullptr);
    const xcb_window_t focus = reply ? reply->focus : XCB_NONE;
    std::free(reply);
    return focus;
  }
  // Waits (at most 5 s) for a press of the key on this client's windows.
  bool ReceivesKey(uint8_t keycode) {
    QElapsedTimer waited;
    waited.start();
    while (waited.elapsed() < 5000) {
      while (xcb_generic_event_t *event = xcb_poll_for_event(C)) {
        const bool found = (event->response_type & 0x7f) == XCB_KEY_PRESS &&
                           reinterpret_cast<xcb_key_press_event_t *>(event)->detail == keycode;
        std::free(event);
        if (found)
          return true;
      }
      pollfd fd{xcb_get_file_descriptor(C), POLLIN, 0};
      poll(&fd, 1, 100);
    }
    return false;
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

  // Keys come from xdotool, as from the keyboard, while a window of another
  // program has the focus.
  void grabsReplacesAndReleases() {
    TGlobalHotkey hotkey;
    int pressed = 0;
    QObject::connect(&hotkey, &TGlobalHotkey::Pressed, &hotkey, [&] { ++pressed; });
    TOtherClient other;
    const uint8_t z = other.KeyCode('z'), f12 = other.KeyCode(0xffc9);
    const uint16_t ctrlShift = XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_SHIFT;
    QVERIFY(z && f12);
    const xcb_window_t focused = other.FocusedWindow();
    QTRY_COMPARE_WITH_TIMEOUT(other.Focus(), focused, 5000);

    QCOMPARE(hotkey.SetShortcut(24666), TGlobalHotkey::TStatus::Registered); // Ctrl+Shift+Z
    QVERIFY(!other.CanGrab(z, ctrlShift));                                   // ours now
    QVERIFY(!other.CanGrab(z, ctrlShift | XCB_MOD_MASK_LOCK));               // with Caps Lock too
    QVERIFY(XdoTool({u"key"_s, u"ctrl+shift+z"_s}));
    QTRY_COMPARE_WITH_TIMEOUT(pressed, 1, 5000);
    QCOMPARE(other.Focus(), focused); // the focus stays where it was

    QCOMPARE(hotkey.SetShortcut(123), TGlobalHotkey::TStatus::Registered); // F12 replaces it as a whole
    QVERIFY(other.CanGrab(z, ctrlShift));
    QVERIFY(!other.CanGrab(f12, 0));
    QVERIFY(XdoTool({u"key"_s, u"ctrl+shift+z"_s})); // now the focused window's key
    QVERIFY(other.ReceivesKey(z));
    QVERIFY(XdoTool({u"key"_s, u"F12"_s}));
    QTRY_COMPARE_WITH_TIMEOUT(pressed, 2, 5000);

    QCOMPARE(hotkey.SetShortcut(0), TGlobalHotkey::TStatus::None);
    QVERIFY(other.CanGrab(f12, 0));
    QCOMPARE(pressed, 2);
  }

  // Closing the program frees the key for other programs.
  void destructionReleasesTheKey() {
    TOtherClient other;
    const uint8_t f10 = other.KeyCode(0xffc7);
    {
      TGlobalHotkey hotkey;
      QCOMPARE(hotkey.SetShortcut(121), TGlobalHotkey::TStatus::Registered); // F10
      QVERIFY(!other.CanGrab(f10, 0));
    }
    QVERIFY(other.CanGrab(f10, 0));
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
  if (TX11TestDesktop::Missing("the hotkey test", {u"Xvfb"_s, u"xdotool"_s}))
    return 0;
  TX11TestDesktop desktop;
  if (!desktop.Start({.Screen = u"640x480x24"_s}))
    return 1;
  QGuiApplication app(argc, argv);
  HotkeyTest test;
  return QTest::qExec(&test, argc, argv);
}

#include "hotkey_test.moc"
