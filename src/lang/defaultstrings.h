// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <string_view>

// The address of the product's home page: the about box, string 107, the
// translation tool's header line and its home page button all use it.
inline constexpr char ProductHomePage[] = "https://quillochat.example.org/";

inline constexpr int DefaultStringCount = 254;

// The built-in English texts, by string id; "&" marks an accelerator and
// "%s" a value filled in where the text is shown. Ids outside the table
// give empty text.
std::string_view DefaultString(int id);
QString DefaultText(int id);
