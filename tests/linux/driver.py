# driver.py: drives the real Linux program from outside, in a session of session.sh (X or
# Wayland): widgets over AT-SPI; on X also keys and mouse through XTest and the window's place,
# pixels and icon through X. Shared by the tests (gui_test.py) and the screenshot script
# (pose.py). Debian's python3-pyatspi and python3-xlib, hence /usr/bin/python3.
import importlib
import math
import os
import signal
import subprocess
import tempfile
import time
from pathlib import Path

from Xlib import X, XK, display
from Xlib.ext import xtest
from Xlib.protocol import event

pyatspi = None  # imported once the session's buses are known (Session)

# ---------------------------------------------------------------------------------------------
# What the program writes. Qt's text, as AT-SPI reads it, breaks lines with "\n".

START_TEXT = "Memo1\n"
# A first press's lines, as every language's tests read them.
HEADING, SEPARATOR, *ROWS = (Path(__file__).parent.parent / "common/expected-table.txt") \
    .read_text(encoding="utf-8").splitlines()
ROWS = tuple(ROWS)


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


def require(condition, message):
    """A check whose failure makes the rest of the test meaningless."""
    if not condition:
        raise AssertionError(message)


# Seconds after which a wait for the program gives up: only a broken program takes this long,
# however busy the machine. Every wait ends as soon as what it waits for is there.
BACKSTOP = 60


def wait_until(condition, timeout=BACKSTOP):
    end = time.monotonic() + timeout
    while True:
        if condition():
            return True
        if time.monotonic() > end:
            return False
        time.sleep(0.01)


def text_difference(actual, expected):
    """None when two texts are equal, else where they first differ, line by line."""
    if actual == expected:
        return None
    got, want = actual.split("\n"), expected.split("\n")
    n = 0
    while n < len(got) and n < len(want) and got[n] == want[n]:
        n += 1
    return ("text differs at line %d: expected %s, got %s (%d characters, expected %d)\n"
            "  whole text: %r" % (n + 1, repr(want[n]) if n < len(want) else "no line",
                                  repr(got[n]) if n < len(got) else "no line", len(actual),
                                  len(expected), actual[:2000]))


# ---------------------------------------------------------------------------------------------
# The session

class Session:
    """A session of session.sh, read from its session.env. `x` is the X side, None on Wayland.
    Connects this process to the session's accessibility bus."""

    def __init__(self, directory):
        global pyatspi
        self.values = {}
        for line in (Path(directory) / "session.env").read_text().splitlines():
            key, _, value = line.partition("=")
            self.values[key] = value
        self.kind = self.values["KIND"]
        self.dpi = int(self.values["DPI"])
        self.dpr = self.dpi / 96  # device pixels per device-independent pixel
        # pyatspi finds the accessibility bus through the session bus, as any client does.
        os.environ["DBUS_SESSION_BUS_ADDRESS"] = self.values["DBUS_SESSION_BUS_ADDRESS"]
        if self.kind == "x11":
            os.environ["DISPLAY"] = self.values["DISPLAY"]
        pyatspi = importlib.import_module("pyatspi")
        self.x = XSide(self.values["DISPLAY"]) if self.kind == "x11" else None

    def device(self, value):
        """A device-independent length in device pixels: Qt rounds halves up."""
        return math.floor(value * self.dpr + 0.5)

    def program_environment(self):
        """A program's environment: this session's display and buses, nothing of the caller's
        Qt settings or displays."""
        env = {k: v for k, v in os.environ.items()
               if not k.startswith("QT_") and k not in ("DISPLAY", "WAYLAND_DISPLAY")}
        env.update({k: self.values[k] for k in ("DBUS_SESSION_BUS_ADDRESS", "XDG_RUNTIME_DIR")})
        if self.kind == "x11":
            env.update(DISPLAY=self.values["DISPLAY"], QT_QPA_PLATFORM="xcb")
        else:
            env.update(WAYLAND_DISPLAY=self.values["WAYLAND_DISPLAY"],
                       QT_QPA_PLATFORM="wayland")
        env["QT_LINUX_ACCESSIBILITY_ALWAYS_ON"] = "1"
        return env


class XSide:
    def __init__(self, name):
        self.display = display.Display(name)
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
        raise AssertionError("no key gives keysym 0x%x" % keysym)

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
# Over AT-SPI

def states(accessible):
    return {pyatspi.stateToString(s) for s in accessible.getState().getStates()}


def extents(accessible):
    """Rectangle over AT-SPI, in device-independent pixels (Qt reports those): on the screen
    under X, in the window on Wayland (a Wayland client does not know its place)."""
    e = accessible.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    return (e.x, e.y, e.width, e.height)


