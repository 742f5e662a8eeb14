#!/usr/bin/python3
"""Drives the running program through the accessibility bus by the captions a user sees:
the window shows the file given on the command line, its frame is in the strip, and pressing
"Flip Horzontal" makes "Undo" available with the caption of that step, and "Desktop" on the
Capture tab grabs the screen into a second frame."""
import sys
import time

import pyatspi

EXPECTED_FILE = sys.argv[1]


def find_app(timeout=20):
    end = time.time() + timeout
    while time.time() < end:
        for app in pyatspi.Registry.getDesktop(0):
            if app is not None and app.name == "Daubery":
                return app
        time.sleep(0.2)
    sys.exit("the program did not appear on the accessibility bus")


def find(node, pred):
    """The first node below node (depth first) for which pred holds, or None."""
    try:
        if pred(node):
            return node
        for child in node:
            hit = find(child, pred)
            if hit is not None:
                return hit
    except Exception:  # nodes may vanish while the tree is walked
        pass
    return None


def wait_for(node, pred, what, timeout=10):
    end = time.time() + timeout
    while time.time() < end:
        hit = find(node, pred)
        if hit is not None:
            return hit
        time.sleep(0.2)
    sys.exit("not found: " + what)


def role(r):
    return lambda n: n.getRole() == r


def named(r, name):
    return lambda n: n.getRole() == r and n.name == name


app = find_app()
frame = wait_for(app, lambda n: n.getRole() == pyatspi.ROLE_FRAME and n.name.startswith("Daubery- "), "main window")
if frame.name != "Daubery- " + EXPECTED_FILE:
    sys.exit("caption is %r" % frame.name)

strip = wait_for(frame, named(pyatspi.ROLE_LIST, "Frames"), "frame strip")
if strip.childCount != 1:
    sys.exit("the strip holds %d frames" % strip.childCount)

undo = wait_for(frame, lambda n: n.getRole() == pyatspi.ROLE_PUSH_BUTTON and n.name == "Undo"
                and n.getState().contains(pyatspi.STATE_SHOWING), "Undo button")
if undo.getState().contains(pyatspi.STATE_ENABLED):
    sys.exit("Undo is enabled before any change")

flip = wait_for(frame, named(pyatspi.ROLE_PUSH_BUTTON, "Flip Horzontal"), "Flip Horzontal button")
action = flip.queryAction()
action.doAction(0)

end = time.time() + 10
while time.time() < end and not undo.getState().contains(pyatspi.STATE_ENABLED):
    time.sleep(0.2)
if not undo.getState().contains(pyatspi.STATE_ENABLED):
    sys.exit("Undo did not become available after Flip Horzontal")
if undo.description != "Flip Horizontally 1":
    sys.exit("Undo's hint is %r" % undo.description)
# "Desktop" on the Capture tab grabs the screen into a new page and frame.
tabs = wait_for(frame, named(pyatspi.ROLE_PAGE_TAB, "Capture"), "Capture tab")
try:
    tabs.parent.querySelection().selectChild(tabs.getIndexInParent())
except Exception:
    pass
desktop = wait_for(frame, named(pyatspi.ROLE_PUSH_BUTTON, "Desktop"), "Desktop button")
desktop.queryAction().doAction(0)
end = time.time() + 10
while time.time() < end and strip.childCount != 2:
    time.sleep(0.2)
if strip.childCount != 2:
    sys.exit("after Desktop the strip holds %d frames" % strip.childCount)
names = [strip.getChildAtIndex(i).name for i in range(strip.childCount)]
if not any("Desktop Capture 2.jpg" in n for n in names):
    sys.exit("the captured frame is not named: %r" % names)
print("driven by captions: ok")
