# gui_test.py: the real Linux program driven from outside (driver.py) in a session of
# session.sh, X or Wayland; run by CTest one test function at a time:
#   FP_SESSION_DIR=<session-dir> FP_PROGRAM=<program> /usr/bin/python3 -m pytest gui_test.py::<test>
# Tables are parametrized, one program per row unless a row leaves nothing behind. Tests that
# type, click, resize or read pixels need X (the `x` fixture); the rest run on Wayland too.
import signal
from pathlib import Path

import pytest

import driver
from driver import (BUTTON, CLIENT, FIRST_PRESS, HEADING, MEMO_TOP, ROW_LINES, SEPARATOR,
                    START_TEXT, char_box, descendants, extents, lines, require, scroll_bars,
                    states, text_difference, wait_until)
from icons import ico_images


def roles():
    return driver.pyatspi


def assert_text(actual, expected, what):
    difference = text_difference(actual, expected)
    assert difference is None, "%s: %s" % (what, difference)


# ---------------------------------------------------------------------------------------------
# Layout

def assert_layout(session, p, client_width, client_height, when):
    """The widgets' places (device-independent, over AT-SPI) and, on X, the client area in
    device pixels, for a client area of the given device-independent size."""
    if p.x is not None:
        _, _, width, height = p.x.rect(p.xwindow)
        assert (width, height) == (session.device(client_width), session.device(client_height)), \
            when + ": client size in device pixels"
    assert p.rel(p.window)[2:] == (client_width, client_height), \
        when + ": client size in device-independent pixels"
    assert p.rel(p.button) == BUTTON, when + ": button (x, y, width, height)"
    assert p.rel(p.memo) == (0, MEMO_TOP, client_width, max(0, client_height - MEMO_TOP)), \
        when + ": text box (x, y, width, height)"


# ---------------------------------------------------------------------------------------------
# Start-up

def test_startup(session, start):
    p = start()
    assert p.window.name == "Form1", "accessible window name"
    # Screen readers announce a top level by these roles; a "filler" they pass over.
    assert p.window.getRole() in (roles().ROLE_FRAME, roles().ROLE_WINDOW), \
        "the window's accessible role is %s" % p.window.getRoleName()
    assert_text(p.text(), START_TEXT, "text box at start-up")
    assert p.button.name == "Button1", "button name"
    assert p.memo.name == "Memo1", "text box name"
    assert p.memo.getRole() == roles().ROLE_TEXT and \
        {"editable", "multi line"} <= states(p.memo), \
        "the text box should be an editable multi-line text, it is a %s with %s" \
        % (p.memo.getRoleName(), sorted(states(p.memo)))
    bars = [b for b in scroll_bars(p.memo) if "showing" in states(b)]
    assert len(bars) == 2, "scroll bars shown with a short text"
    assert_layout(session, p, *CLIENT, "at start-up")
    assert [w.name for w in p.top_levels()] == ["Form1"], "top-level windows over AT-SPI"
    if p.x is None:
        # Headless Weston has no seat: no window is ever active there, so the keyboard focus
        # is checked on X alone.
        return
    assert p.xwindow.get_wm_name() == "Form1", "X window title"
    shown = [p.x.atom_name(a) for a in p.x.prop(p.xwindow, "_NET_WM_STATE") or []]
    assert not any("HIDDEN" in s or "MAXIMIZED" in s or "FULLSCREEN" in s for s in shown), \
        "the window should open in its normal state, _NET_WM_STATE is %s" % shown
    assert len(p.x.windows_of(p.process.pid)) == 1, "top-level windows shown"
    p.activate()
    assert wait_until(lambda: p.focused(p.button)), \
        "the button should have the keyboard focus at start-up; focused: button %s, " \
        "text box %s" % (p.focused(p.button), p.focused(p.memo))


# ---------------------------------------------------------------------------------------------
# Presses

def tab_marker(p):
    """Tab from the button to the text box: input before it has been handled once it shows."""
    p.x.key("Tab")
    require(wait_until(lambda: p.focused(p.memo)),
            "Tab from the button should move the focus to the text box")


