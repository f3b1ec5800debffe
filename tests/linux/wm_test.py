#!/usr/bin/python3
# wm_test.py: the Linux program's window under a real window manager (openbox, in a session of
# session.sh started with "openbox"): the frame the manager adds once it maps the window is
# centred on the screen, and the client area keeps the size the layout asked for; also when the
# manager starts only after the program has shown its window.
# pytest; CTest names the session and the program in FP_SESSION_DIR and FP_PROGRAM (as for
# gui_test.py). Debian's python3-xlib, hence /usr/bin/python3.
#
# Nothing here waits for a time: each wait is for what the program or the manager does, with one
# backstop that only a broken program reaches, however busy the machine.
import contextlib
import itertools
import math
import os
import select
import subprocess
import time
from pathlib import Path

import pytest
from Xlib import X, display
from Xlib.protocol import event

# The design's client area in device-independent pixels (see gui_test.py): DejaVu Sans, which
# the project's fontconfig file gives for the window's face, measures "0" 13 pixels high.
CLIENT = (314, 168)
# Seconds after which a wait gives up: the program or the manager is broken, not slow.
BACKSTOP = 60
SESSION_SCRIPT = Path(__file__).parent / "session.sh"


class Session:
    def __init__(self, directory):
        self.directory = directory
        self.env = dict(line.split("=", 1)
                        for line in (Path(directory) / "session.env").read_text().splitlines())
        self.ratio = int(self.env["DPI"]) / 96
        self.display = display.Display(self.env["DISPLAY"])
        self.root = self.display.screen().root
        # The answers to settle()'s questions come to the root window (Qt sends its answer to a
        # ping for StructureNotify, EWMH asks for SubstructureNotify).
        self.root.change_attributes(event_mask=X.StructureNotifyMask | X.SubstructureNotifyMask)
        self.stamps = itertools.count(1)

    def atom(self, name):
        return self.display.intern_atom(name)

    def prop(self, window, name):
        value = window.get_full_property(self.atom(name), X.AnyPropertyType)
        return None if value is None else list(value.value)

    def wait_for(self, condition, what):
        """condition()'s value once it is true; fails the test at the backstop."""
        end = time.monotonic() + BACKSTOP
        while True:
            value = condition()
            if value:
                return value
            if time.monotonic() > end:
                pytest.fail("%s: not within %d s" % (what, BACKSTOP))
            time.sleep(0.02)

    def wait_for_event(self, matches, what):
        """The first X event this connection receives for which matches(event) is true."""
        end = time.monotonic() + BACKSTOP
        while True:
            while self.display.pending_events() == 0:
                remaining = end - time.monotonic()
                if remaining <= 0:
                    pytest.fail("%s: not within %d s" % (what, BACKSTOP))
                select.select([self.display], [], [], remaining)
            received = self.display.next_event()
            if matches(received):
                return received

    def shown_window_of(self, pid):
        """The shown top-level window of process `pid` on a screen no manager manages."""
        for window in self.root.query_tree().children:
            try:
                if (window.get_attributes().map_state == X.IsViewable
                        and (self.prop(window, "_NET_WM_PID") or [None])[0] == pid):
                    return window
            except Exception:  # a window that went away meanwhile
                continue
        return None

    def managed_window_of(self, pid):
        """The top-level window of process `pid` the window manager manages, if any."""
        for window_id in self.prop(self.root, "_NET_CLIENT_LIST") or []:
            window = self.display.create_resource_object("window", window_id)
            if (self.prop(window, "_NET_WM_PID") or [None])[0] == pid:
                return window
        return None

    def framed(self, window):
        """The frame's extents (left, right, top, bottom) once the manager has set them."""
        extents = self.prop(window, "_NET_FRAME_EXTENTS")
        return extents if extents and len(extents) == 4 else None

    def placement(self, window):
        """(frame x, frame y, frame width, frame height, client width, client height) in device
        pixels, from the client's place and _NET_FRAME_EXTENTS (left, right, top, bottom)."""
        left, right, top, bottom = self.prop(window, "_NET_FRAME_EXTENTS") or (0, 0, 0, 0)
        geometry = window.get_geometry()
        origin = self.root.translate_coords(window, 0, 0)
        return (origin.x - left, origin.y - top, geometry.width + left + right,
                geometry.height + top + bottom, geometry.width, geometry.height)

    def settle(self, window):
        """Returns once the program has handled every event its window was sent before, and the
        manager every request made before, the program's own included: a round trip through
        each, in that order. The program answers a ping (_NET_WM_PING) as it handles its X
        events, and carries out what they told it from its event loop after them: so it is
        pinged twice. The manager answers a question about the frame of a window of the test's
        own, in turn with the requests it has."""
        for _ in range(2):
            stamp = next(self.stamps)
            ping = event.ClientMessage(
                window=window, client_type=self.atom("WM_PROTOCOLS"),
                data=(32, [self.atom("_NET_WM_PING"), stamp, window.id, 0, 0]))
            window.send_event(ping, event_mask=0)
            self.display.flush()
            self.wait_for_event(
                lambda e: (e.type == X.ClientMessage and e.window == self.root
                           and e.client_type == self.atom("WM_PROTOCOLS")
                           and list(e.data[1][:3]) == [self.atom("_NET_WM_PING"), stamp,
                                                       window.id]),
                "the program's answer to a ping")
        probe = self.root.create_window(-10, -10, 1, 1, 0, X.CopyFromParent,
                                        event_mask=X.PropertyChangeMask)
        try:
            ask = event.ClientMessage(window=probe,
                                      client_type=self.atom("_NET_REQUEST_FRAME_EXTENTS"),
                                      data=(32, [0] * 5))
            self.root.send_event(ask, event_mask=X.SubstructureRedirectMask
                                 | X.SubstructureNotifyMask)
            self.display.flush()
            self.wait_for_event(
                lambda e: (e.type == X.PropertyNotify and e.window == probe
                           and e.atom == self.atom("_NET_FRAME_EXTENTS")),
                "the window manager's answer about a frame")
        finally:
            probe.destroy()
            self.display.sync()

    def manager(self, action):
        """Starts the session's window manager unless it runs, or stops it (session.sh wm)."""
        subprocess.run(["bash", str(SESSION_SCRIPT), "wm", self.directory, action], check=True,
                       stdin=subprocess.DEVNULL)


