// SPDX-License-Identifier: GPL-3.0-or-later
#include "windowstack.h"

#include <QGuiApplication>

#include <xcb/xcb.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

bool IsCoveredBy(const QRect &window, const QList<QRect> &above) {
  for (const QRect &other : above) {
    const QRect overlap = window.intersected(other);
    if (!overlap.isEmpty() && std::min(overlap.width(), overlap.height()) >= 20)
      return true;
  }
  return false;
}

namespace {

xcb_atom_t Atom(xcb_connection_t *c, const char *name) {
  xcb_intern_atom_reply_t *reply =
      xcb_intern_atom_reply(c, xcb_intern_atom(c, 1, static_cast<uint16_t>(std::strlen(name)), name), nullptr);
  const xcb_atom_t atom = reply ? reply->atom : static_cast<xcb_atom_t>(XCB_ATOM_NONE);
  std::free(reply);
  return atom;
}

// The rectangle of a viewable window in root coordinates.
std::optional<QRect> RootRectangle(xcb_connection_t *c, xcb_window_t window, xcb_window_t root) {
  xcb_get_window_attributes_reply_t *attributes =
      xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, window), nullptr);
  const bool viewable = attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE;
  std::free(attributes);
  if (!viewable)
    return std::nullopt;
  xcb_get_geometry_reply_t *geometry = xcb_get_geometry_reply(c, xcb_get_geometry(c, window), nullptr);
  if (!geometry)
    return std::nullopt;
  xcb_translate_coordinates_reply_t *at =
      xcb_translate_coordinates_reply(c, xcb_translate_coordinates(c, window, root, 0, 0), nullptr);
  std::optional<QRect> rect;
  if (at)
    rect = QRect(at->dst_x, at->dst_y, geometry->width, geometry->height);
  std::free(at);
  std::free(geometry);
  return rect;
}

} // namespace

std::optional<QList<QRect>> WindowsAbove(unsigned long windowId) {
  auto *x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
  xcb_connection_t *c = x11 ? x11->connection() : nullptr;
  if (!c)
    return std::nullopt;
  const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
  const xcb_atom_t stacking = Atom(c, "_NET_CLIENT_LIST_STACKING");
  if (stacking == XCB_ATOM_NONE)
    return std::nullopt;
  xcb_get_property_reply_t *reply =
      xcb_get_property_reply(c, xcb_get_property(c, 0, root, stacking, XCB_ATOM_WINDOW, 0, 16384), nullptr);
  if (!reply || reply->type != XCB_ATOM_WINDOW) {
    std::free(reply);
    return std::nullopt;
  }
  const auto *windows = static_cast<const xcb_window_t *>(xcb_get_property_value(reply));
  const int count = xcb_get_property_value_length(reply) / static_cast<int>(sizeof(xcb_window_t));
  std::vector<xcb_window_t> order(windows, windows + count); // bottom to top
  std::free(reply);

  QList<QRect> above;
  bool found = false;
  for (auto it = order.rbegin(); it != order.rend(); ++it) { // nearest first means top down to ours
    if (*it == windowId) {
      found = true;
      break;
    }
    if (const auto rect = RootRectangle(c, *it, root))
      above.append(*rect);
  }
  if (!found)
    return std::nullopt;
  // Nearest first: the window just above ours comes first.
  std::reverse(above.begin(), above.end());
  return above;
}