# Ways to press the button from outside; each row ends with exactly one press. What each key
# does is the conformance tables' Keys (in process, on Qt's offscreen platform): here a real key
# through the X server reaches the started program, and the keypad's Enter, which only a real
# keyboard has.
PRESS_ROWS = (
    pytest.param(lambda p: p.press_action(), False, id="Press action"),
    pytest.param(lambda p: p.x.click(*p.centre(p.button)), True, id="mouse click"),
    pytest.param(lambda p: p.x.key("space"), True, id="Space"),
    pytest.param(lambda p: p.x.key("KP_Enter"), True, id="keypad Enter"),
)


@pytest.mark.parametrize("press, marker", PRESS_ROWS)
def test_presses(x, start, press, marker):
    p = start()
    p.activate()
    press(p)
    if marker:
        tab_marker(p)
    p.wait_text(FIRST_PRESS, "one press")
    assert p.running() and x.windows_of(p.process.pid), "the window should still be open"


def test_second_press(start):
    """Pressed by its accessible action: the six-line table byte for byte, then four rows
    more."""
    p = start()
    p.press_action()
    p.wait_text(FIRST_PRESS, "after one press (six lines)")
    p.press_action()
    p.wait_text(FIRST_PRESS + ROW_LINES, "after two presses (ten lines)")


# A line separator (U+2028) put behind the separator line from outside, after a first press: the
# text box shows it as a line break, so it is one, and a press appends below instead of
# replacing the user's lines with a new table.
LINE_SEPARATOR_ROWS = (
    pytest.param(lambda p: p.set_text("notes\n" + SEPARATOR + "\u2028x\n"),
                 lines("notes", SEPARATOR, "x"), id="the whole text set (setTextContents)"),
    pytest.param(lambda p: p.memo.queryEditableText().insertText(
        len(HEADING) + 1 + len(SEPARATOR), "\u2028x", 2),
        lines(HEADING, SEPARATOR, "x") + ROW_LINES,
        id="inserted behind the table's separator (insertText)"),
)


@pytest.mark.parametrize("put, held", LINE_SEPARATOR_ROWS)
def test_line_separator(x, start, put, held):
    p = start()
    p.activate()
    x.key("space")
    p.wait_text(FIRST_PRESS, "a first press")
    put(p)
    p.wait_text(held, "the text box's lines")
    x.key("space")
    p.wait_text(held + ROW_LINES, "a press after it")


def test_typed(x, start):
    """The separator typed by the user through the X keyboard, key by key, then Return: the
    press finds it and appends its rows. What each edit does to the table is the conformance
    tables' EditedTable (in process); here real keys through the X server reach the box."""
    p = start()
    p.activate()
    tab_marker(p)
    x.key("ctrl+End")
    x.type(SEPARATOR)
    x.key("Return")
    x.key("Tab")
    require(wait_until(lambda: p.focused(p.button)), "Tab should move the focus back to the button")
    x.key("space")
    p.wait_text(START_TEXT + SEPARATOR + "\n" + ROW_LINES, "after the press")


# ---------------------------------------------------------------------------------------------
# Layout and resolution

# New client sizes in device-independent pixels, from the design's 314 x 168.
RESIZE_ROWS = (
    pytest.param(314, 268, id="100 higher"),
    pytest.param(414, 168, id="100 wider"),
    pytest.param(314, 15, id="lower than the text box's distance from the top"),
    pytest.param(314, 168, id="back to the design"),
)


@pytest.mark.parametrize("width, height", RESIZE_ROWS)
def test_resize(session, x, shared, width, height):
    p = shared
    x.resize(p.xwindow, session.device(width), session.device(height))
    wait_until(lambda: p.rel(p.window)[2:] == (width, height))
    assert_layout(session, p, width, height, "resized")
    assert p.running(), "the program should survive every size"