def char_box(memo, offset):
    x, y, w, h = memo.queryText().getCharacterExtents(offset, pyatspi.DESKTOP_COORDS)
    return x, y, w, h


def descendants(accessible, role):
    return pyatspi.findAllDescendants(accessible, lambda a: a.getRole() == role)


def scroll_bars(accessible):
    return descendants(accessible, pyatspi.ROLE_SCROLL_BAR)


def find(accessible, role, name=None):
    for child in accessible:
        if child.getRole() == role and (name is None or child.name == name):
            return child
    return None


def is_bus_error(error):
    """An error of the accessibility bus (GLib.Error), or a child count of -1: the object asked
    is gone."""
    from gi.repository import GLib
    return isinstance(error, (GLib.Error, ValueError))


# ---------------------------------------------------------------------------------------------
# The program

# The signals the program is started with at their default actions: a test must not inherit
# its caller's (a shell's background job ignores SIGINT).
STOP_SIGNALS = ("HUP", "INT", "TERM")


class Program:
    """One run of the program: started on entry, closed (or ended by its PID) on exit.
    `ignored` names signals the program starts with ignored, as under nohup."""

    def __init__(self, session, path, window_name="Form1", ignored=()):
        self.session = session
        self.x = session.x
        self.path = path
        self.window_name = window_name
        self.log = tempfile.TemporaryFile()
        command = ["/usr/bin/env", "--default-signal=" + ",".join(STOP_SIGNALS)]
        command += ["--ignore-signal=" + name for name in ignored] + [path]
        self.process = subprocess.Popen(command, env=session.program_environment(),
                                        stdin=subprocess.DEVNULL, stdout=self.log,
                                        stderr=subprocess.STDOUT)
        try:
            self._attach()
        except BaseException:
            self.end()
            raise

    def _attach(self):
        """Waits for the program on the accessibility bus and, unless `window_name` is None,
        for its main window over AT-SPI (and X, where there is one)."""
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
            self.window = next((w for w in self.app if w.name == self.window_name), None)
            if self.window is None:
                return False
            if self.x is not None:
                windows = [w for w in self.x.windows_of(pid)
                           if w.get_wm_name() == self.window_name]
                if not windows:
                    return False
                self.xwindow = windows[0]
            self.button = find(self.window, pyatspi.ROLE_PUSH_BUTTON, "Button1")
            self.memo = find(self.window, pyatspi.ROLE_TEXT)
            return self.button is not None and (self.memo is not None or
                                                self.window_name != "Form1")

        where = "X and AT-SPI" if self.x is not None else "AT-SPI"
        require(wait_until(found), "%s shows no window %r over %s%s"
                % (self.path, self.window_name, where, self.output_note()))

    def output_note(self):
        self.log.seek(0)
        text = self.log.read().decode(errors="replace").strip()
        return "\n  program output: " + text if text else ""

    def running(self):
        return self.process.poll() is None

    def top_levels(self):
        """The program's windows over AT-SPI (a window that goes while it is asked is none)."""
        try:
            return [w for w in self.app if w is not None]
        except Exception as error:  # the application is going away
            if not is_bus_error(error):
                raise
            return []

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

    def wait_text(self, expected, what):
        """Waits for the text box to hold `expected`; fails naming the first differing line."""
        wait_until(lambda: self.text() == expected)
        difference = text_difference(self.text(), expected)
        require(difference is None, "%s: %s" % (what, difference))

    def rel(self, accessible):
        """Place of a widget in the window's client area, device-independent pixels."""
        wx, wy, _, _ = extents(self.window)
        x, y, w, h = extents(accessible)
        return (x - wx, y - wy, w, h)

    def centre(self, accessible):
        """A widget's centre in device pixels on the screen (X)."""
        wx, wy, _, _ = self.x.rect(self.xwindow)
        x, y, w, h = self.rel(accessible)
        return (wx + self.session.device(x + w / 2), wy + self.session.device(y + h / 2))

    def wait_exit(self, timeout=BACKSTOP):
        try:
            return self.process.wait(timeout)
        except subprocess.TimeoutExpired:
            return None

    def end(self):
        """Closes the window as a desktop would (X: WM_DELETE_WINDOW; Wayland: SIGTERM, a
        session manager's request), then ends the process by its PID if it is still there."""
        if self.process is None or not self.running():
            return
        try:
            if self.x is not None and self.xwindow is not None:
                self.x.close(self.xwindow)
            else:
                self.process.send_signal(signal.SIGTERM)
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
