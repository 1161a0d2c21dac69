#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Appends texts to the chat's string table in every place that holds it.

Usage: tools/add-strings.py FILE.json
FILE.json: a list of {"name": "StrName", "en": "...", "note": "template
comment", "German": "...", "Russian": "...", ...}; the ids follow the last
one. Run clang-format on src/lang/defaultstrings.cpp afterwards. Languages without a text in an entry get the English one.
"""
import json, pathlib, re, sys

root = pathlib.Path(__file__).resolve().parent.parent
entries = json.load(open(sys.argv[1], encoding="utf-8"))

ids_h = root / "src/settings/stringids.h"
count_h = root / "src/lang/defaultstrings.h"
table_cpp = root / "src/lang/defaultstrings.cpp"
template = root / "assets/translation/quillochat.stt"

count_text = count_h.read_text()
count = int(re.search(r"DefaultStringCount = (\d+);", count_text).group(1))
first = count

ids = ids_h.read_text()
lines = "".join(f"inline constexpr int {e['name']} = {first + i};\n" for i, e in enumerate(entries))
ids = ids.replace("} // namespace Str", lines + "} // namespace Str")
ids_h.write_text(ids)

count_h.write_text(count_text.replace(f"DefaultStringCount = {count};", f"DefaultStringCount = {count + len(entries)};"))

table = table_cpp.read_text()
table = re.sub(r"static_assert\(Str::\w+ == DefaultStringCount - 1\);",
               f"static_assert(Str::{entries[-1]['name']} == DefaultStringCount - 1);", table)
def row(text, id):
    # Long texts are split after a sentence, so that the table keeps its column.
    quoted = json.dumps(text, ensure_ascii=False)
    if len(quoted) > 90 and quoted.rfind(". ", 0, 85) > 0:
        cut = quoted.rfind(". ", 0, 85) + 2
        quoted = quoted[:cut] + '"\n    "' + quoted[cut:]
    return f"    {quoted}, // {id}\n"


rows = "".join(row(e["en"], first + i) for i, e in enumerate(entries))
table = table.replace("};\n\nstatic_assert(DefaultStrings[107]", rows + "};\n\nstatic_assert(DefaultStrings[107]")
table_cpp.write_text(table)

# The template is 8-bit text in a Windows code page: windows-1252 holds
# every character the English texts use.
with open(template, "rb") as f:
    stt = f.read()
add = b""
for i, e in enumerate(entries):
    add += (f"; {e['note']}\r\n{first + i:04d} \"{e['en']}\"\r\n\r\n").encode("cp1252")
with open(template, "wb") as f:
    f.write(stt + add)

for lng in sorted((root / "assets/Language").glob("*.lng")):
    text = lng.read_bytes().decode("utf-16")
    if not text.endswith("\r\n"):
        text += "\r\n"
    for i, e in enumerate(entries):
        text += f"{first + i:04d} \"{e.get(lng.stem, e['en'])}\"\r\n"
    lng.write_bytes(b"\xff\xfe" + text.encode("utf-16-le"))
print(f"ids {first}..{first + len(entries) - 1}")
