// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "config.h"
#include "settingkey.h"

#include <iterator>

// The chat program's settings; an id is also the entry's place in the table.
namespace ChatCfg {
inline constexpr TSetting<int32_t> window_x{0, "window_x", 0};
inline constexpr TSetting<int32_t> window_y{1, "window_y", 0};
inline constexpr TSetting<int32_t> window_width{2, "window_width", 600};
inline constexpr TSetting<int32_t> window_height{3, "window_height", 470};
inline constexpr TSetting<bool> window_maximized{4, "window_maximized", false};
inline constexpr TSetting<bool> snap_enabled{5, "snap_enabled", true};
inline constexpr TSetting<int32_t> snap_threshold{6, "snap_threshold", 5};
inline constexpr TSetting<bool> move_inside_desktop{7, "move_inside_desktop", false};
inline constexpr TSetting<int32_t> contact_list_width{8, "contact_list_width", 120};
inline constexpr TSetting<bool> contact_list_hidden{9, "contact_list_hidden", false};
inline constexpr TSetting<bool> contact_list_sort_by_gender{10, "contact_list_sort_by_gender", true};
inline constexpr TSetting<int32_t> msg_editor_height{11, "msg_editor_height", 120};
inline constexpr TSetting<int32_t> active_page{12, "active_page", 0};
inline constexpr TSetting<bool> first_run{13, "first_run", true};
inline constexpr TSetting<QString> user_name{14, "user_name", u""};
inline constexpr TSetting<int32_t> user_gender{15, "user_gender", 0};
inline constexpr TSetting<bool> save_settings{16, "save_settings", true};
inline constexpr TSetting<bool> history_enabled{17, "history_enabled", true};
inline constexpr TSetting<QString> history_file_name{18, "history_file_name", u""};
inline constexpr TSetting<bool> history_limited{19, "history_limited", true};
inline constexpr TSetting<int32_t> history_fsize_limit{20, "history_fsize_limit", 500};
inline constexpr TSetting<bool> blink_inactive_tab_on_msg{21, "blink_inactive_tab_on_msg", true};
inline constexpr TSetting<int32_t> blink_tab_count{22, "blink_tab_count", 0};
inline constexpr TSetting<int32_t> hot_key{23, "hot_key", 24666};
inline constexpr TSetting<int32_t> send_key{24, "send_key", 0};
inline constexpr TSetting<bool> autorun_chat{25, "autorun_chat", false};
inline constexpr TSetting<bool> show_tray_icon{26, "show_tray_icon", true};
inline constexpr TSetting<bool> no_button_on_taskbar{27, "no_button_on_taskbar", true};
inline constexpr TSetting<bool> minimize_on_close{28, "minimize_on_close", true};
inline constexpr TSetting<bool> show_nic_at_statusbar{29, "show_nic_at_statusbar", true};
inline constexpr TSetting<bool> enable_popups{30, "enable_popups", true};
inline constexpr TSetting<bool> popup_on_enter_leave{31, "popup_on_enter_leave", true};
inline constexpr TSetting<bool> popup_on_private_only{32, "popup_on_private_only", false};
inline constexpr TSetting<int32_t> popup_show_time{33, "popup_show_time", 4};
inline constexpr TSetting<bool> popups_animated{34, "popups_animated", true};
inline constexpr TSetting<bool> enable_sounds{35, "enable_sounds", true};
inline constexpr TSetting<bool> sound_only_if_chat_inactive{36, "sound_only_if_chat_inactive", true};
inline constexpr TSetting<QString> sound_file_new_contact{37, "sound_file_new_contact", u""};
inline constexpr TSetting<QString> sound_file_incoming_msg{38, "sound_file_incoming_msg", u""};
inline constexpr TSetting<QString> sound_file_incoming_private_msg{39, "sound_file_incoming_private_msg", u""};
inline constexpr TSetting<bool> sound_enabled_new_contact{40, "sound_enabled_new_contact", true};
inline constexpr TSetting<bool> sound_enabled_incoming_msg{41, "sound_enabled_incoming_msg", true};
inline constexpr TSetting<bool> sound_enabled_incoming_private_msg{42, "sound_enabled_incoming_private_msg", true};
inline constexpr TSetting<int32_t> msg_color{43, "msg_color", 0};
inline constexpr TSetting<QString> font_name{44, "font_name", u"Arial"};
inline constexpr TSetting<int32_t> font_pitch{45, "font_pitch", 0};
inline constexpr TSetting<int32_t> font_size{46, "font_size", 12};
inline constexpr TSetting<int32_t> font_charset{47, "font_charset", 0};
inline constexpr TSetting<bool> font_is_bold{48, "font_is_bold", false};
inline constexpr TSetting<bool> font_is_italic{49, "font_is_italic", false};
inline constexpr TSetting<bool> font_is_underline{50, "font_is_underline", false};
inline constexpr TSetting<QString> language_file_name{51, "language_file_name", u""};
inline constexpr TSetting<QString> broadcast_ip{52, "broadcast_ip", u""};
inline constexpr TSetting<int32_t> udp_port{53, "udp_port", 9567};
inline constexpr TSetting<bool> antiboss_enabled{54, "antiboss_enabled", true};
inline constexpr TSetting<int32_t> antiboss_action{55, "antiboss_action", 0};
inline constexpr TSetting<bool> antiboss_hotkey_enabled{56, "antiboss_hotkey_enabled", true};
inline constexpr TSetting<int32_t> antiboss_hotkey{57, "antiboss_hotkey", 0};
// The 8-bit code page of wire texts and the history; its default is the
// caller's choice, normally UserAnsiCodepage().
inline constexpr TSetting<QString> wire_codepage{58, "wire_codepage", u""};
// How a message is shown while the chat is out of view: 0 as the desktop
// suits (its notifications on Wayland, where a window cannot place itself;
// the sliding popup elsewhere), 1 the sliding popup, 2 the desktop's
// notifications.
inline constexpr TSetting<int32_t> notification_style{59, "notification_style", 0};
// Where private messages show: 0 on the Private page alone, 1 also on a
// page of each person's own, opened by the person's message.
inline constexpr TSetting<int32_t> private_pages{60, "private_pages", 1};
inline constexpr TSettingInfo Table[] = {
    Describe(window_x),
    Describe(window_y),
    Describe(window_width),
    Describe(window_height),
    Describe(window_maximized),
    Describe(snap_enabled),
    Describe(snap_threshold),
    Describe(move_inside_desktop),
    Describe(contact_list_width),
    Describe(contact_list_hidden),
    Describe(contact_list_sort_by_gender),
    Describe(msg_editor_height),
    Describe(active_page),
    Describe(first_run),
    Describe(user_name),
    Describe(user_gender),
    Describe(save_settings),
    Describe(history_enabled),
    Describe(history_file_name),
    Describe(history_limited),
    Describe(history_fsize_limit),
    Describe(blink_inactive_tab_on_msg),
    Describe(blink_tab_count),
    Describe(hot_key),
    Describe(send_key),
    Describe(autorun_chat),
    Describe(show_tray_icon),
    Describe(no_button_on_taskbar),
    Describe(minimize_on_close),
    Describe(show_nic_at_statusbar),
    Describe(enable_popups),
    Describe(popup_on_enter_leave),
    Describe(popup_on_private_only),
    Describe(popup_show_time),
    Describe(popups_animated),
    Describe(enable_sounds),
    Describe(sound_only_if_chat_inactive),
    Describe(sound_file_new_contact),
    Describe(sound_file_incoming_msg),
    Describe(sound_file_incoming_private_msg),
    Describe(sound_enabled_new_contact),
    Describe(sound_enabled_incoming_msg),
    Describe(sound_enabled_incoming_private_msg),
    Describe(msg_color),
    Describe(font_name),
    Describe(font_pitch),
    Describe(font_size),
    Describe(font_charset),
    Describe(font_is_bold),
    Describe(font_is_italic),
    Describe(font_is_underline),
    Describe(language_file_name),
    Describe(broadcast_ip),
    Describe(udp_port),
    Describe(antiboss_enabled),
    Describe(antiboss_action),
    Describe(antiboss_hotkey_enabled),
    Describe(antiboss_hotkey),
    Describe(wire_codepage),
    Describe(notification_style),
    Describe(private_pages),
};
inline constexpr int Count = static_cast<int>(std::size(Table));
static_assert(IdsInOrder(Table));
} // namespace ChatCfg

