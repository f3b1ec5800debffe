# conftest.py: the fixtures of the Linux GUI tests. CTest names the session and the program
# through the environment:
#   FP_SESSION_DIR  a session of session.sh (X or Wayland)
#   FP_PROGRAM      the program under test
#   FP_ARGUMENT     what a test needs besides (the icon file for the icon test)
import os

import pytest

import driver


@pytest.fixture(scope="session")
def session():
    return driver.Session(os.environ["FP_SESSION_DIR"])


@pytest.fixture(scope="session")
def program():
    return os.environ["FP_PROGRAM"]


@pytest.fixture(scope="session")
def argument():
    return os.environ.get("FP_ARGUMENT", "")


@pytest.fixture
def start(session, program):
    """Starts the program under test (options as driver.Program's); every program started is
    closed when the test ends."""
    started = []

    def start_program(**options):
        started.append(driver.Program(session, program, **options))
        return started[-1]

    yield start_program
    for p in started:
        p.__exit__(None, None, None)


@pytest.fixture(scope="module")
def shared(session, program):
    """One program for every row of a table whose rows leave nothing behind for the next."""
    with driver.Program(session, program) as p:
        yield p


@pytest.fixture(scope="session")
def x(session):
    """The X side; the tests that use it run in X sessions only."""
    if session.x is None:
        pytest.fail("this test needs an X session")
    return session.x
