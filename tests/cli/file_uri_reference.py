"""The %U code against Python's pathlib for generated names.

POSIX names: files made in a temporary folder, given to the listcraft program as arguments, each
URI compared with PurePosixPath(name).as_uri(). Windows names (drive and network paths): given
to pattern_probe in the Windows path style, compared with PureWindowsPath(name).as_uri().
Usage: file_uri_reference.py LISTCRAFT PATTERN_PROBE
"""
import os
import pathlib
import random
import subprocess
import sys
import tempfile

from reference_report import report

COUNT = 300
rng = random.Random(8089)

# Every kind of character a name may hold: URI-reserved and shell signs, spaces, controls,
# Latin-1, other scripts, characters outside the BMP.
POSIX_PIECES = list("abcXYZ019-._~ !\"#$%&'()*+,;=:@[]?{}|\\^`<>\t\n") + [
    "\u00e9", "\u00df", "\u20ac", "\u4e2d", "\u0416", "\U0001f600", "\x7f", "\x01"]
WINDOWS_PIECES = [c for c in POSIX_PIECES if c not in '\\/:*?"<>|\t\n\x01']


def component(pieces):
    while True:
        text = "".join(rng.choice(pieces) for _ in range(rng.randint(1, 12)))
        if text not in (".", ".."):
            return text


def check(got, want, name, failures):
    if got != want:
        failures.append(f"{name!r}: got {got!r}, want {want!r}")


def posix_names(folder):
    names = []
    for i in range(COUNT):
        sub = folder
        if i % 3 == 0:
            sub = os.path.join(folder, f"{i}" + component(POSIX_PIECES))
            os.mkdir(sub)
        name = os.path.join(sub, component(POSIX_PIECES) + ("." if i % 7 == 0 else ""))
        while os.path.lexists(name):
            name += "x"
        with open(name, "w"):
            pass
        names.append(name)
    # Bytes that are not UTF-8 travel as they are, the way pathlib takes them.
    raw = os.fsencode(folder) + b"/\xff\xfe name\x80"
    with open(raw, "w"):
        pass
    names.append(os.fsdecode(raw))
    return names


def windows_names():
    names = []
    for i in range(COUNT):
        parts = [component(WINDOWS_PIECES) for _ in range(rng.randint(1, 4))]
        if i % 4 == 0:
            root = "\\\\" + component("abcsrv01-") + "\\" + component("abshare$-")
        else:
            root = rng.choice("CDZcq") + ":"
        names.append(root + "\\" + "\\".join(parts))
    return names


def main():
    listcraft, probe = sys.argv[1], sys.argv[2]
    failures = []
    with tempfile.TemporaryDirectory() as folder:
        names = posix_names(folder)
        done = subprocess.run([listcraft, "-o", "-p", "%U%|\\n", "--"] + names,
                              capture_output=True, check=True)
        uris = done.stdout.decode("ascii").split("\n")
        if len(uris) != len(names):
            failures.append(f"{len(uris)} URIs for {len(names)} names")
        for name, uri in zip(names, uris):
            check(uri, pathlib.PurePosixPath(name).as_uri(), name, failures)

    names = windows_names()
    done = subprocess.run([probe, "windows", "%U"], input="\n".join(names).encode() + b"\n",
                          capture_output=True, check=True)
    uris = done.stdout.decode("ascii").split("\n")[:-1]
    if len(uris) != len(names):
        failures.append(f"{len(uris)} URIs for {len(names)} Windows names")
    for name, uri in zip(names, uris):
        check(uri, pathlib.PureWindowsPath(name).as_uri(), name, failures)

    return report("file_uri_reference", failures, 2 * COUNT + 1)


if __name__ == "__main__":
    sys.exit(main())
