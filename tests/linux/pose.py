#!/usr/bin/python3
# pose.py: for the screenshot script, not a test: starts the program in an X session of
# session.sh, presses the button twice, grows the window until every line shows, prints
# "<window id> <pid>" and leaves the program running.
#   pose.py <session-dir> <program>
import sys

import driver
from driver import FIRST_PRESS, ROW_LINES, extents, scroll_bars, wait_until


def main():
    if len(sys.argv) != 3:
        print("usage: pose.py <session-dir> <program>", file=sys.stderr)
        return 2
    session = driver.Session(sys.argv[1])
    p = driver.Program(session, sys.argv[2])
    try:
        p.activate()  # as on a desktop: the window active, the button with the focus
        p.press_action()
        p.wait_text(FIRST_PRESS, "first press")
        p.press_action()
        p.wait_text(FIRST_PRESS + ROW_LINES, "second press")
        vertical = max(scroll_bars(p.memo), key=lambda a: extents(a)[3]).queryValue()
        _, _, width, height = p.rel(p.window)
        while vertical.maximumValue > 0 and height < 1000:  # until nothing is left to scroll to
            height += 4
            p.x.resize(p.xwindow, session.device(width), session.device(height))
            wait_until(lambda: p.rel(p.window)[3] == height)
    except BaseException:
        p.end()
        raise
    print(p.xwindow.id, p.process.pid, flush=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())