def test_centred(session, x, start):
    """Client size and place: centred on the whole screen (no window manager: no frame)."""
    p = start()
    screen = x.display.screen()
    logical_screen = (round(screen.width_in_pixels / session.dpr),
                      round(screen.height_in_pixels / session.dpr))
    left = (logical_screen[0] - CLIENT[0]) // 2
    top = (logical_screen[1] - CLIENT[1]) // 2
    assert extents(p.window) == (left, top) + CLIENT, \
        "window in device-independent pixels on a screen of %dx%d" % logical_screen
    device = session.device
    assert x.rect(p.xwindow) == (device(left), device(top), device(CLIENT[0]),
                                 device(CLIENT[1])), \
        "window in device pixels on a screen of %dx%d" % (screen.width_in_pixels,
                                                         screen.height_in_pixels)


def test_scaling(session, x, start):
    """The window in device pixels, read from its pixels: the design times the device pixel
    ratio, each position and length rounded (halves up) as Qt maps widgets to the screen."""
    p = start()
    assert_layout(session, p, *CLIENT, "at %d dpi" % session.dpi)
    rows = x.pixels(p.xwindow)
    background = rows[2][-1]  # right of the button, above the text box
    # The text box spans the whole width: its top is the first row whose first pixel differs
    # from the form's background; above it there is only the button.
    top = next((y for y, row in enumerate(rows) if row[0] != background), None)
    assert top == session.device(MEMO_TOP), "text box top in device pixels"
    button = [(x_, y) for y, row in enumerate(rows[:top]) for x_, v in enumerate(row)
              if v != background]
    require(button, "nothing drawn above the text box")
    xs, ys = [x_ for x_, _ in button], [y for _, y in button]
    drawn = (min(xs), min(ys), max(xs) - min(xs) + 1, max(ys) - min(ys) + 1)
    assert drawn == tuple(session.device(v) for v in BUTTON), \
        "button drawn in device pixels (x, y, width, height)"


def test_memo_font(start):
    """A fixed-pitch font of 15 pixels; the table's columns line up."""
    p = start()
    sample = ["iiiiiiiiii|", "WWWWWWWWWW|", "%d %d  %d|"]
    p.set_text(lines(*sample))
    require(wait_until(lambda: p.text() == lines(*sample)), "the text was not set")
    starts = [sum(len(s) + 1 for s in sample[:i]) for i in range(len(sample))]
    ends = [char_box(p.memo, s + 10)[0] for s in starts]
    assert len(set(ends)) == 1, "the text box's font should be fixed-pitch: the 11th " \
        "character of %s is at x = %s" % (sample, ends)
    # Qt reports every line's characters at the first line's y: the box's height (the font's
    # line height) tells the size.
    height = char_box(p.memo, 0)[3]
    assert 15 <= height <= 22, \
        "a font of 15 pixels has lines 15 to 22 pixels high, the text box's are %d" % height

    p.press_action()
    p.wait_text(FIRST_PRESS, "a press")
    table = FIRST_PRESS.split("\n")[:-1]
    offsets = [sum(len(s) + 1 for s in table[:i]) for i in range(len(table))]
    for column in (15, 34):
        xs = [char_box(p.memo, o + column)[0] for o in offsets]
        assert len(set(xs)) == 1, "column %d of the table should line up: x = %s" \
            % (column + 1, xs)


def test_long_line(start):
    """A line wider than the text box stays one line (no wrapping)."""
    p = start()
    long_line = "0123456789" * 60
    p.set_text("short\n" + long_line)
    require(wait_until(lambda: p.text() == "short\n" + long_line), "the text was not set")
    first, last = char_box(p.memo, 6), char_box(p.memo, 6 + len(long_line) - 1)
    assert last[1] == first[1], "the long line's last character should be on its first row " \
        "(y = %d), it is at y = %d" % (first[1], last[1])
    mx, _, mw, _ = extents(p.memo)
    assert last[0] > mx + mw, "the long line should run past the text box's right edge (%d), " \
        "its end is at x = %d" % (mx + mw, last[0])


# ---------------------------------------------------------------------------------------------
# Icon

