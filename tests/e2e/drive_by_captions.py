#!/usr/bin/python3
"""Drives the running program through the accessibility bus by the captions a user sees:
the window shows the file given on the command line, its frame is in the strip, and pressing
"Flip Horzontal" makes "Undo" available with the caption of that step; with the real pointer a
"Brush" stroke changes the page and "Undo" puts it back, and a rectangle dragged with "Selection"
is what "Crop" leaves of the page; "Desktop" on the Capture tab grabs the screen into a second
frame. On that page a text layer is added and its text changed in its editor in place, a shape
layer is added and moved with the mouse, and "Undo" takes the move back. Then the work is closed
as a user would:
"Close" on the edited page with Yes writes the image and its ".lyr" layer file beside it;
"Exit" with the capture unsaved asks about it, Cancel keeps the window, and "Exit" again with
Yes goes through the save dialog, writes the capture and ends the program, which leaves its
settings file and no recovery copies behind."""
import os
import shutil
import struct
import subprocess
import sys
import time

import pyatspi
from gi.repository import Atspi, GLib

EXPECTED_FILE = sys.argv[1]
PID = int(sys.argv[2])
EXPECTED_FILE_NAME = os.path.basename(EXPECTED_FILE)
# How the mouse is driven: "atspi" (the accessibility bus) or "xdotool" (the X display).
MOUSE = os.environ.get("DAUBERY_E2E_MOUSE", "atspi")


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


def press(button):
    button.queryAction().doAction(0)


def press_for_question(button):
    """Presses a button whose click shows a modal question: the program answers the press only
    when the question is closed, so the call is not waited for."""
    Atspi.set_timeout(300, 300)
    try:
        button.queryAction().doAction(0)
    except GLib.GError:
        pass  # no answer while the question is shown
    finally:
        Atspi.set_timeout(800, 15000)


def select_tab(tab):
    """Shows the page of a tab: its press action switches to it before it answers."""
    tab.queryAction().doAction(0)


def showing(n):
    return n.getState().contains(pyatspi.STATE_SHOWING)


def question(caption, text_part, timeout=10):
    """The shown message box captioned caption whose text holds text_part."""
    end = time.time() + timeout
    while time.time() < end:
        for win in app:
            try:
                if win is None or win.name != caption or not showing(win):
                    continue
                if find(win, lambda n: n.getRole() == pyatspi.ROLE_LABEL and text_part in n.name) is not None:
                    return win
            except Exception:
                pass
        time.sleep(0.2)
    shown = []
    for win in app:
        try:
            shown.append((win.name, win.getRoleName(), [(n.getRoleName(), n.name) for n in win][:8]))
        except Exception:
            pass
    sys.exit("no question %r naming %r; windows: %r" % (caption, text_part, shown))


def answer(box, caption, shows_dialog=False):
    button = wait_for(box, named(pyatspi.ROLE_PUSH_BUTTON, caption), caption + " button")
    (press_for_question if shows_dialog else press)(button)
    end = time.time() + 10
    while time.time() < end:
        try:
            if not showing(box):
                return
        except Exception:
            return  # the box is gone
        time.sleep(0.2)
    sys.exit("the question stayed after " + caption)


def wait_until(cond, what, timeout=10):
    end = time.time() + timeout
    while time.time() < end:
        if cond():
            return
        time.sleep(0.2)
    sys.exit(what)


def alive(pid):
    try:
        os.kill(pid, 0)
    except ProcessLookupError:
        return False
    try:  # an ended child of the shell is a zombie until it is reaped
        with open("/proc/%d/stat" % pid) as f:
            return f.read().split(")")[-1].split()[0] != "Z"
    except OSError:
        return False


def first_pixel_bgr(path):
    """The blue, green and red bytes of the top left pixel of a 24-bit BMP."""
    data = open(path, "rb").read()
    offset, = struct.unpack_from("<I", data, 10)
    w, h, _, bits = struct.unpack_from("<iiHH", data, 18)
    if bits != 24:
        sys.exit("%s is written with %d bits per pixel" % (path, bits))
    stride = (w * 3 + 3) // 4 * 4
    row = offset + (h - 1) * stride if h > 0 else offset
    return tuple(data[row:row + 3])


def xdotool(*args):
    subprocess.run(["xdotool"] + [str(a) for a in args], check=True)


def mouse_double_click(x, y):
    """A double-click of the left button at a point of the screen: through the accessibility
    bus when MOUSE is "atspi", else with xdotool on the virtual display."""
    if MOUSE == "atspi":
        Atspi.generate_mouse_event(x, y, "abs")
        Atspi.generate_mouse_event(x, y, "b1d")
    else:
        xdotool("mousemove", x, y, "click", "--repeat", 2, "--delay", 80, 1)
    time.sleep(0.3)


