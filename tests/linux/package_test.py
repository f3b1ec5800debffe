#!/usr/bin/python3
# package_test.py: checks the Debian package that `cpack` makes in the Linux build, and through it
# what `cmake --install` installs: the file list, the dependencies dpkg-shlibdeps found, the
# desktop entry and AppStream metainfo (by their validators), the icons, the copyright and
# changelog, and Debian's policy as lintian knows it.
#   package_test.py <work-dir> Build <build-dir>     makes the package and unpacks it (set-up)
# The checks are pytest's tests, e.g. `pytest package_test.py::test_contents`, with the
# environment CTest sets: FP_PACKAGE_DIR the work folder, FP_PACKAGE_PROGRAM "1" where the
# package must hold the program itself, FP_ARGUMENT the file a test compares with (app.ico,
# LICENSE). A test reports every failed check of its own at once.
import gzip
import os
import re
import shutil
import subprocess
import sys
import xml.etree.ElementTree as ElementTree
from pathlib import Path

import pytest

from icons import ico_images, png_pixels

APP_ID = "io.github.formatprobe.FormatProbe"
ICON_SIZES = (16, 24, 32, 48, 256)



@pytest.fixture(scope="module")
def work():
    return Path(os.environ["FP_PACKAGE_DIR"])


@pytest.fixture(scope="module")
def program():
    return os.environ.get("FP_PACKAGE_PROGRAM") == "1"


@pytest.fixture
def fail():
    """Collects the test's failed checks; the test fails with all of them at its end."""
    problems = []
    yield problems.append
    if problems:
        pytest.fail("\n".join(problems), pytrace=False)


