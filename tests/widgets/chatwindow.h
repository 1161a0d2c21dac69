// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "codepage.h"
#include "config.h"
#include "configtable.h"
#include "contactlist.h"
#include "emoticons.h"
#include "langcontrol.h"
#include "mainform.h"

#include <functional>
#include <memory>

// The chat's window alone, with the default settings (tray icon, no
// taskbar button while minimised), no hotkey and no autostart entry;
// `change` adjusts them before the window is made.
struct TChatWindow {
  explicit TChatWindow(const std::function<void(TConfig &)> &change = {}) {
    Config.SetInt(ChatCfg::hot_key, 0);
    Config.SetBool(ChatCfg::autorun_chat, false);
    if (change)
      change(Config);
    Form = std::make_unique<TMainForm>(Config, Lang, Contacts, Codes, Emoticons);
    Form->ApplyPreferences();
  }
  TConfig Config{ChatConfigProfile(QStringLiteral("windows-1252"))};
  const TLangControl Lang{QStringLiteral("/nonexistent-quillo/")};
  TContactList Contacts;
  const TCodePage Codes{QStringLiteral("windows-1252")};
  const TEmoticonStorage Emoticons;
  std::unique_ptr<TMainForm> Form;
};