def premultiplied(argb):
    a = argb >> 24
    return (a,) + tuple(((argb >> s) & 255) * a // 255 for s in (16, 8, 0))


def same_pixel(shown, own):
    """Qt keeps icons premultiplied and hands X unpremultiplied values: colours of partly
    transparent pixels come back within one step of the premultiplied original."""
    a, b = premultiplied(shown), premultiplied(own)
    return a[0] == b[0] and all(abs(x - y) <= 1 for x, y in zip(a[1:], b[1:]))


def test_icon(x, start, argument):
    """The window's _NET_WM_ICON holds the five images of app.ico (FP_ARGUMENT)."""
    own = ico_images(argument)
    p = start()
    values = x.prop(p.xwindow, "_NET_WM_ICON")
    require(values is not None, "the window has no _NET_WM_ICON")
    shown, i = {}, 0
    while i + 2 <= len(values):
        w, h = values[i], values[i + 1]
        shown[(w, h)] = list(values[i + 2:i + 2 + w * h])
        i += 2 + w * h
    assert sorted(shown) == sorted(own), "icon sizes the window shows"
    differing = {size: sum(1 for a, b in zip(shown[size], own[size]) if not same_pixel(a, b))
                 for size in sorted(set(shown) & set(own))}
    assert not any(differing.values()), \
        "pixels of the window's icons that differ from app.ico, by size: %s" % differing


# ---------------------------------------------------------------------------------------------
# Closing and stopping

CLOSE_ROWS = (
    pytest.param(lambda p: None, id="closed at once"),
    pytest.param(lambda p: [p.press_action(), p.wait_text(FIRST_PRESS, "the press")],
                 id="closed after a press"),
    pytest.param(lambda p: [p.set_text("unsaved\n"), wait_until(lambda: p.text() == "unsaved\n")],
                 id="closed with edited text"),
)


@pytest.mark.parametrize("before", CLOSE_ROWS)
def test_close(x, start, before):
    p = start()
    before(p)
    x.close(p.xwindow)
    assert p.wait_exit() == 0, "exit code after WM_DELETE_WINDOW"


def gone(p):
    """No window of the program left, over AT-SPI and on X."""
    return not p.top_levels() and (p.x is None or not p.x.windows_of(p.process.pid))


# A signal asking the program to quit is a close of its main window: exit code 0, no window
# left. (signal, signals ignored at start, exit code; None: the program goes on.)
SIGNAL_ROWS = (
    pytest.param(signal.SIGTERM, (), 0, id="SIGTERM, a session manager's quit"),
    pytest.param(signal.SIGINT, (), 0, id="SIGINT, Ctrl+C in its terminal"),
    pytest.param(signal.SIGHUP, (), 0, id="SIGHUP, its terminal gone"),
    pytest.param(signal.SIGHUP, ("HUP",), None, id="SIGHUP ignored from the start (nohup)"),
)


@pytest.mark.parametrize("sent, ignored, code", SIGNAL_ROWS)
def test_signals(start, sent, ignored, code):
    p = start(ignored=ignored)
    p.process.send_signal(sent)
    if code is None:
        # A press after the signal is handled: the signal did not end the program.
        p.press_action()
        p.wait_text(FIRST_PRESS, "a press after the signal")
        assert p.running(), "the program should go on"
        return
    assert p.wait_exit() == code, "exit code after %s" % signal.Signals(sent).name
    assert wait_until(lambda: gone(p)), "windows left after %s" % signal.Signals(sent).name


# ---------------------------------------------------------------------------------------------
# Error boxes

def title_for(path):
    """The error box's title: the file name up to its first ".", lower case after the first
    letter."""
    name = Path(path).name.split(".")[0]
    return name[:1] + name[1:].lower()


def alert(p):
    """The program's message box, if one is open. A window that closes while it is looked at
    answers with an error from the accessibility bus, or as no object: it is no box then."""
    for window in p.top_levels():
        try:
            if window.getRole() == roles().ROLE_ALERT:
                return window
        except Exception as error:  # the window is gone
            if not driver.is_bus_error(error):
                raise
    return None


def check_error_box(p, title, text, when):
    """The layer's error box: a modal critical message box with one OK button, which it closes
    with. `text` is the message or a check of it."""
    require(wait_until(lambda: alert(p) is not None), when + ": no message box")
    box = alert(p)
    assert box.name == title, when + ": message box title"
    labels = [a.name for a in descendants(box, roles().ROLE_LABEL)]
    if callable(text):
        assert len(labels) == 1 and text(labels[0]), when + ": message box text %r" % labels
    else:
        assert labels == [text], when + ": message box text"
    buttons = descendants(box, roles().ROLE_PUSH_BUTTON)
    assert [b.name for b in buttons] == ["OK"], when + ": message box buttons"
    if p.x is not None:
        xbox = [w for w in p.x.windows_of(p.process.pid) if w.get_wm_name() == box.name]
        assert len(xbox) == 1, when + ": X windows titled %r" % box.name
        if p.xwindow is not None:
            transient = p.x.prop(xbox[0], "WM_TRANSIENT_FOR")
            assert transient is not None and transient[0] == p.xwindow.id, \
                when + ": the box should belong to the main window (WM_TRANSIENT_FOR)"
        wm_state = [p.x.atom_name(a) for a in p.x.prop(xbox[0], "_NET_WM_STATE") or []]
        assert "_NET_WM_STATE_MODAL" in wm_state, \
            when + ": the box should be modal; _NET_WM_STATE is %s" % wm_state
        assert_critical_icon(p, box, xbox[0], when)
    buttons[0].queryAction().doAction(0)
    require(wait_until(lambda: not p.running() or alert(p) is None),
            when + ": the box did not close on OK")


def assert_critical_icon(p, box, xbox, when):
    """The box's icon is the critical one: Qt draws it red (warning: yellow, information and
    question: blue)."""
    image = next(iter(descendants(box, roles().ROLE_IMAGE)), None)
    assert image is not None, when + ": the box shows no icon"
    bx, by, _, _ = extents(box)
    x, y, w, h = extents(image)
    rows = p.x.pixels(xbox)
    device = p.session.device
    x0, y0 = device(x - bx), device(y - by)
    pixels = [v for row in rows[y0:y0 + device(h)] for v in row[x0:x0 + device(w)]]
    coloured = [(r, g, b) for r, g, b in pixels if max(r, g, b) - min(r, g, b) > 60]
    red = [v for v in coloured if v[0] > v[1] + 60 and v[0] > v[2] + 60]
    assert coloured and len(red) * 2 > len(coloured), \
        when + ": the box's icon should be the red critical one; of %d coloured pixels %d " \
        "are red" % (len(coloured), len(red))


def test_exception_box(start, program):
    """A handler that throws (FP_PROGRAM is ThrowingApp): the error box per press, and the
    window goes on."""
    p = start(window_name="ThrowingForm")
    for when in ("first press", "second press"):
        p.press_action()
        check_error_box(p, title_for(program), "Probe failure.", when)
        assert p.running(), when + ": the program should go on after the box"
    if p.x is not None:
        p.x.close(p.xwindow)
    else:
        p.process.send_signal(signal.SIGTERM)  # no close from outside on Wayland
    assert p.wait_exit() == 0, "exit code after the boxes"


def test_signal_over_error_box(start):
    """SIGTERM while the error box is open (FP_PROGRAM is ThrowingApp): the program still
    ends as when its window is closed."""
    p = start(window_name="ThrowingForm")
    p.press_action()
    require(wait_until(lambda: alert(p) is not None), "no message box")
    p.process.send_signal(signal.SIGTERM)
    assert p.wait_exit() == 0, "exit code after SIGTERM"
    assert wait_until(lambda: gone(p)), "windows left after SIGTERM"


def test_form_error_box(start, program):
    """A form description that fails to load (FP_PROGRAM is BrokenFormApp): the error box,
    naming the resource and the line; no window; exit code 1 once it is closed."""
    p = start(window_name=None)
    title = title_for(program)
    require(wait_until(lambda: alert(p) is not None), "no message box")
    assert [w.name for w in p.top_levels()] == [title], "windows shown over AT-SPI: the box alone"
    if p.x is not None:
        assert [w.get_wm_name() for w in p.x.windows_of(p.process.pid)] == [title], \
            "X windows shown: the box alone"
    check_error_box(p, title, lambda t: t.startswith("TTHROWINGFORM:") and t.endswith("."),
                    "at start-up")
    assert p.wait_exit() == 1, "exit code"