def mouse_drag(x0, y0, x1, y1, steps=8):
    """Presses the left button at (x0, y0), moves to (x1, y1) in steps and lets go."""
    if MOUSE == "atspi":
        Atspi.generate_mouse_event(x0, y0, "abs")
        Atspi.generate_mouse_event(x0, y0, "b1p")
        for i in range(1, steps + 1):
            Atspi.generate_mouse_event(x0 + (x1 - x0) * i // steps, y0 + (y1 - y0) * i // steps, "abs")
            time.sleep(0.05)
        Atspi.generate_mouse_event(x1, y1, "b1r")
    else:
        xdotool("mousemove", x0, y0, "mousedown", 1)
        for i in range(1, steps + 1):
            xdotool("mousemove", x0 + (x1 - x0) * i // steps, y0 + (y1 - y0) * i // steps)
            time.sleep(0.05)
        xdotool("mouseup", 1)
    time.sleep(0.3)


def role(r):
    return lambda n: n.getRole() == r


def named(r, name):
    return lambda n: n.getRole() == r and n.name == name


def pointer_journey(frame, undo):
    """Paints, selects and crops with the real pointer (xdotool on the X display), as a user's
    hand would: "Brush" and a fast drag across the page change it and leave an undo step, "Undo"
    restores it, a rectangle dragged with "Selection" and "Crop" on the Edit tab leave a page of the
    dragged size, and "Undo" gives back the whole page for the rest of the journey."""
    if shutil.which("xdotool") is None or not os.environ.get("DISPLAY"):
        if os.environ.get("CI"):
            sys.exit("no xdotool or X display for the pointer journey")
        print("pointer journey skipped: no xdotool or X display")
        return
    from PIL import ImageGrab

    view = wait_for(frame, lambda n: n.name == "Document view" and showing(n), "document view")
    ext = view.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    box = (ext.x, ext.y, ext.x + ext.width, ext.y + ext.height)

    def grab():
        return ImageGrab.grab(bbox=box, xdisplay=os.environ["DISPLAY"]).convert("RGB")

    def page_on_screen(shot):
        """The screen rectangle of the sample page: its pixels have green 128 and red + blue 255."""
        w, h = shot.size
        px = shot.load()
        xs, ys = [], []
        for y in range(h):
            for x in range(w):
                r, g, b = px[x, y]
                if abs(g - 128) <= 2 and abs(r + b - 255) <= 4:
                    xs.append(x)
                    ys.append(y)
        if not xs:
            sys.exit("the page is not on screen")
        return min(xs), min(ys), max(xs) + 1, max(ys) + 1

    def choose(button):
        """Presses a mode button and waits until it is down, so that the next drag is in its mode."""
        press(button)
        wait_until(lambda: button.getState().contains(pyatspi.STATE_CHECKED), button.name + " did not go down")
        time.sleep(0.3)

    def xdo(*args):
        subprocess.run(["xdotool", *map(str, args)], check=True)

    def drag(points):
        """A press at the first point, a jump to each next one, a release at the last."""
        (x, y), rest = points[0], points[1:]
        xdo("mousemove", "--sync", box[0] + x, box[1] + y)
        xdo("mousedown", 1)
        for x, y in rest:
            time.sleep(0.05)
            xdo("mousemove", "--sync", box[0] + x, box[1] + y)
        time.sleep(0.05)
        xdo("mouseup", 1)
        xdo("mousemove", "--sync", box[0] + 1, box[1] + 1)  # off the page, so no hover changes it

    def settled(shot_test, what):
        wait_until(lambda: shot_test(grab()), what)

    def hint_is(caption):
        return undo.getState().contains(pyatspi.STATE_ENABLED) and undo.description == caption

    before = grab()
    left, top, right, bottom = page_on_screen(before)
    zoom = (right - left) / 64.0
    steps_before = undo.description

    select_tab(wait_for(frame, named(pyatspi.ROLE_PAGE_TAB, "Tools"), "Tools tab"))
    choose(wait_for(frame, lambda n: n.name == "Brush" and n.description == "Brush tools", "Brush button"))
    # A fast diagonal drag in three jumps, corner to corner.
    drag([(left + 2, top + 2), ((left + right) // 2, (top + bottom) // 2), (right - 3, bottom - 3)])
    settled(lambda s: s.crop((left, top, right, bottom)) != before.crop((left, top, right, bottom)),
            "the brush stroke did not change the page")
    stroke = "Brush %d" % (int(steps_before.split()[-1]) + 1 if steps_before else 1)
    wait_until(lambda: hint_is(stroke), "the stroke left no undo step: Undo's hint is %r" % undo.description)
    painted = grab()
    # No gap along the diagonal: every screen row the stroke crossed holds a changed pixel.
    for y in range(top + 4, bottom - 5):
        if all(painted.getpixel((x, y)) == before.getpixel((x, y)) for x in range(left, right)):
            sys.exit("the stroke has a gap at screen row %d" % y)
    press(undo)
    settled(lambda s: s.crop((left, top, right, bottom)) == before.crop((left, top, right, bottom)),
            "Undo did not restore the page")
    wait_until(lambda: undo.description == steps_before, "after Undo its hint is %r" % undo.description)
    choose(wait_for(frame, lambda n: n.name == "None" and n.description == "No tools", "None tools button"))

    # A rectangle of 20 x 10 page pixels, dragged from pixel centre to pixel centre.
    select_tab(wait_for(frame, named(pyatspi.ROLE_PAGE_TAB, "Selection"), "Selection tab"))
    choose(wait_for(frame, lambda n: n.name == "Selection" and n.description == "Select rectangle",
                    "Selection button"))

    def centre(px, py):
        return int(left + (px + 0.5) * zoom), int(top + (py + 0.5) * zoom)
    drag([centre(10, 8), centre(20, 12), centre(29, 17)])
    select_tab(wait_for(frame, named(pyatspi.ROLE_PAGE_TAB, "Edit"), "Edit tab"))
    crop = wait_for(frame, lambda n: n.name == "Crop" and n.description == "Crop to selection", "Crop button")

    def enabled(n):
        n.clear_cache()  # the enabled state is read anew, not from what the bus last told
        return n.getState().contains(pyatspi.STATE_ENABLED)
    wait_until(lambda: enabled(crop), "Crop is not available: nothing was selected")
    press(crop)
    size = lambda: (wait_for(frame, lambda n: n.getRole() == pyatspi.ROLE_LABEL and n.name.startswith("Width: "),
                             "Width panel").name,
                    wait_for(frame, lambda n: n.getRole() == pyatspi.ROLE_LABEL and n.name.startswith("Height: "),
                             "Height panel").name)
    wait_until(lambda: size() == ("Width: 20", "Height: 10"), "after Crop the status shows %r" % (size(),))
    wait_until(lambda: undo.description.startswith("Crop "), "Crop left no undo step")
    press(undo)
    wait_until(lambda: size() == ("Width: 64", "Height: 48"), "Undo after Crop left %r" % (size(),))
    select_tab(wait_for(frame, named(pyatspi.ROLE_PAGE_TAB, "Selection"), "Selection tab"))
    press(wait_for(frame, lambda n: n.name == "None" and n.description == "Select none", "Select none button"))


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
pointer_journey(frame, undo)
# "Desktop" on the Capture tab grabs the screen into a new page and frame.
select_tab(wait_for(frame, named(pyatspi.ROLE_PAGE_TAB, "Capture"), "Capture tab"))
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

# The layers, on the captured page: "Add Text Layer", a double-click on it opens its editor in
# place, the text typed there is committed as one undo step; "Add Shape Layer", dragging the
# shape with the mouse is another, and "Undo" takes the move back. The mouse goes through the
# accessibility bus (DAUBERY_E2E_MOUSE=xdotool drives it through the X display instead).
select_tab(wait_for(frame, named(pyatspi.ROLE_PAGE_TAB, "Layers"), "Layers tab"))
press(wait_for(frame, named(pyatspi.ROLE_PUSH_BUTTON, "Add Text Layer"), "Add Text Layer button"))
view = wait_for(frame, lambda n: n.name == "Document view" and showing(n), "document view")
vx, vy, vw, vh = view.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
# The canvas is centred in the view; both layers lie over its centre.
cx, cy = vx + vw // 2, vy + vh // 2
mouse_double_click(cx, cy)
editor = wait_for(frame, lambda n: n.getRole() == pyatspi.ROLE_TEXT and n.name == "Layer text" and showing(n),
                  "the text editor in place")
if editor.queryText().getText(0, -1) != "Double-click to edit text":
    sys.exit("the editor holds %r" % editor.queryText().getText(0, -1))
editor.queryEditableText().setTextContents("Layers by captions")
wait_until(lambda: editor.queryText().getText(0, -1) == "Layers by captions", "the editor did not take the text")
# Leaving the editor commits it.
view.queryComponent().grabFocus()
wait_until(lambda: undo.description == "Edit Text 1", "no undo step for the text: Undo's hint is %r" % undo.description)
press(wait_for(frame, named(pyatspi.ROLE_PUSH_BUTTON, "Add Shape Layer"), "Add Shape Layer button"))
mouse_drag(cx, cy, cx + 60, cy + 40)
wait_until(lambda: undo.description == "Move Layer 2",
           "no undo step for the move: Undo's hint is %r" % undo.description)
press(wait_for(frame, lambda n: n.getRole() == pyatspi.ROLE_PUSH_BUTTON and n.name == "Undo" and showing(n),
               "Undo button"))
wait_until(lambda: undo.description == "Edit Text 1", "Undo left the hint %r" % undo.description)

# "Close" on the edited page, answered Yes: the image is written back flipped, and its layers go
# beside it as a ".lyr" layer file.
folder = os.path.dirname(EXPECTED_FILE)
stem = os.path.splitext(os.path.basename(EXPECTED_FILE))[0]
layer_file = os.path.join(folder, stem + ".lyr")
before = first_pixel_bgr(EXPECTED_FILE)
page = wait_for(frame, lambda n: n.getRole() == pyatspi.ROLE_PAGE_TAB and n.name.startswith(EXPECTED_FILE_NAME),
                "the page of " + EXPECTED_FILE_NAME)
select_tab(page)
select_tab(wait_for(frame, named(pyatspi.ROLE_PAGE_TAB, "File"), "File tab"))
press_for_question(wait_for(frame, named(pyatspi.ROLE_PUSH_BUTTON, "Close"), "Close button"))
answer(question("Save Image", "The image " + EXPECTED_FILE_NAME + " has been modified"), "Yes")
wait_until(lambda: strip.childCount == 1, "after Close the strip holds %d frames" % strip.childCount)
if not os.path.isfile(layer_file) or os.path.getsize(layer_file) == 0:
    sys.exit("Close wrote no layer file " + layer_file)
after = first_pixel_bgr(EXPECTED_FILE)
if after == before or after != (252, 128, 3):
    sys.exit("the saved image's first pixel is %r (was %r), not the flipped one" % (after, before))

# "Exit" with the capture unsaved: Cancel keeps the window and the page.
exit_button = wait_for(frame, named(pyatspi.ROLE_PUSH_BUTTON, "Exit"), "Exit button")
press_for_question(exit_button)
answer(question("Save Image", "Desktop Capture 2.jpg has been modified"), "Cancel")
time.sleep(1.0)
if not alive(PID) or strip.childCount != 1 or not showing(frame):
    sys.exit("the window did not stay after Cancel")

# "Exit" again, Yes: the save dialog takes a name, the capture is written there and the program
# ends.
saved = os.path.join(folder, "capture.png")
press_for_question(exit_button)
answer(question("Save Image", "Desktop Capture 2.jpg has been modified"), "Yes", shows_dialog=True)
dialog = None
end = time.time() + 10
while dialog is None and time.time() < end:
    for win in app:
        try:
            if win is not None and win.name == "Save As" and showing(win):
                dialog = win
        except Exception:
            pass
    time.sleep(0.2)
if dialog is None:
    sys.exit("Yes showed no save dialog")
name_edit = wait_for(dialog, lambda n: n.getRole() == pyatspi.ROLE_TEXT and n.getState().contains(pyatspi.STATE_EDITABLE)
                     and n.getState().contains(pyatspi.STATE_FOCUSABLE) and showing(n), "file name edit")
name_edit.queryEditableText().setTextContents(saved)
wait_until(lambda: name_edit.queryText().getText(0, -1) == saved, "the file name was not taken")
press(wait_for(dialog, lambda n: n.getRole() == pyatspi.ROLE_PUSH_BUTTON and n.name == "Save"
               and n.getState().contains(pyatspi.STATE_ENABLED), "Save button"))
wait_until(lambda: not alive(PID), "the program did not end after the capture was saved", timeout=20)
with open(saved, "rb") as f:
    head = f.read(24)
if head[:8] != b"\x89PNG\r\n\x1a\n":
    sys.exit("%s is not a PNG file" % saved)
w, h = struct.unpack(">II", head[16:24])
if (w, h) != (1600, 900):
    sys.exit("the saved capture is %d x %d" % (w, h))
# The normal end wrote the settings file and left no recovery copies behind.
ini = os.path.join(os.environ["XDG_CONFIG_HOME"], "Velmora", "Daubery", "Daubery.ini")
with open(ini, encoding="utf-8") as f:
    settings = f.read()
if "[Window]" not in settings or "[MostRecentFileCount]" not in settings:
    sys.exit("the settings file holds %r" % settings)
recovery = os.path.join(os.environ.get("XDG_STATE_HOME", os.path.join(os.environ["HOME"], ".local", "state")),
                        "Velmora", "Daubery", "Recovery")
left = [os.path.join(d, f) for d, _, fs in os.walk(recovery) for f in fs if f.endswith(".lyr")]
if left:
    sys.exit("recovery copies were left: %r" % left)
print("driven by captions: ok")
