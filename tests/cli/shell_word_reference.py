"""The %q code on POSIX: sh reads the word back as the very name, for generated hostile names.

For each name, a file made in a temporary folder, the word that `listcraft -o -p %q -- NAME`
writes, and sh -c 'printf "%s\n" WORD': what sh prints must be the name.
Usage: shell_word_reference.py LISTCRAFT
"""
import os
import random
import subprocess
import sys
import tempfile

from reference_report import report

COUNT = 200
rng = random.Random(1003)
PIECES = [bytes([b]) for b in range(1, 256) if b != ord("/")]
HOSTILE = [b"'", b"''", b"\"", b"\\", b"$(id)", b"`id`", b"$HOME", b"*", b"?", b"~", b"!", b"#",
           b" ", b"\t", b"\n", b"-n", b"%s", b";", b"&", b"|", b"\xc3\xa9", b"a=b", b"{a,b}"]


def name_bytes():
    while True:
        text = b"".join(rng.choice(HOSTILE if rng.random() < 0.5 else PIECES)
                        for _ in range(rng.randint(1, 10)))
        if text not in (b".", b"..") and len(text) < 100:
            return text


def main():
    listcraft = os.fsencode(sys.argv[1])
    failures = []
    with tempfile.TemporaryDirectory() as folder:
        names = [os.path.join(os.fsencode(folder), name_bytes()) for _ in range(COUNT)]
        names.append(os.path.join(os.fsencode(folder), b"plain-name_1.txt"))
        for name in names:
            with open(name, "wb"):
                pass
        for name in names:
            word = subprocess.run([listcraft, b"-o", b"-p", b"%q", b"--", name],
                                  capture_output=True, check=True).stdout
            back = subprocess.run([b"sh", b"-c", b'printf "%s\\n" ' + word],
                                  capture_output=True).stdout
            if back != name + b"\n":
                failures.append(f"{name!r}: word {word!r} gave {back!r}")
    return report("shell_word_reference", failures, len(names))


if __name__ == "__main__":
    sys.exit(main())
