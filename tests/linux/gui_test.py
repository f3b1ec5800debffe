#!/usr/bin/python3
# gui_test.py: drives the real Linux program from outside, in a session of session.sh: widgets
# over AT-SPI, keys and mouse through XTest, the window's place, pixels and icon through X.
#   gui_test.py <session-dir> <case> <program> [argument]
# One case per run (some are tables of rows, each row with a fresh program); every failed check
# prints a line starting with FAIL, and the exit code is 1 if any did. Debian's python3-pyatspi
# and python3-xlib, hence /usr/bin/python3.
import contextlib
import importlib
import math
import os
import signal
import subprocess
import sys
import tempfile
import time
from pathlib import Path

from Xlib import X, XK, display
from Xlib.ext import xtest

from icons import ico_images

pyatspi = None  # imported once the session's buses are known

# ---------------------------------------------------------------------------------------------
# What the program writes. Qt's text, as AT-SPI reads it, breaks lines with "\n".

START_TEXT = "Memo1\n"
HEADING = "format text    12345678901234567890"
SEPARATOR = "-" * 35
ROWS = (
    "%d             12345               ",
    "%d%d           1234512345          ",
    "%d%d%d         123451234512345     ",
    "%d %d  %d      12345 12345  12345  ",
)


def lines(*items):
    return "".join(item + "\n" for item in items)


ROW_LINES = lines(*ROWS)
FIRST_PRESS = lines(HEADING, SEPARATOR) + ROW_LINES

# The design, in Qt's device-independent pixels: client area, button, text box's distance from
# the top. The layout rule scales it by the height of "0" in the window's font over 13; with
# DejaVu Sans (what fontconfig gives for Tahoma) that height is 13, so the factor is 1.
CLIENT = (314, 168)
BUTTON = (6, 4, 75, 25)
MEMO_TOP = 31

# ---------------------------------------------------------------------------------------------
# Checks

failures = 0


def fail(message):
    global failures
    failures += 1
    print("FAIL: " + message, flush=True)


def expect(condition, message):
    if not condition:
        fail(message)
    return bool(condition)


def expect_eq(actual, expected, what):
    return expect(actual == expected, "%s: expected %r, got %r" % (what, expected, actual))


def expect_text(actual, expected, what):
    """Compares two texts exactly; on a difference names the first line that differs."""
    if actual == expected:
        return True
    got, want = actual.split("\n"), expected.split("\n")
    n = 0
    while n < len(got) and n < len(want) and got[n] == want[n]:
        n += 1
    fail("%s: text differs at line %d: expected %s, got %s (%d characters, expected %d)\n"
         "  whole text: %r" % (what, n + 1, repr(want[n]) if n < len(want) else "no line",
                               repr(got[n]) if n < len(got) else "no line", len(actual),
                               len(expected), actual[:2000]))
    return False


class CaseAbort(Exception):
    """A failed check that makes the rest of the case meaningless."""


def require(condition, message):
    if not condition:
        raise CaseAbort(message)


@contextlib.contextmanager
def row(name):
    """One row of a case's table: a failed requirement stops this row only."""
    try:
        yield
    except CaseAbort as abort:
        fail("%s: %s (row stopped here)" % (name, abort))


def wait_until(condition, timeout=5.0):
    end = time.monotonic() + timeout
    while True:
        if condition():
            return True
        if time.monotonic() > end:
            return False
        time.sleep(0.01)


# ---------------------------------------------------------------------------------------------
# The session and the X side

def read_session(directory):
    values = {}
    for line in (Path(directory) / "session.env").read_text().splitlines():
        key, _, value = line.partition("=")
        values[key] = value
    return values


SESSION = {}
DPR = 1.0  # device pixels per device-independent pixel: Xft.dpi / 96


def device(value):
    """A device-independent length in device pixels: Qt rounds halves up."""
    return math.floor(value * DPR + 0.5)


