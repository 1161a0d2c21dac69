// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "config.h"

// Setting ids of the chat program; an id is also the entry's position.
namespace ChatCfg {
enum : uint8_t {
  window_x = 0,
  window_y = 1,
  window_width = 2,
  window_height = 3,
  window_maximized = 4,
  snap_enabled = 5,
  snap_threshold = 6,
  move_inside_desktop = 7,
  contact_list_width = 8,
  contact_list_hidden = 9,
  contact_list_sort_by_gender = 10,
  msg_editor_height = 11,
  active_page = 12,
  first_run = 13,
  user_name = 14,
  user_gender = 15,
  save_settings = 16,
  history_enabled = 17,
  history_file_name = 18,
  history_limited = 19,
  history_fsize_limit = 20,
  blink_inactive_tab_on_msg = 21,
  blink_tab_count = 22,
  hot_key = 23,
  send_key = 24,
  autorun_chat = 25,
  show_tray_icon = 26,
  no_button_on_taskbar = 27,
  minimize_on_close = 28,
  show_nic_at_statusbar = 29,
  enable_popups = 30,
  popup_on_enter_leave = 31,
  popup_on_private_only = 32,
  popup_show_time = 33,
  popups_animated = 34,
  enable_sounds = 35,
  sound_only_if_chat_inactive = 36,
  sound_file_new_contact = 37,
  sound_file_incoming_msg = 38,
  sound_file_incoming_private_msg = 39,
  sound_enabled_new_contact = 40,
  sound_enabled_incoming_msg = 41,
  sound_enabled_incoming_private_msg = 42,
  msg_color = 43,
  font_name = 44,
  font_pitch = 45,
  font_size = 46,
  font_charset = 47,
  font_is_bold = 48,
  font_is_italic = 49,
  font_is_underline = 50,
  language_file_name = 51,
  broadcast_ip = 52,
  udp_port = 53,
  antiboss_enabled = 54,
  antiboss_action = 55,
  antiboss_hotkey_enabled = 56,
  antiboss_hotkey = 57,
  wire_codepage = 58, // the 8-bit code page of wire texts and the history file
};
inline constexpr int Count = 59;
} // namespace ChatCfg

// Setting ids of the translation tool.
namespace ToolCfg {
enum : uint8_t {
  window_x = 0,
  window_y = 1,
  window_width = 2,
  window_height = 3,
  window_maximized = 4,
  panel1_w = 5,
  panel2_h = 6,
  panel3_w = 7,
  panel4_h = 8,
  target_language = 9,
  user_first_name = 10,
  user_last_name = 11,
  user_mail = 12,
  template_file_name = 13,
  output_file_name = 14,
  generate_on_exit = 15,
  confirm_on_rewrite = 16,
};
inline constexpr int Count = 17;
} // namespace ToolCfg

inline constexpr char ChatKeyPath[] = "SOFTWARE\\Corvilex Software\\Quillo Chat";
inline constexpr char ToolKeyPath[] = "SOFTWARE\\Corvilex Software\\Quillo Chat Translation Tool";

// The chat program's descriptors; the default of `wire_codepage` is the
// caller's choice, normally UserAnsiCodepage().
QList<TDefConfigValue> ChatConfigTable(const QString &wireCodepageDefault);
QList<TDefConfigValue> ToolConfigTable();

// The chat program's store: text capped at 255 characters, 512-byte reads.
TConfigProfile ChatConfigProfile(const QString &wireCodepageDefault);
// The translation tool's store: 1000 characters, 2002-byte reads, kind checks.
TConfigProfile ToolConfigProfile();
