#!/usr/bin/python3
# wm_test.py: the Linux program's window under a real window manager (openbox, in a session of
# session.sh started with "openbox"): the frame the manager adds once it maps the window is
# centred on the screen, and the client area keeps the size the layout asked for.
# pytest; CTest names the session and the program in FP_SESSION_DIR and FP_PROGRAM (as for
# gui_test.py). Debian's python3-xlib, hence /usr/bin/python3.
import math
import os
import subprocess
import time
from pathlib import Path

import pytest
from Xlib import X, display

# The design's client area in device-independent pixels (see gui_test.py): DejaVu Sans, which
# the project's fontconfig file gives for the window's face, measures "0" 13 pixels high.
CLIENT = (314, 168)

def wait_until(condition, timeout=5.0):
    end = time.monotonic() + timeout
    while not condition():
        if time.monotonic() > end:
            return False
        time.sleep(0.02)
    return True


class Session:
    def __init__(self, directory):
        self.env = dict(line.split("=", 1)
                        for line in (Path(directory) / "session.env").read_text().splitlines())
        self.ratio = int(self.env["DPI"]) / 96
        self.display = display.Display(self.env["DISPLAY"])
        self.root = self.display.screen().root

    def atom(self, name):
        return self.display.intern_atom(name)

    def prop(self, window, name):
        value = window.get_full_property(self.atom(name), X.AnyPropertyType)
        return None if value is None else list(value.value)

    def managed_window_of(self, pid):
        """The top-level window of process `pid` the window manager manages, if any."""
        for window_id in self.prop(self.root, "_NET_CLIENT_LIST") or []:
            window = self.display.create_resource_object("window", window_id)
            if (self.prop(window, "_NET_WM_PID") or [None])[0] == pid:
                return window
        return None

    def placement(self, window):
        """(frame x, frame y, frame width, frame height, client width, client height) in device
        pixels, from the client's place and _NET_FRAME_EXTENTS (left, right, top, bottom)."""
        left, right, top, bottom = self.prop(window, "_NET_FRAME_EXTENTS") or (0, 0, 0, 0)
        geometry = window.get_geometry()
        origin = self.root.translate_coords(window, 0, 0)
        return (origin.x - left, origin.y - top, geometry.width + left + right,
                geometry.height + top + bottom, geometry.width, geometry.height)


def device(session, value):
    """A device-independent length in device pixels: Qt rounds halves up."""
    return math.floor(value * session.ratio + 0.5)


@pytest.fixture(scope="module")
def wm():
    return Session(os.environ["FP_SESSION_DIR"])


def test_centred(wm, program):
    """The outer window (frame included) centred on the screen, the client area as designed.
    The layer places in device-independent pixels: at a ratio of 1.5 a place lands on every
    1.5 device pixels, so the frame may lie one device pixel off the exact centre there."""
    problems = []
    env = {k: v for k, v in os.environ.items() if not k.startswith("QT_")}
    env.update(DISPLAY=wm.env["DISPLAY"], QT_QPA_PLATFORM="xcb")
    process = subprocess.Popen([program], env=env, stdin=subprocess.DEVNULL)
    try:
        window = None

        def managed():
            nonlocal window
            window = wm.managed_window_of(process.pid)
            return window is not None and wm.prop(window, "_NET_FRAME_EXTENTS")

        if not wait_until(managed, 10):
            pytest.fail("openbox manages no window of %s within 10 s" % program)
        extents = wm.prop(window, "_NET_FRAME_EXTENTS")
        if sum(extents) == 0:
            problems.append("openbox drew no frame (_NET_FRAME_EXTENTS %s): nothing to centre"
                            % extents)
        screen = wm.display.screen()
        client = (device(wm, CLIENT[0]), device(wm, CLIENT[1]))
        outer = (client[0] + extents[0] + extents[1], client[1] + extents[2] + extents[3])
        centre = ((screen.width_in_pixels - outer[0]) // 2,
                  (screen.height_in_pixels - outer[1]) // 2)
        slack = 0 if wm.ratio == int(wm.ratio) else 1

        def placed():
            x, y, *_ = wm.placement(window)
            return abs(x - centre[0]) <= slack and abs(y - centre[1]) <= slack

        # The frame is known only once the window is mapped: the window moves into place then.
        wait_until(placed, 5)
        x, y, width, height, client_width, client_height = wm.placement(window)
        if (client_width, client_height) != client:
            problems.append("client area %dx%d device pixels, expected %dx%d (%dx%d at a ratio "
                            "of %g)" % (client_width, client_height, *client, *CLIENT, wm.ratio))
        if not placed():
            problems.append("frame of %dx%d at %d,%d on a screen of %dx%d (frame extents %s), "
                            "expected %d,%d (within %d)"
                            % (width, height, x, y, screen.width_in_pixels,
                               screen.height_in_pixels, extents, *centre, slack))
        # Placed once: it stays there.
        time.sleep(0.3)
        if wm.placement(window)[:2] != (x, y):
            problems.append("the window moved again after it was centred: %s"
                            % (wm.placement(window),))
    finally:
        process.terminate()
        try:
            process.wait(10)
        except subprocess.TimeoutExpired:
            process.kill()
            process.wait()
    assert not problems, "\n".join(problems)