// The translation tool's settings.
namespace ToolCfg {
inline constexpr TSetting<int32_t> window_x{0, "window_x", 0};
inline constexpr TSetting<int32_t> window_y{1, "window_y", 0};
inline constexpr TSetting<int32_t> window_width{2, "window_width", 580};
inline constexpr TSetting<int32_t> window_height{3, "window_height", 470};
inline constexpr TSetting<bool> window_maximized{4, "window_maximized", false};
inline constexpr TSetting<int32_t> panel1_w{5, "panel1_w", 185};
inline constexpr TSetting<int32_t> panel2_h{6, "panel2_h", 145};
inline constexpr TSetting<int32_t> panel3_w{7, "panel3_w", 190};
inline constexpr TSetting<int32_t> panel4_h{8, "panel4_h", 50};
inline constexpr TSetting<QString> target_language{9, "target_language", u""};
inline constexpr TSetting<QString> user_first_name{10, "user_first_name", u""};
inline constexpr TSetting<QString> user_last_name{11, "user_last_name", u""};
inline constexpr TSetting<QString> user_mail{12, "user_mail", u""};
inline constexpr TSetting<QString> template_file_name{13, "template_file_name", u""};
inline constexpr TSetting<QString> output_file_name{14, "output_file_name", u""};
inline constexpr TSetting<bool> generate_on_exit{15, "generate_on_exit", true};
inline constexpr TSetting<bool> confirm_on_rewrite{16, "confirm_on_rewrite", true};
inline constexpr TSettingInfo Table[] = {
    Describe(window_x),           Describe(window_y),           Describe(window_width),     Describe(window_height),
    Describe(window_maximized),   Describe(panel1_w),           Describe(panel2_h),         Describe(panel3_w),
    Describe(panel4_h),           Describe(target_language),    Describe(user_first_name),  Describe(user_last_name),
    Describe(user_mail),          Describe(template_file_name), Describe(output_file_name), Describe(generate_on_exit),
    Describe(confirm_on_rewrite),
};
inline constexpr int Count = static_cast<int>(std::size(Table));
static_assert(IdsInOrder(Table));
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
