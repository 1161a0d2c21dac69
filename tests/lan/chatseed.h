// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "config.h"
#include "configtable.h"

#include <functional>

// The settings a LAN test's chat program finds on its host: registered as
// "Quill", talking to the sandbox's broadcast in windows-1252, no tray
// icon, sounds or hotkey; `change` adds the test's own, then they are saved.
inline bool SeedChat(const QString &home, const QString &broadcast, const std::function<void(TConfig &)> &change) {
  TConfig config(ChatConfigProfile(QStringLiteral("windows-1252")), home + QStringLiteral("/.config"));
  config.OpenKey(QString::fromLatin1(ChatKeyPath));
  using namespace ChatCfg;
  config.SetStr(user_name, QStringLiteral("Quill"));
  config.SetBool(save_settings, true);
  config.SetBool(first_run, false);
  config.SetStr(broadcast_ip, broadcast);
  config.SetStr(wire_codepage, QStringLiteral("windows-1252"));
  config.SetBool(show_tray_icon, false);
  config.SetBool(enable_sounds, false);
  config.SetInt(hot_key, 0);
  change(config);
  return config.SaveAll();
}
