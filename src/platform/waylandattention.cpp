// SPDX-License-Identifier: GPL-3.0-or-later
#include "waylandattention.h"

#include "xdg-activation-v1-client-protocol.h"

#include <QByteArray>
#include <QGuiApplication>
#include <QWindow>
#include <qpa/qplatformnativeinterface.h>

#include <wayland-client.h>

#include <cstring>
#include <functional>

namespace {

// What the compositor answered on the private event queue.
struct TAnswers {
  xdg_activation_v1 *Activation = nullptr;
  QByteArray Token;
  bool TokenDone = false;
};

void OnGlobal(void *data, wl_registry *registry, uint32_t name, const char *interface, uint32_t) {
  if (std::strcmp(interface, xdg_activation_v1_interface.name) == 0)
    static_cast<TAnswers *>(data)->Activation =
        static_cast<xdg_activation_v1 *>(wl_registry_bind(registry, name, &xdg_activation_v1_interface, 1));
}

void OnGlobalRemoved(void *, wl_registry *, uint32_t) {}

const wl_registry_listener RegistryListener{OnGlobal, OnGlobalRemoved};

void OnTokenDone(void *data, xdg_activation_token_v1 *, const char *token) {
  auto *answers = static_cast<TAnswers *>(data);
  answers->Token = token;
  answers->TokenDone = true;
}

const xdg_activation_token_v1_listener TokenListener{OnTokenDone};

} // namespace

namespace {

// Runs `use` with the compositor's xdg-activation object for the window's
// surface, on an event queue of our own, so Qt's dispatching never sees
// its events and ours never runs Qt's handlers. False off Wayland, for a
// window not yet shown, or where the compositor does not speak it.
bool WithActivation(QWindow &window,
                    const std::function<bool(wl_display *, wl_event_queue *, TAnswers &, wl_surface *)> &use) {
  if (!QGuiApplication::platformName().startsWith(u"wayland") || !window.handle())
    return false;
  QPlatformNativeInterface *native = QGuiApplication::platformNativeInterface();
  auto *display = static_cast<wl_display *>(native->nativeResourceForIntegration("wl_display"));
  auto *surface = static_cast<wl_surface *>(native->nativeResourceForWindow("surface", &window));
  if (!display || !surface)
    return false;
  wl_event_queue *queue = wl_display_create_queue(display);
  auto *ownDisplay = static_cast<wl_display *>(wl_proxy_create_wrapper(display));
  wl_proxy_set_queue(reinterpret_cast<wl_proxy *>(ownDisplay), queue);
  wl_registry *registry = wl_display_get_registry(ownDisplay);
  TAnswers answers;
  wl_registry_add_listener(registry, &RegistryListener, &answers);
  wl_display_roundtrip_queue(display, queue);
  bool asked = false;
  if (answers.Activation) {
    asked = use(display, queue, answers, surface);
    xdg_activation_v1_destroy(answers.Activation);
  }
  wl_registry_destroy(registry);
  wl_proxy_wrapper_destroy(ownDisplay);
  wl_display_flush(display);
  wl_event_queue_destroy(queue);
  return asked;
}

} // namespace

bool RequestWaylandAttention(QWindow &window) {
  return WithActivation(window, [](wl_display *display, wl_event_queue *queue, TAnswers &answers, wl_surface *surface) {
    xdg_activation_token_v1 *token = xdg_activation_v1_get_activation_token(answers.Activation);
    xdg_activation_token_v1_add_listener(token, &TokenListener, &answers);
    xdg_activation_token_v1_set_surface(token, surface);
    xdg_activation_token_v1_commit(token);
    // The token comes with the answer to the commit: one round trip, a few
    // more at most where the compositor is slow to hand it out.
    for (int i = 0; i < 3 && !answers.TokenDone; ++i)
      if (wl_display_roundtrip_queue(display, queue) < 0)
        break;
    xdg_activation_token_v1_destroy(token);
    if (!answers.TokenDone)
      return false;
    xdg_activation_v1_activate(answers.Activation, answers.Token.constData(), surface);
    return true;
  });
}

bool ActivateWaylandWindow(QWindow &window, const QByteArray &token) {
  if (token.isEmpty())
    return false;
  return WithActivation(window, [&token](wl_display *, wl_event_queue *, TAnswers &answers, wl_surface *surface) {
    xdg_activation_v1_activate(answers.Activation, token.constData(), surface);
    return true;
  });
}
