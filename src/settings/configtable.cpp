// SPDX-License-Identifier: GPL-3.0-or-later
#include "configtable.h"

QList<TDefConfigValue> ChatConfigTable(const QString &wireCodepageDefault) {
  return {
      {0, "I/window_x/0"},
      {1, "I/window_y/0"},
      {2, "I/window_width/600"},
      {3, "I/window_height/470"},
      {4, "B/window_maximized/0"},
      {5, "B/snap_enabled/1"},
      {6, "I/snap_threshold/5"},
      {7, "B/move_inside_desktop/0"},
      {8, "I/contact_list_width/120"},
      {9, "B/contact_list_hidden/0"},
      {10, "B/contact_list_sort_by_gender/1"},
      {11, "I/msg_editor_height/120"},
      {12, "I/active_page/0"},
      {13, "B/first_run/1"},
      {14, "S/user_name/"},
      {15, "I/user_gender/0"},
      {16, "B/save_settings/1"},
      {17, "B/history_enabled/1"},
      {18, "S/history_file_name/"},
      {19, "B/history_limited/1"},
      {20, "I/history_fsize_limit/500"},
      {21, "B/blink_inactive_tab_on_msg/1"},
      {22, "I/blink_tab_count/0"},
      {23, "I/hot_key/24666"},
      {24, "I/send_key/0"},
      {25, "B/autorun_chat/0"},
      {26, "B/show_tray_icon/1"},
      {27, "B/no_button_on_taskbar/1"},
      {28, "B/minimize_on_close/1"},
      {29, "B/show_nic_at_statusbar/1"},
      {30, "B/enable_popups/1"},
      {31, "B/popup_on_enter_leave/1"},
      {32, "B/popup_on_private_only/0"},
      {33, "I/popup_show_time/4"},
      {34, "B/popups_animated/1"},
      {35, "B/enable_sounds/1"},
      {36, "B/sound_only_if_chat_inactive/1"},
      {37, "S/sound_file_new_contact/"},
      {38, "S/sound_file_incoming_msg/"},
      {39, "S/sound_file_incoming_private_msg/"},
      {40, "B/sound_enabled_new_contact/1"},
      {41, "B/sound_enabled_incoming_msg/1"},
      {42, "B/sound_enabled_incoming_private_msg/1"},
      {43, "I/msg_color/0"},
      {44, "S/font_name/Arial"},
      {45, "I/font_pitch/0"},
      {46, "I/font_size/12"},
      {47, "I/font_charset/0"},
      {48, "B/font_is_bold/0"},
      {49, "B/font_is_italic/0"},
      {50, "B/font_is_underline/0"},
      {51, "S/language_file_name/"},
      {52, "S/broadcast_ip/"},
      {53, "I/udp_port/9567"},
      {54, "B/antiboss_enabled/1"},
      {55, "I/antiboss_action/0"},
      {56, "B/antiboss_hotkey_enabled/1"},
      {57, "I/antiboss_hotkey/0"},
      {58, "S/wire_codepage/" + wireCodepageDefault.toUtf8()},
  };
}

QList<TDefConfigValue> ToolConfigTable() {
  return {
      {0, "I/window_x/0"},
      {1, "I/window_y/0"},
      {2, "I/window_width/580"},
      {3, "I/window_height/470"},
      {4, "B/window_maximized/0"},
      {5, "I/panel1_w/185"},
      {6, "I/panel2_h/145"},
      {7, "I/panel3_w/190"},
      {8, "I/panel4_h/50"},
      {9, "S/target_language/"},
      {10, "S/user_first_name/"},
      {11, "S/user_last_name/"},
      {12, "S/user_mail/"},
      {13, "S/template_file_name/"},
      {14, "S/output_file_name/"},
      {15, "B/generate_on_exit/1"},
      {16, "B/confirm_on_rewrite/1"},
  };
}

TConfigProfile ChatConfigProfile(const QString &wireCodepageDefault) {
  return {ChatConfigTable(wireCodepageDefault), 255, 512, false};
}

TConfigProfile ToolConfigProfile() { return {ToolConfigTable(), 1000, 2002, true}; }
