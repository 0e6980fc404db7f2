#!/usr/bin/python3
# A screen reader's ears on the running program, over AT-SPI: presses keys as a user would (xdotool, the
# pointer over the window that should have them, as no window manager hands out the focus) and records what
# a screen reader is told after each: notifications that appear, the focus arriving, names, descriptions and
# text changing. Steps come as JSON in the first argument:
#   [{"label": "...", "pointer": [x, y], "keys": ["Tab", ...], "wait": seconds,
#     "expect": [{"type": "notification" | "focus", "role": "...", "name": "...", "text": "...",
#                 "description": "...", "first": true}]}]
# Each expectation must be met by one event of the step: its name equal (or beginning with "nameStarts"),
# its text and description (where given) contained. "first": none of the same object's text was inserted
# before its focus. A step ends once every expectation is met, or after its wait. Prints "RESULT <json>": per step, what was heard and which
# expectations were missed.

import json
import subprocess
import sys
import time

import pyatspi
from gi.repository import GLib

from AtSpiProgram import application, fail, wait_for

TEXT_EVENTS = ("object:text-changed", "object:text-caret-moved", "object:text-selection-changed")


def text_of(node):
    try:
        text = node.queryText()
        return text.getText(0, text.characterCount)
    except Exception:
        return None


heard = []


def hear(event):
    source = event.source
    try:
        role = source.getRoleName()
        name = source.name
        description = source.description
    except Exception:
        return
    if event.type.startswith("object:state-changed:showing"):
        if not event.detail1 or source.getRole() != pyatspi.ROLE_NOTIFICATION:
            return
        kind = "notification"
    elif event.type.startswith("object:state-changed:focused"):
        if not event.detail1:
            return
        kind = "focus"
    elif event.type.startswith("object:property-change"):
        kind = event.type.split(":")[-1]
    elif event.type.startswith(TEXT_EVENTS):
        kind = "text"
    else:
        return
    heard.append({"kind": kind, "role": role, "name": name, "description": description,
                  "text": text_of(source) if kind in ("focus", "text") else None, "source": hash(source),
                  "event": event.type})


def meets(expected, event, step_events):
    if event["kind"] != expected.get("type", "notification"):
        return False
    for field in ("role", "name"):
        if field in expected and event[field] != expected[field]:
            return False
    if "nameStarts" in expected and not (event["name"] or "").startswith(expected["nameStarts"]):
        return False
    for field in ("text", "description"):
        if field in expected and expected[field] not in (event[field] or ""):
            return False
    if expected.get("first"):
        before = step_events[:step_events.index(event)]
        if any(e["source"] == event["source"] and e["event"].startswith("object:text-changed:insert")
               for e in before):
            return False
    return True


steps = json.loads(sys.argv[1])
results = []
current = {"index": -1, "start": 0, "deadline": 0.0, "met": None}
# Once a step has heard all it awaited, it listens this much longer, for what comes right after.
SETTLE = 0.6


def missed(step, step_events):
    return [e for e in step["expect"] if not any(meets(e, event, step_events) for event in step_events)]


def begin(index):
    current.update(index=index, start=len(heard), deadline=time.monotonic() + steps[index].get("wait", 5),
                   met=None)
    step = steps[index]
    if "pointer" in step:
        subprocess.run(["xdotool", "mousemove"] + [str(v) for v in step["pointer"]], check=False)
    for key in step.get("keys", []):
        subprocess.run(["xdotool", "key", key], check=False)
        time.sleep(0.15)


def advance():
    index = current["index"]
    if index >= 0:
        step = steps[index]
        step_events = heard[current["start"]:]
        left = missed(step, step_events)
        now = time.monotonic()
        if left and now < current["deadline"]:
            return True
        if not left:
            current["met"] = current["met"] or now
            if now - current["met"] < SETTLE:
                return True
        results.append({"label": step["label"], "missed": left,
                        "heard": [{k: v for k, v in e.items() if k != "source"} for e in step_events]})
    if index + 1 >= len(steps):
        pyatspi.Registry.stop()
        return False
    begin(index + 1)
    return True


app = wait_for("the program on the accessibility bus", application, 30)
wait_for("the main window", lambda: app[0] if app.childCount > 0 else None, 15)
# What a window manager does when a window opens: it gets the keyboard focus, and Qt counts it active.
subprocess.run(["xdotool", "search", "--sync", "--name", "^Nebulor", "windowfocus", "--sync"], check=False)
time.sleep(1)
pyatspi.Registry.registerEventListener(hear, "object:state-changed:showing", "object:state-changed:focused",
                                       "object:property-change:accessible-name",
                                       "object:property-change:accessible-description",
                                       "object:text-changed", "object:text-caret-moved",
                                       "object:text-selection-changed")
GLib.timeout_add(200, advance)
pyatspi.Registry.start()
print("RESULT " + json.dumps(results, ensure_ascii=False), flush=True)
