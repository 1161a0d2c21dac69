// SPDX-License-Identifier: GPL-3.0-or-later
#include "defaultstrings.h"

#include "stringids.h"

#include <array>

namespace {

// The named ids cover the table, the last one last.
static_assert(Str::PersonNowCalled == DefaultStringCount - 1);

constexpr std::array<std::string_view, DefaultStringCount> DefaultStrings{
    "English",                                                                                  // 0
    "default",                                                                                  // 1
    "Conference",                                                                               // 2
    "Private",                                                                                  // 3
    "Choose your nick",                                                                         // 4
    "&File",                                                                                    // 5
    "&Edit",                                                                                    // 6
    "&View",                                                                                    // 7
    "&Options",                                                                                 // 8
    "&?",                                                                                       // 9
    "&Language",                                                                                // 10
    "&Change User...",                                                                          // 11
    "&Save Session...",                                                                         // 12
    "Open &History",                                                                            // 13
    "&Antiboss!",                                                                               // 14
    "E&xit",                                                                                    // 15
    "Cu&t",                                                                                     // 16
    "&Copy",                                                                                    // 17
    "&Paste",                                                                                   // 18
    "Se&lect All",                                                                              // 19
    "Clear &Editor",                                                                            // 20
    "Clear C&urrent Page",                                                                      // 21
    "Clear &All",                                                                               // 22
    "&Update Contact List",                                                                     // 23
    "&Increase Font Size",                                                                      // 24
    "&Decrease Font Size",                                                                      // 25
    "Show My &Nick at Status Bar",                                                              // 26
    "Sort Contact List by &Gender",                                                             // 27
    "&Sort Contact List by Nick",                                                               // 28
    "&Preferences...",                                                                          // 29
    "&Help Contents",                                                                           // 30
    "Quillo Chat on the &Web",                                                                  // 31
    "Check For &Updates...",                                                                    // 32
    "&About...",                                                                                // 33
    "Select your gender",                                                                       // 34
    "Undefined",                                                                                // 35
    "Male",                                                                                     // 36
    "Female",                                                                                   // 37
    "Message history",                                                                          // 38
    "Enable history",                                                                           // 39
    "History file name",                                                                        // 40
    "Don't ask me again",                                                                       // 41
    "OK",                                                                                       // 42
    "Network Registration",                                                                     // 43
    "Quillo Chat Preferences",                                                                  // 44
    "General",                                                                                  // 45
    "Window",                                                                                   // 46
    "Network",                                                                                  // 47
    "History",                                                                                  // 48
    "Antiboss",                                                                                 // 49
    "Language",                                                                                 // 50
    "System hotkey for application",                                                            // 51
    "Send message by pressing",                                                                 // 52
    "Don't show registration dialog at startup",                                                // 53
    "Blink inactive tab on the new message",                                                    // 54
    "Seconds to blink (0 - forever)",                                                           // 55
    "Snap window to desktop borders",                                                           // 56
    "Snap threshold",                                                                           // 57
    "Move window inside desktop only",                                                          // 58
    "Broadcast IP",                                                                             // 59
    "UDP port",                                                                                 // 60
    "Default IP",                                                                               // 61
    "Default port",                                                                             // 62
    "You have to restart program to enable UDP port settings",                                  // 63
    "History file size limit",                                                                  // 64
    "Enable antiboss",                                                                          // 65
    "Antiboss action",                                                                          // 66
    "Hide chat from both desktop and taskbar",                                                  // 67
    "Minimize chat",                                                                            // 68
    "Clear all messages",                                                                       // 69
    "Antiboss hotkey",                                                                          // 70
    "OK",                                                                                       // 71
    "Cancel",                                                                                   // 72
    "Black",                                                                                    // 73
    "Blue",                                                                                     // 74
    "DkGray",                                                                                   // 75
    "Fuchsia",                                                                                  // 76
    "Green",                                                                                    // 77
    "Maroon",                                                                                   // 78
    "Navy",                                                                                     // 79
    "Olive",                                                                                    // 80
    "Purple",                                                                                   // 81
    "Red",                                                                                      // 82
    "Teal",                                                                                     // 83
    "<more...>",                                                                                // 84
    "&Color of My Messages",                                                                    // 85
    "Select &Font...",                                                                          // 86
    "Clear &Window",                                                                            // 87
    "&Ignore",                                                                                  // 88
    "Decrease font size",                                                                       // 89
    "Increase font size",                                                                       // 90
    "Color of my messages",                                                                     // 91
    "Select font",                                                                              // 92
    "Preferences",                                                                              // 93
    "Current chat state",                                                                       // 94
    "Application hotkey",                                                                       // 95
    "Local IP-address",                                                                         // 96
    "Local host name",                                                                          // 97
    "My nick",                                                                                  // 98
    "Ready",                                                                                    // 99
    "Connecting...",                                                                            // 100
    "Registering...",                                                                           // 101
    "Interrogating...",                                                                         // 102
    "New conference started...",                                                                // 103
    "New private session started...",                                                           // 104
    "New session started",                                                                      // 105
    "Welcome to the Quillo Chat, the easiest LAN-chat in the world!",                           // 106
    "Visit the Quillo Chat home page https://quillochat.example.org/ for support and updates.", // 107
    "Can't create chat socket!",                                                                // 108
    "Data send error.",                                                                         // 109
    "Data receive error.",                                                                      // 110
    "Network error!",                                                                           // 111
    "You have to select recipient!",                                                            // 112
    "Session finished",                                                                         // 113
    "Can't close chat socket.",                                                                 // 114
    "(private)",                                                                                // 115
    "This nick is already used. Enter another nick.",                                           // 116
    "Incorrect File Name",                                                                      // 117
    "Incorrect history file name",                                                              // 118
    "Please reenter",                                                                           // 119
    "<%s> entering chat...",                                                                    // 120
    "<%s> leaving chat...",                                                                     // 121
    "Checking for Quillo Chat updates",                                                         // 122
    "Download",                                                                                 // 123
    "Retry",                                                                                    // 124
    "Cancel",                                                                                   // 125
    "The current version is",                                                                   // 126
    "Update procedure started...",                                                              // 127
    "Establishing connection to \"%s\"...",                                                     // 128
    "Getting information about the latest version...",                                          // 129
    "Error! Can't establish connection to \"%s\"",                                              // 130
    "Please check your Internet connection and retry.",                                         // 131
    "New version of Quillo Chat available:",                                                    // 132
    "You are already using the latest version of Quillo Chat.",                                 // 133
    "Error! Information corrupted.",                                                            // 134
    "About Quillo Chat",                                                                        // 135
    "saving conference",                                                                        // 136
    "saving private messages",                                                                  // 137
    "Rich text",                                                                                // 138
    "All files",                                                                                // 139
    "Select history file name",                                                                 // 140
    "History files",                                                                            // 141
    "All files",                                                                                // 142
    "Text files",                                                                               // 143
    "Popups",                                                                                   // 144
    "Enable popup windows",                                                                     // 145
    "Popup on private messages only",                                                           // 146
    "Seconds to show (0 - forever)",                                                            // 147
    "Animated appearance",                                                                      // 148
    "Start at login",                                                                           // 149
    "Show icon in the System Tray (near the clock)",                                            // 150
    "Don't display button on the Task Bar",                                                     // 151
    "Minimize chat on window closing",                                                          // 152
    "Sounds",                                                                                   // 153
    "Enable sounds",                                                                            // 154
    "Sounds only if chat is not active",                                                        // 155
    "New user in contact list",                                                                 // 156
    "Incoming conference message",                                                              // 157
    "Select file...",                                                                           // 158
    "Event",                                                                                    // 159
    "File name",                                                                                // 160
    "Select sound file",                                                                        // 161
    "Sound files (*.wav)",                                                                      // 162
    "Insert emoticon",                                                                          // 163
    "Incoming private message",                                                                 // 164
    "Send",                                                                                     // 165
    "Popup when someone entering or leaving chat",                                              // 166
    "&Donate via PayPal",                                                                       // 167
    "The characters , < and > cannot be used in a nick",                                        // 168
    "Enter a nick to register with",                                                            // 169
    "Cannot open %s",                                                                           // 170
    "no program on this desktop opens it",                                                      // 171
    "xdg-open is missing (install the package xdg-utils)",                                      // 172
    "Cannot write to the history file %s",                                                      // 173
    "%s messages were lost: the chat could not keep up with the network",                       // 174
    "Show messages as:",                                                                        // 175
    "as the desktop suits (notifications on Wayland)",                                          // 176
    "a sliding popup",                                                                          // 177
    "desktop notifications",                                                                    // 178
    "Data send error to %s.",                                                                   // 179
    "&Add",                                                                                     // 180
    "&Remove",                                                                                  // 181
    "UDP port %s on the network and in firewall rules",                                         // 182
    "Code &page:",                                                                              // 183
    "Every copy on the network must use the same code page.",                                   // 184
    "Western European (windows-1252)",                                                          // 185
    "Central European (windows-1250)",                                                          // 186
    "Cyrillic (windows-1251)",                                                                  // 187
    "Greek (windows-1253)",                                                                     // 188
    "Turkish (windows-1254)",                                                                   // 189
    "Hebrew (windows-1255)",                                                                    // 190
    "Arabic (windows-1256)",                                                                    // 191
    "Baltic (windows-1257)",                                                                    // 192
    "Vietnamese (windows-1258)",                                                                // 193
    "Thai (windows-874)",                                                                       // 194
    "Unicode (UTF-8) — Linux and newer copies only",                                            // 195
    "Characters that cannot be sent",                                                           // 196
    "The marked characters cannot travel in the code page %s and would arrive as ?. "
    "Send the message anyway?",                                                     // 197
    "Send with &?",                                                                 // 198
    "No file name is given.",                                                       // 199
    "This is a folder, not a file.",                                                // 200
    "The folder %s does not exist.",                                                // 201
    "The file cannot be written there: %s.",                                        // 202
    "&Play",                                                                        // 203
    "His&tory...",                                                                  // 204
    "Search",                                                                       // 205
    "Private only",                                                                 // 206
    "Nick:",                                                                        // 207
    "From:",                                                                        // 208
    "To:",                                                                          // 209
    "Save &Result...",                                                              // 210
    "The chat is not ready yet: the message stays here and goes as soon as it is.", // 211
    "The code page %s cannot carry every character of this nick: everybody would see \"?\" in their place. Which code "
    "page shall the chat use? Every copy on the network must use the same one.",                        // 212
    "Use this code page",                                                                               // 213
    "Keep %s",                                                                                          // 214
    "Reading older lines: %p%",                                                                         // 215
    "No program to play sounds is installed: install pulseaudio-utils (paplay) or alsa-utils (aplay).", // 216
    "The sound could not be played: the sound server or the sound device did not answer.",              // 217
    "no program on this desktop opens it; install a text editor (for example gedit, kate or mousepad)", // 218
    "no program on this desktop opens it; install a web browser (for example firefox-esr or chromium)", // 219
    "the program that opens it ended with an error",                                                    // 220
    "Adapter #%s",                                                                                      // 221
    "Broadcast:",                                                                                       // 222
    "through the desktop's global shortcuts; its keyboard settings may change the key",                 // 223
    "a Wayland session lets no program grab keys",                                                      // 224
    "this session offers no way to grab keys (%s)",                                                     // 225
    "bind \"QuilloChat --toggle\" to the key in the desktop's keyboard settings",                       // 226
    "The hotkey works %s.",                                                                             // 227
    "The hotkey cannot work here: %s.",                                                                 // 228
    "No matches",                                                                                       // 229
    "Reply",                                                                                            // 230
    "Contacts",                                                                                         // 231
    "Message",                                                                                          // 232
    "Conference messages",                                                                              // 233
    "Private messages",                                                                                 // 234
    "hidden",                                                                                           // 235
    "ignored",                                                                                          // 236
    "Previous match",                                                                                   // 237
    "Next match",                                                                                       // 238
    "History lines",                                                                                    // 239
    "Private message from %s",                                                                          // 240
    "Clear the search",                                                                                 // 241
    "Close",                                                                                            // 242
    "Private messages:",                                                                                // 243
    "on one page",                                                                                      // 244
    "a page for each person as well",                                                                   // 245
    "&Private Message",                                                                                 // 246
    "&History with %s",                                                                                 // 247
    "&Close Page",                                                                                      // 248
    "%s is not in the chat: the message stays in the editor.",                                          // 249
    "Conversation with %s",                                                                             // 250
    "%s is hidden now.",                                                                                // 251
    "%s is visible again.",                                                                             // 252
    "Now in the chat as %s.",                                                                           // 253
};

static_assert(DefaultStrings[107].find(ProductHomePage) != std::string_view::npos, "string 107 names the home page");

} // namespace

std::string_view DefaultString(int id) {
  return id >= 0 && id < DefaultStringCount ? DefaultStrings[static_cast<size_t>(id)] : std::string_view();
}

QString DefaultText(int id) {
  const std::string_view text = DefaultString(id);
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}