class XSide:
    def __init__(self):
        self.display = display.Display(SESSION["DISPLAY"])
        self.root = self.display.screen().root
        self.atoms = {}

    def atom(self, name):
        if name not in self.atoms:
            self.atoms[name] = self.display.intern_atom(name)
        return self.atoms[name]

    def atom_name(self, atom):
        return self.display.get_atom_name(atom)

    def prop(self, window, name):
        value = window.get_full_property(self.atom(name), X.AnyPropertyType, sizehint=1 << 20)
        return None if value is None else value.value

    def windows_of(self, pid):
        """The mapped top-level windows of process `pid`."""
        found = []
        for window in self.root.query_tree().children:
            owner = self.prop(window, "_NET_WM_PID")
            if owner is not None and owner[0] == pid and \
                    window.get_attributes().map_state == X.IsViewable:
                found.append(window)
        return found

    def rect(self, window):
        """Screen rectangle in device pixels: (x, y, width, height)."""
        geometry = window.get_geometry()
        origin = self.root.translate_coords(window, 0, 0)
        return (origin.x, origin.y, geometry.width, geometry.height)

    def focus(self, window):
        window.set_input_focus(X.RevertToParent, X.CurrentTime)
        self.display.sync()

    def resize(self, window, width, height):
        window.configure(width=width, height=height)
        self.display.sync()

    def close(self, window):
        """What a desktop's close button sends: WM_DELETE_WINDOW."""
        from Xlib.protocol import event
        message = event.ClientMessage(window=window, client_type=self.atom("WM_PROTOCOLS"),
                                      data=(32, [self.atom("WM_DELETE_WINDOW"), X.CurrentTime,
                                                 0, 0, 0]))
        window.send_event(message, event_mask=X.NoEventMask)
        self.display.sync()

    def keycode(self, keysym):
        """The key and whether Shift is needed for `keysym`."""
        for code, index in self.display.keysym_to_keycodes(keysym):
            if index in (0, 1):
                return code, index == 1
        raise CaseAbort("no key gives keysym 0x%x" % keysym)

    def key(self, combination):
        """Presses a key such as "space", "Return", "ctrl+End" or "shift+Tab" through XTest."""
        *modifiers, name = combination.split("+")
        names = {"shift": "Shift_L", "ctrl": "Control_L", "alt": "Alt_L"}
        held = [self.keycode(XK.string_to_keysym(names[m]))[0] for m in modifiers]
        code, _ = self.keycode(XK.string_to_keysym(name))
        for c in held:
            xtest.fake_input(self.display, X.KeyPress, c)
        xtest.fake_input(self.display, X.KeyPress, code)
        xtest.fake_input(self.display, X.KeyRelease, code)
        for c in reversed(held):
            xtest.fake_input(self.display, X.KeyRelease, c)
        self.display.sync()

    def type(self, text):
        """Types Latin-1 text (no line breaks: press Return for those)."""
        shift = self.keycode(XK.string_to_keysym("Shift_L"))[0]
        for ch in text:
            code, shifted = self.keycode(ord(ch))
            if shifted:
                xtest.fake_input(self.display, X.KeyPress, shift)
            xtest.fake_input(self.display, X.KeyPress, code)
            xtest.fake_input(self.display, X.KeyRelease, code)
            if shifted:
                xtest.fake_input(self.display, X.KeyRelease, shift)
        self.display.sync()

    def click(self, x, y):
        xtest.fake_input(self.display, X.MotionNotify, x=x, y=y)
        xtest.fake_input(self.display, X.ButtonPress, 1)
        xtest.fake_input(self.display, X.ButtonRelease, 1)
        self.display.sync()

    def pixels(self, window):
        """The window's pixels as rows of (r, g, b)."""
        _, _, width, height = self.rect(window)
        data = window.get_image(0, 0, width, height, X.ZPixmap, 0xFFFFFFFF).data
        return [[(data[o + 2], data[o + 1], data[o]) for o in range(y * width * 4,
                                                                     (y + 1) * width * 4, 4)]
                for y in range(height)]


# ---------------------------------------------------------------------------------------------
# The program

def states(accessible):
    return {pyatspi.stateToString(s) for s in accessible.getState().getStates()}


def extents(accessible):
    """Screen rectangle over AT-SPI, in device-independent pixels (Qt reports those)."""
    e = accessible.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    return (e.x, e.y, e.width, e.height)


def scroll_bars(accessible):
    return pyatspi.findAllDescendants(accessible,
                                      lambda a: a.getRole() == pyatspi.ROLE_SCROLL_BAR)


def find(accessible, role, name=None):
    for child in accessible:
        if child.getRole() == role and (name is None or child.name == name):
            return child
    return None