def device(session, value):
    """A device-independent length in device pixels: Qt rounds halves up."""
    return math.floor(value * session.ratio + 0.5)


@pytest.fixture(scope="module")
def wm():
    return Session(os.environ["FP_SESSION_DIR"])


@contextlib.contextmanager
def running(wm, program):
    """The program on the session's display, over X, ended when the block ends."""
    env = {k: v for k, v in os.environ.items() if not k.startswith("QT_")}
    env.update(DISPLAY=wm.env["DISPLAY"], QT_QPA_PLATFORM="xcb")
    process = subprocess.Popen([program], env=env, stdin=subprocess.DEVNULL)
    try:
        yield process
    finally:
        process.terminate()
        try:
            process.wait(BACKSTOP)
        except subprocess.TimeoutExpired:
            process.kill()
            process.wait()


def centring_problems(wm, window):
    """What is wrong with the framed window's place and size once everything asked is done:
    the outer window (frame included) centred on the screen, the client area as designed. The
    layer places in device-independent pixels: at a ratio of 1.5 a place lands on every 1.5
    device pixels, so the frame may lie one device pixel off the exact centre there."""
    problems = []
    extents = wm.framed(window)
    if sum(extents) == 0:
        problems.append("openbox drew no frame (_NET_FRAME_EXTENTS %s): nothing to centre"
                        % extents)
    screen = wm.display.screen()
    client = (device(wm, CLIENT[0]), device(wm, CLIENT[1]))
    outer = (client[0] + extents[0] + extents[1], client[1] + extents[2] + extents[3])
    centre = ((screen.width_in_pixels - outer[0]) // 2, (screen.height_in_pixels - outer[1]) // 2)
    slack = 0 if wm.ratio == int(wm.ratio) else 1
    wm.settle(window)
    x, y, width, height, client_width, client_height = wm.placement(window)
    if (client_width, client_height) != client:
        problems.append("client area %dx%d device pixels, expected %dx%d (%dx%d at a ratio "
                        "of %g)" % (client_width, client_height, *client, *CLIENT, wm.ratio))
    if abs(x - centre[0]) > slack or abs(y - centre[1]) > slack:
        problems.append("frame of %dx%d at %d,%d on a screen of %dx%d (frame extents %s), "
                        "expected %d,%d (within %d)"
                        % (width, height, x, y, screen.width_in_pixels,
                           screen.height_in_pixels, extents, *centre, slack))
    # Placed once: what the placing itself set off (the manager's moves and their reports to
    # the program) leaves it there.
    wm.settle(window)
    if wm.placement(window)[:2] != (x, y):
        problems.append("the window moved again after it was placed: %s"
                        % (wm.placement(window),))
    return problems


def test_centred(wm, program):
    """Under a manager that runs before the program starts."""
    with running(wm, program) as process:
        def managed():
            window = wm.managed_window_of(process.pid)
            return window if window is not None and wm.framed(window) else None

        window = wm.wait_for(managed, "openbox manages and frames a window of %s" % program)
        problems = centring_problems(wm, window)
    assert not problems, "\n".join(problems)


@pytest.mark.parametrize("late", [1, 3, 6], ids=lambda late: "%ds" % late)
def test_centred_late_manager(wm, program, late):
    """The manager starts `late` seconds after the program, once its window is shown: as a
    session that starts the program before (or while) the manager starts."""
    wm.manager("stop")
    try:
        started = time.monotonic()
        with running(wm, program) as process:
            window = wm.wait_for(lambda: wm.shown_window_of(process.pid),
                                 "a shown window of %s with no window manager" % program)
            time.sleep(max(0.0, started + late - time.monotonic()))
            wm.manager("start")
            wm.wait_for(lambda: wm.framed(window), "openbox frames the window")
            problems = centring_problems(wm, window)
    finally:
        wm.manager("start")  # the session's other tests expect it
    assert not problems, "\n".join(problems)
