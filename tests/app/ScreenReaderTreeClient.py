#!/usr/bin/python3
# A screen reader's view of the running program's tree, over AT-SPI: what it reads of the speed bar, the
# drawing surface and the Start button, how often the surface's name and description change while a run
# starts and halts, and the speed bar operated through its action. Prints one line "RESULT <json>" for ScreenReaderTest to check; waits with
# limits of its own and says what it waited for when one runs out.

import json

import pyatspi
from gi.repository import GLib

from AtSpiProgram import application, fail, wait_for


def find(node, matches):
    if matches(node):
        return node
    for child in node:
        if child is not None:
            found = find(child, matches)
            if found is not None:
                return found
    return None


def actions(node):
    action = node.queryAction()
    return [[action.getName(i), action.getDescription(i)] for i in range(action.nActions)]


def do_action(node, name):
    action = node.queryAction()
    for i in range(action.nActions):
        if action.getName(i) == name:
            action.doAction(i)
            return
    fail("no action %s on %s" % (name, node.name))


def read(node):
    return {"role": node.getRoleName(), "name": node.name, "description": node.description}


app = wait_for("the program on the accessibility bus", application, 30)
surface = wait_for(
    "the drawing surface",
    lambda: find(app, lambda n: n.getRole() == pyatspi.ROLE_IMAGE and n.name.startswith("Risalna")),
    15,
)
speed = wait_for("the speed bar", lambda: find(app, lambda n: n.getRole() == pyatspi.ROLE_SLIDER), 10)
start = wait_for("the Start button", lambda: find(app, lambda n: n.getRole() == pyatspi.ROLE_PUSH_BUTTON
                                                   and n.name == "Začni"), 10)

result = {"surface": read(surface), "speed": read(speed), "start": read(start)}
value = speed.queryValue()
result["speed"].update({"value": value.currentValue, "minimum": value.minimumValue,
                        "maximum": value.maximumValue, "actions": actions(speed),
                        "labelledBy": [target.name for relation in speed.getRelationSet()
                                       if relation.getRelationType() == pyatspi.RELATION_LABELLED_BY
                                       for target in [relation.getTarget(i)
                                                      for i in range(relation.getNTargets())]]})
result["start"]["actions"] = actions(start)

# Start, as a screen reader's user would press it, and what is announced until the run halts.
announced = {"name": 0, "description": 0}


def heard(event):
    if event.source == surface:
        announced[event.type.split("accessible-")[-1]] += 1
        if surface.name.endswith("bližnje srečanje"):
            GLib.timeout_add(500, pyatspi.Registry.stop)


pyatspi.Registry.registerEventListener(heard, "object:property-change:accessible-name",
                                       "object:property-change:accessible-description")
GLib.timeout_add(300, lambda: do_action(start, "Press") and False)
GLib.timeout_add(10000, pyatspi.Registry.stop)
pyatspi.Registry.start()
result["announced"] = announced
result["surfaceAfterHalt"] = read(surface)

before = speed.queryValue().currentValue
do_action(speed, "Increase")
result["speedAfterIncrease"] = wait_for(
    "the new speed", lambda: speed.queryValue().currentValue if speed.queryValue().currentValue != before else None, 5
)

print("RESULT " + json.dumps(result, ensure_ascii=False), flush=True)