def run(*command):
    """Runs a tool; (exit code, its output)."""
    done = subprocess.run(command, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
    return done.returncode, done.stdout.strip()


def package(work):
    debs = sorted(work.glob("*.deb"))
    if len(debs) != 1:
        pytest.fail("expected one package in %s, found %s (did the Build step run?)"
                    % (work, [d.name for d in debs]))
    return debs[0]


def field(work, name):
    code, out = run("dpkg-deb", "--field", str(package(work)), name)
    return out if code == 0 else ""


def build(work, build_dir):
    shutil.rmtree(work, ignore_errors=True)
    work.mkdir(parents=True)
    # A desktop user's umask (group-writable): the package's permissions must not follow it.
    os.umask(0o002)
    code, out = run("cpack", "-G", "DEB", "--config", str(Path(build_dir) / "CPackConfig.cmake"),
                    "-B", str(work))
    print(out)
    if code != 0:
        sys.exit("FAIL: cpack failed with exit code %d" % code)
    code, out = run("dpkg-deb", "-x", str(package(work)), str(work / "root"))
    if code != 0:
        sys.exit("FAIL: dpkg-deb -x failed: " + out)


def expected_files(program):
    files = {"usr/share/applications/%s.desktop" % APP_ID,
             "usr/share/metainfo/%s.metainfo.xml" % APP_ID}
    files |= {"usr/share/icons/hicolor/%dx%d/apps/formatprobe.png" % (s, s) for s in ICON_SIZES}
    files |= {"usr/share/doc/formatprobe/copyright", "usr/share/doc/formatprobe/changelog.gz",
              "usr/share/man/man1/formatprobe.1.gz"}
    if program:
        files.add("usr/bin/formatprobe")
    return files


def test_contents(work, program, fail):
    """Exactly the program, the desktop entry, five icons, the metainfo, the copyright, the
    changelog and the manual page; nothing else."""
    code, out = run("dpkg-deb", "--contents", str(package(work)))
    listed = {line.split()[-1].lstrip("./") for line in out.splitlines()
              if not line.startswith("d")}
    missing, extra = expected_files(program) - listed, listed - expected_files(program)
    if missing:
        fail("the package lacks %s" % sorted(missing))
    if extra:
        fail("the package holds files it should not: %s" % sorted(extra))
    if program:
        code, out = run("file", "--brief", str(work / "root/usr/bin/formatprobe"))
        if "ELF" not in out or "executable" not in out and "shared object" not in out:
            fail("usr/bin/formatprobe is not a program: " + out)


def names_in(relation):
    return [d.strip().split()[0] for d in relation.replace("|", ",").split(",") if d.strip()]


def test_depends(work, fail):
    """dpkg-shlibdeps found the Qt Widgets library among the dependencies; Qt's Wayland platform
    is recommended; the section is one of a program a user runs."""
    depends = field(work, "Depends")
    if "libqt6widgets6" not in names_in(depends):
        fail("Depends should name libqt6widgets6, it is %r" % depends)
    recommends = field(work, "Recommends")
    if "qt6-wayland" not in names_in(recommends):
        fail("Recommends should name qt6-wayland (the program natively on Wayland), it is %r"
             % recommends)
    for required in ("Maintainer", "Section", "Description"):
        if not field(work, required):
            fail("the package has no %s field" % required)
    if field(work, "Section") not in ("utils", "x11"):
        fail("Section %r is not one of a desktop program (utils, x11)" % field(work, "Section"))


def test_desktop_entry(work, program, fail):
    entry = work / ("root/usr/share/applications/%s.desktop" % APP_ID)
    code, out = run("desktop-file-validate", str(entry))
    if code != 0 or out:
        fail("desktop-file-validate %s (exit code %d):\n%s" % (entry.name, code, out))
    values = dict(line.split("=", 1) for line in entry.read_text().splitlines() if "=" in line)
    if program and not (work / "root/usr/bin" / values.get("Exec", "")).is_file():
        fail("Exec=%s is not a program the package installs in usr/bin" % values.get("Exec"))
    icon = work / "root/usr/share/icons/hicolor/48x48/apps" / (values.get("Icon", "") + ".png")
    if not icon.is_file():
        fail("Icon=%s names no icon the package installs" % values.get("Icon"))


def test_metainfo(work, fail):
    metainfo = work / ("root/usr/share/metainfo/%s.metainfo.xml" % APP_ID)
    for command in (("appstreamcli", "validate", "--no-net", "--explain", str(metainfo)),
                    ("appstreamcli", "validate-tree", "--no-net", "--explain",
                     str(work / "root"))):
        code, out = run(*command)
        if code != 0:
            fail("%s (exit code %d):\n%s" % (" ".join(command[:2]), code, out))
    releases = ElementTree.parse(metainfo).getroot().findall("releases/release")
    newest = releases[0].get("version") if releases else None
    if newest != field(work, "Version"):
        fail("the metainfo's newest release is %s, the package's version %s"
             % (newest, field(work, "Version")))


def test_icons(work, argument, fail):
    """The theme's icons are the window icon's images (app.ico), pixel for pixel."""
    own = ico_images(argument)
    for size in ICON_SIZES:
        path = work / ("root/usr/share/icons/hicolor/%dx%d/apps/formatprobe.png" % (size, size))
        width, height, pixels = png_pixels(path.read_bytes())
        if (width, height) != (size, size):
            fail("%s is %dx%d" % (path.name, width, height))
        elif pixels != own.get((size, size)):
            fail("the %dx%d theme icon differs from app.ico's image (is app.ico out of date "
                 "with make-icon.py?)" % (size, size))


def deb822(text):
    """Paragraphs of a Debian control-style file: a list of {field: value}, continuation lines
    joined with "\n" and stripped of their leading space."""
    paragraphs, current, name = [], {}, None
    for line in text.split("\n"):
        if not line.strip():
            if current:
                paragraphs.append(current)
            current, name = {}, None
        elif line[0] in " \t" and name:
            current[name] += "\n" + line[1:]
        else:
            name, _, value = line.partition(":")
            current[name] = value.strip()
    if current:
        paragraphs.append(current)
    return paragraphs


def test_documents(work, argument, fail):
    """The copyright file is machine-readable (DEP-5): every file MIT, by the FormatProbe
    developers, with the text of LICENSE; the changelog's newest entry is the package's
    version."""
    text = (work / "root/usr/share/doc/formatprobe/copyright").read_text()
    paragraphs = deb822(text)
    header = paragraphs[0] if paragraphs else {}
    if header.get("Format") != "https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/":
        fail("the copyright file's first paragraph names no DEP-5 format: %r" % header)
    files = [p for p in paragraphs if p.get("Files") == "*"]
    if len(files) != 1 or files[0].get("License") != "MIT" or \
            not files[0].get("Copyright", "").endswith("FormatProbe developers"):
        fail("the copyright file should have one paragraph Files: * under MIT by the FormatProbe "
             "developers: %r" % files)
    licenses = [p["License"] for p in paragraphs if "License" in p and "Files" not in p]
    own = Path(argument).read_text()
    own = own[own.index("Permission is hereby granted"):].strip()
    if len(licenses) != 1 or licenses[0].split("\n", 1)[0] != "MIT" or \
            licenses[0].split("\n", 1)[-1].replace("\n.\n", "\n\n") != own:
        fail("the copyright file should hold LICENSE's text as its one stand-alone License: MIT; "
             "it has %r" % licenses)

    changelog = work / "changelog"
    changelog.write_bytes(gzip.decompress(
        (work / "root/usr/share/doc/formatprobe/changelog.gz").read_bytes()))
    code, version = run("dpkg-parsechangelog", "-l", str(changelog), "-S", "Version")
    if code != 0:
        fail("dpkg-parsechangelog cannot read the changelog: " + version)
    elif version != field(work, "Version"):
        fail("the changelog's newest entry is %s, the package's version %s"
             % (version, field(work, "Version")))


def test_lintian(work, fail):
    """lintian finds nothing: no error, no warning, no information (the hardening of the
    program's binary is among the last)."""
    code, out = run("lintian", "--no-cfg", "--display-info", str(package(work)))
    tags = [line for line in out.splitlines() if re.match(r"^[EWI]: ", line)]
    for tag in tags:
        fail("lintian: " + tag)
    if code != 0 and not tags:
        fail("lintian failed with exit code %d:\n%s" % (code, out))


def main():
    args = sys.argv[1:]
    if len(args) != 3 or args[1] != "Build":
        print("usage: package_test.py <work-dir> Build <build-dir>", file=sys.stderr)
        return 2
    build(Path(args[0]), args[2])
    return 0


if __name__ == "__main__":
    sys.exit(main())
