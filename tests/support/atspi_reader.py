#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""What a screen reader reads of a program over AT-SPI, for the tests.

  atspi_reader.py tree APP      every node of APP's windows, a JSON object
                                a line: path, role, name, description,
                                states; then "end"
  atspi_reader.py listen APP    "ready" once listening, then the events a
                                screen reader announces from APP (object
                                announcements, text inserted), a JSON object
                                a line, until standard input closes
"""
import json
import sys

import pyatspi
from gi.repository import GLib

WATCHED_STATES = {
    pyatspi.STATE_FOCUSABLE: "focusable",
    pyatspi.STATE_FOCUSED: "focused",
    pyatspi.STATE_SHOWING: "showing",
    pyatspi.STATE_VISIBLE: "visible",
    pyatspi.STATE_ENABLED: "enabled",
    pyatspi.STATE_EDITABLE: "editable",
    pyatspi.STATE_CHECKED: "checked",
    pyatspi.STATE_SELECTED: "selected",
}


MAX_CHILDREN = 40


def find_app(name):
    desktop = pyatspi.Registry.getDesktop(0)
    for app in desktop:
        if app is not None and app.name == name:
            return app
    return None


def states_of(node):
    state_set = node.getState()
    return sorted(text for state, text in WATCHED_STATES.items() if state_set.contains(state))


def walk(node, path, depth):
    if node is None or depth > 40:
        return
    try:
        print(json.dumps({"path": path, "role": node.getRoleName(), "name": node.name or "",
                          "description": node.description or "", "states": states_of(node),
                          "children": node.childCount}), flush=True)
        # The first rows of a long list or table tell as much as all of
        # them, and every node read costs the program several calls.
        for index in range(min(node.childCount, MAX_CHILDREN)):
            walk(node.getChildAtIndex(index), path + "/" + str(index), depth + 1)
    except Exception as error:  # a node that went away while read
        print(json.dumps({"path": path, "error": str(error)}), flush=True)


def tree(name):
    app = find_app(name)
    if app is None:
        print("no such application: " + name, file=sys.stderr)
        return 1
    for index in range(app.childCount):
        walk(app.getChildAtIndex(index), str(index), 0)
    print("end", flush=True)
    return 0


def listen(name):
    def heard(event):
        try:
            if event.host_application is None or event.host_application.name != name:
                return
            print(json.dumps({"type": event.type, "detail1": event.detail1, "text": str(event.any_data),
                              "source_role": event.source.getRoleName(), "source_name": event.source.name or ""}),
                  flush=True)
        except Exception as error:
            print(json.dumps({"type": "error", "text": str(error)}), flush=True)

    pyatspi.Registry.registerEventListener(heard, "object:announcement", "object:text-changed:insert")

    def stdin_closed(*_):
        pyatspi.Registry.stop()
        return False

    GLib.io_add_watch(sys.stdin.fileno(), GLib.IO_IN | GLib.IO_HUP, stdin_closed)
    GLib.idle_add(lambda: print("ready", flush=True) and False)
    pyatspi.Registry.start()
    return 0


if __name__ == "__main__":
    if len(sys.argv) != 3 or sys.argv[1] not in ("tree", "listen"):
        print(__doc__, file=sys.stderr)
        sys.exit(2)
    sys.exit(tree(sys.argv[2]) if sys.argv[1] == "tree" else listen(sys.argv[2]))