class Program:
    """One run of the program: started on entry, closed (or ended by its PID) on exit."""

    def __init__(self, xside, path, window_name="Form1"):
        self.x = xside
        self.path = path
        self.window_name = window_name
        env = {k: v for k, v in os.environ.items() if not k.startswith("QT_")}
        env.update({k: SESSION[k] for k in ("DISPLAY", "DBUS_SESSION_BUS_ADDRESS",
                                             "XDG_RUNTIME_DIR")})
        env.update(QT_QPA_PLATFORM="xcb", QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1")
        env.pop("WAYLAND_DISPLAY", None)
        self.log = tempfile.TemporaryFile()
        self.process = subprocess.Popen([path], env=env, stdin=subprocess.DEVNULL,
                                        stdout=self.log, stderr=subprocess.STDOUT)
        try:
            self._attach()
        except BaseException:
            self.end()
            raise

    def _attach(self):
        """Waits for the program on the accessibility bus and, unless `window_name` is None,
        for its main window over X and AT-SPI."""
        pid = self.process.pid
        self.app = self.window = self.xwindow = self.button = self.memo = None

        def found():
            require(self.running() or self.window_name is None,
                    "%s ended during start-up with exit code %s%s"
                    % (self.path, self.process.returncode, self.output_note()))
            if self.app is None:
                self.app = next((a for a in pyatspi.Registry.getDesktop(0)
                                 if a is not None and a.get_process_id() == pid), None)
            if self.app is None or self.window_name is None:
                return self.app is not None
            windows = [w for w in self.x.windows_of(pid) if w.get_wm_name() == self.window_name]
            self.window = next((w for w in self.app if w.name == self.window_name), None)
            if not windows or self.window is None:
                return False
            self.xwindow = windows[0]
            self.button = find(self.window, pyatspi.ROLE_PUSH_BUTTON, "Button1")
            self.memo = find(self.window, pyatspi.ROLE_TEXT)
            return self.button is not None and (self.memo is not None or
                                                self.window_name != "Form1")

        require(wait_until(found, 10), "%s shows no window %r over X and AT-SPI within 10 s%s"
                % (self.path, self.window_name, self.output_note()))

    def output_note(self):
        self.log.seek(0)
        text = self.log.read().decode(errors="replace").strip()
        return "\n  program output: " + text if text else ""

    def running(self):
        return self.process.poll() is None

    def text(self):
        return self.memo.queryText().getText(0, -1)

    def set_text(self, text):
        require(self.memo.queryEditableText().setTextContents(text),
                "AT-SPI could not set the text box's text")

    def press_action(self):
        """The button's accessible Press (animated: the click follows about 100 ms later)."""
        action = self.button.queryAction()
        names = [action.getName(i) for i in range(action.nActions)]
        require("Press" in names, "the button offers no Press action: %s" % names)
        action.doAction(names.index("Press"))

    def activate(self):
        """Gives the window the keyboard focus (no window manager does it here)."""
        self.x.focus(self.xwindow)
        require(wait_until(lambda: "active" in states(self.window)),
                "the window did not become active")

    def focused(self, accessible):
        return "focused" in states(accessible)

    def expect_text_soon(self, expected, what):
        wait_until(lambda: self.text() == expected)
        return expect_text(self.text(), expected, what)

    def rel(self, accessible):
        """Place of a widget in the window's client area, device-independent pixels."""
        wx, wy, _, _ = extents(self.window)
        x, y, w, h = extents(accessible)
        return (x - wx, y - wy, w, h)

    def centre(self, accessible):
        """A widget's centre in device pixels on the screen."""
        wx, wy, _, _ = self.x.rect(self.xwindow)
        x, y, w, h = self.rel(accessible)
        return (wx + device(x + w / 2), wy + device(y + h / 2))

    def wait_exit(self, timeout=10):
        try:
            return self.process.wait(timeout)
        except subprocess.TimeoutExpired:
            return None

    def end(self):
        if self.running():
            try:
                self.x.close(self.xwindow)
            except Exception:
                pass
            if self.wait_exit(5) is None:
                self.process.send_signal(signal.SIGTERM)
                if self.wait_exit(5) is None:
                    self.process.kill()
                    self.process.wait()

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.end()
        self.log.close()


# ---------------------------------------------------------------------------------------------
# Layout

def expect_layout(program, client_width, client_height, when):
    """The client area (device pixels, from X) and the widgets' places (device-independent, over
    AT-SPI) for a client area of the given device-independent size."""
    _, _, width, height = program.x.rect(program.xwindow)
    expect_eq((width, height), (device(client_width), device(client_height)),
              when + ": client size in device pixels")
    expect_eq(program.rel(program.window)[2:], (client_width, client_height),
              when + ": client size in device-independent pixels")
    expect_eq(program.rel(program.button), BUTTON, when + ": button (x, y, width, height)")
    expect_eq(program.rel(program.memo),
              (0, MEMO_TOP, client_width, max(0, client_height - MEMO_TOP)),
              when + ": text box (x, y, width, height)")


# ---------------------------------------------------------------------------------------------
# Cases

def case_startup(c):
    with Program(c.x, c.program) as p:
        expect_eq(p.xwindow.get_wm_name(), "Form1", "X window title")
        expect_eq(p.window.name, "Form1", "accessible window name")
        expect_text(p.text(), START_TEXT, "text box at start-up")
        expect_eq(p.button.name, "Button1", "button name")
        expect(p.memo.getRole() == pyatspi.ROLE_TEXT and
               {"editable", "multi line"} <= states(p.memo),
               "the text box should be an editable multi-line text, it is a %s with %s"
               % (p.memo.getRoleName(), sorted(states(p.memo))))
        bars = [b for b in scroll_bars(p.memo) if "showing" in states(b)]
        expect_eq(len(bars), 2, "scroll bars shown with a short text")
        expect_layout(p, *CLIENT, "at start-up")
        wm_state = p.x.prop(p.xwindow, "_NET_WM_STATE") or []
        shown = [p.x.atom_name(a) for a in wm_state]
        expect(not any("HIDDEN" in s or "MAXIMIZED" in s or "FULLSCREEN" in s for s in shown),
               "the window should open in its normal state, _NET_WM_STATE is %s" % shown)
        expect_eq(len(p.x.windows_of(p.process.pid)), 1, "top-level windows shown")
        p.activate()
        expect(wait_until(lambda: p.focused(p.button)),
               "the button should have the keyboard focus at start-up; focused: button %s, "
               "text box %s" % (p.focused(p.button), p.focused(p.memo)))


def tab_marker(p):
    """Tab from the button to the text box: input before it has been handled once it shows."""
    p.x.key("Tab")
    require(wait_until(lambda: p.focused(p.memo)),
            "Tab from the button should move the focus to the text box")


# Ways to press the button; each row ends with exactly one press. A key that should do nothing
# is followed by Space, whose press shows it has been handled; Tab then proves every key before
# it was handled, so a second press cannot come late.
PRESS_ROWS = (
    ("Press action", lambda p: p.press_action(), False),
    ("mouse click", lambda p: p.x.click(*p.centre(p.button)), True),
    ("Space", lambda p: p.x.key("space"), True),
    ("Enter", lambda p: p.x.key("Return"), True),
    ("keypad Enter", lambda p: p.x.key("KP_Enter"), True),
    ("Escape does nothing", lambda p: [p.x.key("Escape"), p.x.key("space")], True),
    ("Shift+Enter does nothing", lambda p: [p.x.key("shift+Return"), p.x.key("space")], True),
    ("Ctrl+Enter does nothing", lambda p: [p.x.key("ctrl+Return"), p.x.key("space")], True),
    ("Alt+Enter does nothing", lambda p: [p.x.key("alt+Return"), p.x.key("space")], True),
)


def case_presses(c):
    for name, press, marker in PRESS_ROWS:
        with row(name), Program(c.x, c.program) as p:
            p.activate()
            press(p)
            if marker:
                tab_marker(p)
            p.expect_text_soon(FIRST_PRESS, name)
            expect(p.running() and p.x.windows_of(p.process.pid),
                   name + ": the window should still be open")


def case_second_press(c):
    with Program(c.x, c.program) as p:
        p.press_action()
        if p.expect_text_soon(FIRST_PRESS, "after one press (six lines)"):
            p.press_action()
            p.expect_text_soon(FIRST_PRESS + ROW_LINES, "after two presses (ten lines)")


# Texts set from outside before one press, and what the press leaves.
EDITED_ROWS = (
    ("separator removed", lines(HEADING, ROWS[0], ROWS[1]), FIRST_PRESS),
    ("separator one dash short", lines(HEADING, "-" * 34, ROWS[0]), FIRST_PRESS),
    ("separator with a space added", lines(HEADING, SEPARATOR + " ", ROWS[0]), FIRST_PRESS),
    ("text box emptied", "", FIRST_PRESS),
    ("own line of 35 dashes", lines("notes", SEPARATOR), lines("notes", SEPARATOR) + ROW_LINES),
    ("separator as the first line", lines(SEPARATOR, "x"), lines(SEPARATOR, "x") + ROW_LINES),
    ("separator further down", lines("a", "b", "c", SEPARATOR, "d"),
     lines("a", "b", "c", SEPARATOR, "d") + ROW_LINES),
    ("one of two separators altered", lines(SEPARATOR + "-", "x", SEPARATOR),
     lines(SEPARATOR + "-", "x", SEPARATOR) + ROW_LINES),
    ("text without a final line break", FIRST_PRESS + "note",
     FIRST_PRESS + "note\n" + "\n".join(ROWS)),
    ("separator in upper and lower case letters", lines("Notes", SEPARATOR, "NOTES"),
     lines("Notes", SEPARATOR, "NOTES") + ROW_LINES),
)


def case_edited_table(c):
    with Program(c.x, c.program) as p:
        p.activate()
        for name, before, after in EDITED_ROWS:
            with row(name):
                p.set_text(before)
                require(wait_until(lambda: p.text() == before), "the text was not set")
                p.x.key("space")
                p.expect_text_soon(after, name)


# A line separator (U+2028) put behind the separator line from outside, after a first press,
# and what the text box then holds: the box shows it as a line break, so it is one, and a
# press appends below instead of replacing the user's lines with a new table.
LINE_SEPARATOR_ROWS = (
    ("the whole text set (setTextContents)",
     lambda p: p.set_text("notes\n" + SEPARATOR + "\u2028x\n"), lines("notes", SEPARATOR, "x")),
    ("inserted behind the table's separator (insertText)",
     lambda p: p.memo.queryEditableText().insertText(len(HEADING) + 1 + len(SEPARATOR),
                                                     "\u2028x", 2),
     lines(HEADING, SEPARATOR, "x") + ROW_LINES),
)


def case_line_separator(c):
    with Program(c.x, c.program) as p:
        p.activate()
        for name, put, held in LINE_SEPARATOR_ROWS:
            with row(name):
                p.set_text("")
                p.x.key("space")
                require(p.expect_text_soon(FIRST_PRESS, name + ": a first press"), "no table")
                put(p)
                require(p.expect_text_soon(held, name + ": the text box's lines"),
                        "the line separator did not break the line")
                p.x.key("space")
                p.expect_text_soon(held + ROW_LINES, name + ": a press after it")


# Text typed into the text box by keys before a press: (name, press first, keys, text after).
TYPED_ROWS = (
    ("text typed below the table", True, ["typed by hand", "Return"],
     FIRST_PRESS + "typed by hand\n" + ROW_LINES),
    ("separator typed by the user", False, [SEPARATOR, "Return"],
     START_TEXT + SEPARATOR + "\n" + ROW_LINES),
    ("text typed after the table without a line break", True, ["note"],
     FIRST_PRESS + "note\n" + "\n".join(ROWS)),
)


def case_typed(c):
    for name, press_first, keys, after in TYPED_ROWS:
        with row(name), Program(c.x, c.program) as p:
            p.activate()
            if press_first:
                p.x.key("space")
                require(p.expect_text_soon(FIRST_PRESS, name + ": first press"), "no table")
            tab_marker(p)
            p.x.key("ctrl+End")
            for k in keys:
                if k == "Return":
                    p.x.key(k)
                else:
                    p.x.type(k)
            p.x.key("Tab")
            require(wait_until(lambda: p.focused(p.button)),
                    "Tab should move the focus back to the button")
            p.x.key("space")
            p.expect_text_soon(after, name)


def case_memo_keys(c):
    """In the text box Enter starts a new line, Tab and Shift+Tab leave it (never a tab)."""
    for into, out in (("Tab", "Tab"), ("shift+Tab", "shift+Tab")):
        name = "%s in, %s out" % (into, out)
        with row(name), Program(c.x, c.program) as p:
            p.activate()
            p.x.key(into)
            require(wait_until(lambda: p.focused(p.memo)),
                    "the focus should move from the button to the text box")
            p.x.key("ctrl+End")
            p.x.type("x")
            p.x.key("Return")
            p.x.type("y")
            typed = START_TEXT + "x\ny"
            p.expect_text_soon(typed, name + ": Enter in the text box")
            p.x.key(out)
            expect(wait_until(lambda: p.focused(p.button)),
                   name + ": the focus should move from the text box to the button")
            expect_text(p.text(), typed, name + ": leaving the text box should not change it")
            # Back on the button, Enter presses it; "x" and "y" hold no separator: a new table.
            p.x.key("Return")
            p.expect_text_soon(FIRST_PRESS, name + ": Enter back on the button")


# New client sizes in device-independent pixels, from the design's 314 x 168.
RESIZE_ROWS = (
    ("100 higher", 314, 268),
    ("100 wider", 414, 168),
    ("lower than the text box's distance from the top", 314, 15),
    ("back to the design", 314, 168),
)


def case_resize(c):
    with Program(c.x, c.program) as p:
        for name, width, height in RESIZE_ROWS:
            p.x.resize(p.xwindow, device(width), device(height))
            wait_until(lambda: p.rel(p.window)[2:] == (width, height))
            expect_layout(p, width, height, name)
        expect(p.running(), "the program should survive every size")


def case_centred(c):
    """Client size and place: centred on the whole screen (no window manager: no frame)."""
    with Program(c.x, c.program) as p:
        screen = p.x.display.screen()
        logical_screen = (round(screen.width_in_pixels / DPR), round(screen.height_in_pixels / DPR))
        left = (logical_screen[0] - CLIENT[0]) // 2
        top = (logical_screen[1] - CLIENT[1]) // 2
        expect_eq(extents(p.window), (left, top) + CLIENT,
                  "window in device-independent pixels on a screen of %dx%d" % logical_screen)
        expect_eq(p.x.rect(p.xwindow), (device(left), device(top), device(CLIENT[0]),
                                        device(CLIENT[1])),
                  "window in device pixels on a screen of %dx%d" % (screen.width_in_pixels,
                                                                   screen.height_in_pixels))


def case_scaling(c):
    """The window in device pixels, read from its pixels: the design times the device pixel
    ratio, each position and length rounded (halves up) as Qt maps widgets to the screen."""
    with Program(c.x, c.program) as p:
        expect_layout(p, *CLIENT, "at %s dpi" % SESSION["DPI"])
        rows = p.x.pixels(p.xwindow)
        background = rows[2][-1]  # right of the button, above the text box
        # The text box spans the whole width: its top is the first row whose first pixel
        # differs from the form's background; above it there is only the button.
        top = next((y for y, row in enumerate(rows) if row[0] != background), None)
        expect_eq(top, device(MEMO_TOP), "text box top in device pixels")
        button = [(x, y) for y, row in enumerate(rows[:top]) for x, v in enumerate(row)
                  if v != background]
        require(button, "nothing drawn above the text box")
        xs, ys = [x for x, _ in button], [y for _, y in button]
        drawn = (min(xs), min(ys), max(xs) - min(xs) + 1, max(ys) - min(ys) + 1)
        x, y, w, h = BUTTON
        expect_eq(drawn, (device(x), device(y), device(w), device(h)),
                  "button drawn in device pixels (x, y, width, height)")


def char_box(p, offset):
    x, y, w, h = p.memo.queryText().getCharacterExtents(offset, pyatspi.DESKTOP_COORDS)
    return x, y, w, h


def case_memo_font(c):
    """A fixed-pitch font of 15 pixels; the table's columns line up."""
    with Program(c.x, c.program) as p:
        sample = ["iiiiiiiiii|", "WWWWWWWWWW|", "%d %d  %d|"]
        p.set_text(lines(*sample))
        require(wait_until(lambda: p.text() == lines(*sample)), "the text was not set")
        starts = [sum(len(s) + 1 for s in sample[:i]) for i in range(len(sample))]
        ends = [char_box(p, s + 10)[0] for s in starts]
        expect(len(set(ends)) == 1, "the text box's font should be fixed-pitch: the 11th "
               "character of %s is at x = %s" % (sample, ends))
        # Qt reports every line's characters at the first line's y: the box's height (the font's
        # line height) tells the size.
        height = char_box(p, 0)[3]
        expect(15 <= height <= 22, "a font of 15 pixels has lines 15 to 22 pixels high, the "
               "text box's are %d" % height)

        p.press_action()
        require(p.expect_text_soon(FIRST_PRESS, "a press"), "no table")
        table = FIRST_PRESS.split("\n")[:-1]
        offsets = [sum(len(s) + 1 for s in table[:i]) for i in range(len(table))]
        for column in (15, 34):
            xs = [char_box(p, o + column)[0] for o in offsets]
            expect(len(set(xs)) == 1, "column %d of the table should line up: x = %s"
                   % (column + 1, xs))


def case_long_line(c):
    """A line wider than the text box stays one line (no wrapping)."""
    with Program(c.x, c.program) as p:
        long_line = "0123456789" * 60
        p.set_text("short\n" + long_line)
        require(wait_until(lambda: p.text() == "short\n" + long_line), "the text was not set")
        first, last = char_box(p, 6), char_box(p, 6 + len(long_line) - 1)
        expect(last[1] == first[1], "the long line's last character should be on its first "
               "row (y = %d), it is at y = %d" % (first[1], last[1]))
        mx, _, mw, _ = extents(p.memo)
        expect(last[0] > mx + mw, "the long line should run past the text box's right edge "
               "(%d), its end is at x = %d" % (mx + mw, last[0]))


# ---- icon -----------------------------------------------------------------------------------

def premultiplied(argb):
    a = argb >> 24
    return (a,) + tuple(((argb >> s) & 255) * a // 255 for s in (16, 8, 0))


def same_pixel(shown, own):
    """Qt keeps icons premultiplied and hands X unpremultiplied values: colours of partly
    transparent pixels come back within one step of the premultiplied original."""
    a, b = premultiplied(shown), premultiplied(own)
    return a[0] == b[0] and all(abs(x - y) <= 1 for x, y in zip(a[1:], b[1:]))


def case_icon(c):
    """The window's _NET_WM_ICON holds the five images of app.ico (the argument)."""
    try:
        own = ico_images(c.argument)
    except ValueError as error:
        raise CaseAbort(str(error))
    with Program(c.x, c.program) as p:
        values = p.x.prop(p.xwindow, "_NET_WM_ICON")
        require(values is not None, "the window has no _NET_WM_ICON")
        shown, i = {}, 0
        while i + 2 <= len(values):
            w, h = values[i], values[i + 1]
            shown[(w, h)] = list(values[i + 2:i + 2 + w * h])
            i += 2 + w * h
        expect_eq(sorted(shown), sorted(own), "icon sizes the window shows")
        for size in sorted(set(shown) & set(own)):
            differing = sum(1 for a, b in zip(shown[size], own[size]) if not same_pixel(a, b))
            expect(differing == 0, "the window's %dx%d icon differs from app.ico in %d pixels"
                   % (size + (differing,)))


# ---- closing and errors ---------------------------------------------------------------------

CLOSE_ROWS = (
    ("closed at once", lambda p: None),
    ("closed after a press", lambda p: [p.press_action(),
                                        p.expect_text_soon(FIRST_PRESS, "the press")]),
    ("closed with edited text", lambda p: [p.set_text("unsaved\n"),
                                           wait_until(lambda: p.text() == "unsaved\n")]),
)


def case_close(c):
    for name, before in CLOSE_ROWS:
        with row(name), Program(c.x, c.program) as p:
            before(p)
            p.x.close(p.xwindow)
            code = p.wait_exit(10)
            expect_eq(code, 0, name + ": exit code after WM_DELETE_WINDOW")


def title_for(path):
    """The error box's title: the file name up to its first ".", lower case after the first
    letter."""
    name = Path(path).name.split(".")[0]
    return name[:1] + name[1:].lower()


def is_bus_error(error):
    """An error of the accessibility bus (GLib.Error), or a child count of -1: the object asked
    is gone."""
    from gi.repository import GLib
    return isinstance(error, (GLib.Error, ValueError))


def alert(p):
    """The program's message box, if one is open. A window that closes while it is looked at
    answers with an error from the accessibility bus, or as no object: it is no box then."""
    try:
        windows = list(p.app)
    except Exception as error:  # the application is going away
        if not is_bus_error(error):
            raise
        return None
    for window in windows:
        try:
            if window is not None and window.getRole() == pyatspi.ROLE_ALERT:
                return window
        except Exception as error:  # the window is gone
            if not is_bus_error(error):
                raise
    return None


def check_error_box(p, title, text, when):
    """The layer's error box: a modal critical message box with one OK button, which it closes
    with. `text` is the message or a check of it."""
    require(wait_until(lambda: alert(p) is not None), when + ": no message box within 5 s")
    box = alert(p)
    expect_eq(box.name, title, when + ": message box title")
    labels = [a.name for a in pyatspi.findAllDescendants(
        box, lambda a: a.getRole() == pyatspi.ROLE_LABEL)]
    if callable(text):
        expect(len(labels) == 1 and text(labels[0]), when + ": message box text %r" % labels)
    else:
        expect_eq(labels, [text], when + ": message box text")
    buttons = pyatspi.findAllDescendants(box, lambda a: a.getRole() == pyatspi.ROLE_PUSH_BUTTON)
    expect_eq([b.name for b in buttons], ["OK"], when + ": message box buttons")
    xbox = [w for w in p.x.windows_of(p.process.pid) if w.get_wm_name() == box.name]
    if expect_eq(len(xbox), 1, when + ": X windows titled %r" % box.name):
        if p.xwindow is not None:
            transient = p.x.prop(xbox[0], "WM_TRANSIENT_FOR")
            expect(transient is not None and transient[0] == p.xwindow.id,
                   when + ": the box should belong to the main window (WM_TRANSIENT_FOR)")
        wm_state = [p.x.atom_name(a) for a in p.x.prop(xbox[0], "_NET_WM_STATE") or []]
        expect("_NET_WM_STATE_MODAL" in wm_state,
               when + ": the box should be modal; _NET_WM_STATE is %s" % wm_state)
        expect_critical_icon(p, box, xbox[0], when)
    require(buttons, "no button to close the box with")
    buttons[0].queryAction().doAction(0)
    require(wait_until(lambda: not p.running() or alert(p) is None),
            when + ": the box did not close on OK")


def case_exception_box(c):
    """A handler that throws: the error box per press, and the window goes on."""
    with Program(c.x, c.program, window_name="ThrowingForm") as p:
        for when in ("first press", "second press"):
            p.press_action()
            check_error_box(p, title_for(c.program), "Probe failure.", when)
            expect(p.running(), when + ": the program should go on after the box")
        p.x.close(p.xwindow)
        expect_eq(p.wait_exit(10), 0, "exit code after the boxes")


def case_form_error_box(c):
    """A form description that fails to load: the error box, naming the resource and the line;
    no window; exit code 1 once it is closed."""
    with Program(c.x, c.program, window_name=None) as p:
        title = title_for(c.program)
        require(wait_until(lambda: alert(p) is not None), "no message box within 5 s")
        expect_eq([w.get_wm_name() for w in p.x.windows_of(p.process.pid)], [title],
                  "windows shown: the box alone")
        check_error_box(p, title, lambda t: t.startswith("TTHROWINGFORM:") and t.endswith("."),
                        "at start-up")
        expect_eq(p.wait_exit(10), 1, "exit code")


def expect_critical_icon(p, box, xbox, when):
    """The box's icon is the critical one: Qt draws it red (warning: yellow, information and
    question: blue)."""
    image = next((a for a in pyatspi.findAllDescendants(
        box, lambda a: a.getRole() == pyatspi.ROLE_IMAGE)), None)
    if not expect(image is not None, when + ": the box shows no icon"):
        return
    bx, by, _, _ = extents(box)
    x, y, w, h = extents(image)
    rows = p.x.pixels(xbox)
    x0, y0 = device(x - bx), device(y - by)
    pixels = [v for row in rows[y0:y0 + device(h)] for v in row[x0:x0 + device(w)]]
    coloured = [(r, g, b) for r, g, b in pixels if max(r, g, b) - min(r, g, b) > 60]
    red = [v for v in coloured if v[0] > v[1] + 60 and v[0] > v[2] + 60]
    expect(coloured and len(red) * 2 > len(coloured),
           when + ": the box's icon should be the red critical one; of %d coloured pixels %d "
           "are red" % (len(coloured), len(red)))


def case_pose(c):
    """Not a check: for the screenshot script. Two presses, the window grown until every line
    shows; prints "<window id> <pid>" and leaves the program running."""
    p = Program(c.x, c.program)
    p.activate()  # as on a desktop: the window active, the button with the focus
    p.press_action()
    require(p.expect_text_soon(FIRST_PRESS, "first press"), "no table")
    p.press_action()
    require(p.expect_text_soon(FIRST_PRESS + ROW_LINES, "second press"), "no second press")
    vertical = max(scroll_bars(p.memo), key=lambda a: extents(a)[3]).queryValue()
    _, _, width, height = p.rel(p.window)
    while vertical.maximumValue > 0 and height < 1000:  # until nothing is left to scroll to
        height += 4
        p.x.resize(p.xwindow, device(width), device(height))
        wait_until(lambda: p.rel(p.window)[3] == height)
    print(p.xwindow.id, p.process.pid, flush=True)
    p.process = None  # left running for the script


# ---------------------------------------------------------------------------------------------

CASES = {
    "Startup": case_startup,
    "Presses": case_presses,
    "SecondPress": case_second_press,
    "EditedTable": case_edited_table,
    "LineSeparator": case_line_separator,
    "Typed": case_typed,
    "MemoKeys": case_memo_keys,
    "Resize": case_resize,
    "Centred": case_centred,
    "Scaling": case_scaling,
    "MemoFont": case_memo_font,
    "LongLine": case_long_line,
    "Icon": case_icon,
    "Close": case_close,
    "ExceptionBox": case_exception_box,
    "FormErrorBox": case_form_error_box,
    "Pose": case_pose,
}


class Context:
    def __init__(self, program, argument):
        self.program = program
        self.argument = argument
        self.x = XSide()


def main():
    global DPR
    if len(sys.argv) not in (4, 5) or sys.argv[2] not in CASES:
        print("usage: gui_test.py <session-dir> <case> <program> [argument]\ncases: "
              + " ".join(CASES), file=sys.stderr)
        return 2
    SESSION.update(read_session(sys.argv[1]))
    # pyatspi finds the accessibility bus through the session bus, as any client does.
    os.environ["DBUS_SESSION_BUS_ADDRESS"] = SESSION["DBUS_SESSION_BUS_ADDRESS"]
    os.environ["DISPLAY"] = SESSION["DISPLAY"]
    global pyatspi
    pyatspi = importlib.import_module("pyatspi")
    DPR = int(SESSION["DPI"]) / 96
    case = sys.argv[2]
    started = time.monotonic()
    try:
        CASES[case](Context(sys.argv[3], sys.argv[4] if len(sys.argv) == 5 else ""))
    except CaseAbort as abort:
        fail("%s (case stopped here)" % abort)
    if case != "Pose":
        print("%s: %s in %.2f s" % (case, "FAILED" if failures else "passed",
                                     time.monotonic() - started), flush=True)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
