// SPDX-License-Identifier: GPL-3.0-or-later
#include "desktopfilename.h"

#include <QGuiApplication>

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>

// Writes one name, as UTF-8, into two properties of an X11 window over Qt's own connection, and
// does nothing without such a connection, for window 0 or for an empty name. Each atom lookup
// waits for the server's reply; a failed one gives XCB_ATOM_NONE, and the property is then left
// out.
void NameDesktopFile(unsigned long windowId, const QString &desktopFileName) {
  auto *x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
  xcb_connection_t *c = x11 ? x11->connection() : nullptr;
  if (!c || windowId == 0 || desktopFileName.isEmpty())
    return;
  const auto atom = [c](const char *name) {
    xcb_intern_atom_reply_t *reply =
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, static_cast<uint16_t>(std::strlen(name)), name), nullptr);
    const xcb_atom_t found = reply ? reply->atom : static_cast<xcb_atom_t>(XCB_ATOM_NONE);
    std::free(reply);
    return found;
  };
  const xcb_atom_t utf8 = atom("UTF8_STRING");
  const QByteArray name = desktopFileName.toUtf8();
  for (const char *property : {"_KDE_NET_WM_DESKTOP_FILE", "_GTK_APPLICATION_ID"}) {
    const xcb_atom_t key = atom(property);
    if (key != XCB_ATOM_NONE && utf8 != XCB_ATOM_NONE)
      xcb_change_property(c, XCB_PROP_MODE_REPLACE, static_cast<xcb_window_t>(windowId), key, utf8, 8,
                          static_cast<uint32_t>(name.size()), name.constData());
  }
  // xcb only queues the changes; the flush sends them now, not at some later request.
  xcb_flush(c);
}
