// SPDX-License-Identifier: GPL-3.0-or-later
// Plays a launcher on Wayland: asks the compositor named by WAYLAND_DISPLAY
// for an activation token, as a launcher does before it starts a program,
// and prints it. Exit status 1 where the compositor gives none.
#include "xdg-activation-v1-client-protocol.h"

#include <wayland-client.h>

#include <cstdio>
#include <cstring>
#include <string>

namespace {

struct TAnswers {
  xdg_activation_v1 *Activation = nullptr;
  std::string Token;
  bool Done = false;
};

void OnGlobal(void *data, wl_registry *registry, uint32_t name, const char *interface, uint32_t) {
  if (std::strcmp(interface, xdg_activation_v1_interface.name) == 0)
    static_cast<TAnswers *>(data)->Activation =
        static_cast<xdg_activation_v1 *>(wl_registry_bind(registry, name, &xdg_activation_v1_interface, 1));
}

void OnGlobalRemoved(void *, wl_registry *, uint32_t) {}

void OnDone(void *data, xdg_activation_token_v1 *, const char *token) {
  auto *answers = static_cast<TAnswers *>(data);
  answers->Token = token;
  answers->Done = true;
}

const wl_registry_listener RegistryListener{OnGlobal, OnGlobalRemoved};
const xdg_activation_token_v1_listener TokenListener{OnDone};

} // namespace

int main(int argc, char **argv) {
  wl_display *display = wl_display_connect(nullptr);
  if (!display) {
    std::fprintf(stderr, "wayland_token: no compositor\n");
    return 1;
  }
  TAnswers answers;
  wl_registry *registry = wl_display_get_registry(display);
  wl_registry_add_listener(registry, &RegistryListener, &answers);
  wl_display_roundtrip(display);
  if (!answers.Activation) {
    std::fprintf(stderr, "wayland_token: the compositor has no xdg-activation\n");
    return 1;
  }
  xdg_activation_token_v1 *token = xdg_activation_v1_get_activation_token(answers.Activation);
  xdg_activation_token_v1_add_listener(token, &TokenListener, &answers);
  if (argc > 1)
    xdg_activation_token_v1_set_app_id(token, argv[1]);
  xdg_activation_token_v1_commit(token);
  for (int i = 0; i < 100 && !answers.Done && wl_display_roundtrip(display) >= 0; ++i) {
  }
  if (!answers.Done)
    return 1;
  std::printf("%s\n", answers.Token.c_str());
  // The token lives on with the compositor once made; the connection may end.
  xdg_activation_token_v1_destroy(token);
  xdg_activation_v1_destroy(answers.Activation);
  wl_registry_destroy(registry);
  wl_display_disconnect(display);
  return 0;
}
