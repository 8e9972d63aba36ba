"""listcraft-dialog end to end, through the accessibility bus: the list, the marker, the
selection, the preview, edits and their refusals, the commands, the copy to the clipboard and
what is saved in the settings file. Run by gtk_dialog.sh, which gives it a display and a bus.
Usage: gtk_dialog_test.py PATH-OF-LISTCRAFT-DIALOG"""
import os
import shutil
import subprocess
import sys
import tempfile
import time
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import gtk_driver  # noqa: E402
from gtk_driver import key, type_text, wait_for  # noqa: E402

PROGRAM = os.path.abspath(sys.argv.pop(1))

PATTERNS = [
    ("Names", "%n%e\\n"),
    ("Full paths", "%f\\n"),
    ("zeta", "%E\\n"),
    ("名前だけ", "%n\\n"),
    ("alpha", "[%n]%|;"),
]


def settings_text(general, patterns=PATTERNS):
    lines = ["[General]", *general, "[Patterns]"]
    lines += [name + "=" + fmt for name, fmt in patterns]
    return "\n".join(lines) + "\n"


def read_settings(path):
    """{section: [(key, value)]} of the settings file, in file order."""
    sections = {}
    current = None
    with open(path, encoding="utf-8") as f:
        for line in f.read().splitlines():
            if line.startswith("[") and line.endswith("]"):
                current = sections.setdefault(line[1:-1], [])
            elif "=" in line and current is not None:
                k, v = line.split("=", 1)
                current.append((k, v))
    return sections


class DialogTest(unittest.TestCase):
    def setUp(self):
        self.tmp = tempfile.mkdtemp()
        self.files = os.path.join(self.tmp, "files")
        os.makedirs(os.path.join(self.files, "sub folder"))
        self.names = [os.path.join(self.files, "a b.txt"), os.path.join(self.files, "日本語.md"),
                      os.path.join(self.files, "sub folder")]
        for name in self.names[:2]:
            with open(name, "w") as f:
                f.write("x")
        self.settings = os.path.join(self.tmp, "Lstcraft.ini")
        self.env = dict(os.environ, HOME=self.tmp, XDG_CONFIG_HOME=os.path.join(self.tmp, "cfg"))
        self.process = None

    def tearDown(self):
        if self.process is not None and self.process.poll() is None:
            self.process.kill()
            self.process.wait()
        shutil.rmtree(self.tmp)

    def write_settings(self, general, patterns=PATTERNS):
        with open(self.settings, "w", encoding="utf-8") as f:
            f.write(settings_text(general, patterns))

    def open(self, extra=(), env=None, program=PROGRAM):
        self.process, dialog = gtk_driver.start(
            program, ["--settings", self.settings, *extra, "--", *self.names], env or self.env)
        return dialog

    def ended(self):
        out, err = self.process.communicate(timeout=15)
        self.assertEqual(self.process.returncode, 0, err)
        return err

    def patterns(self):
        return read_settings(self.settings).get("Patterns", [])

    def general(self, key_name):
        return dict(read_settings(self.settings)["General"]).get(key_name)

    def test_opens_sorted_with_marker_selection_and_preview(self):
        self.write_settings(["DefaultPattern=%f\\n", "LastUsed=NAMES"])
        d = self.open()
        self.assertEqual(d.rows(), [
            ("", "alpha", "[%n]%|;"),
            ("\u2713", "Full paths", "%f\\n"),
            ("", "Names", "%n%e\\n"),
            ("", "zeta", "%E\\n"),
            ("", "名前だけ", "%n\\n"),
        ])
        d_rows = d.rows()
        self.assertEqual(d.selected(), ["Names"])
        self.assertEqual(d.preview(), "a b.txt\n日本語.md\nsub folder\n")
        # The columns show every name and format whole: nothing to scroll sideways.
        scrollbars = []
        stack = [d.frame]
        while stack:
            node = stack.pop()
            if node.getRoleName() == "scroll bar":
                scrollbars.append(node)
            stack.extend(node.getChildAtIndex(i) for i in range(node.childCount))
        horizontal = [b for b in scrollbars
                      if b.getState().contains(gtk_driver.pyatspi.STATE_HORIZONTAL)]
        self.assertTrue(horizontal)
        self.assertFalse(any(b.getState().contains(gtk_driver.pyatspi.STATE_SHOWING)
                             for b in horizontal))
        # The preview follows the selection; %| joins the list.
        key("Up", "Up")
        wait_for("the preview of alpha", lambda: d.preview() == "[a b];[日本語];[sub folder]")
        self.assertEqual(d.selected(), ["alpha"])
        key("Escape")
        self.ended()
        # Close saves the list in its order, and chose no pattern.
        self.assertEqual(self.patterns(), [(name, fmt) for _, name, fmt in d_rows])
        self.assertEqual(self.general("LastUsed"), "NAMES")

    def test_every_control_has_a_name_and_every_button_its_key(self):
        self.write_settings(["LastUsed=Names"])
        d = self.open()
        buttons = []
        stack = [d.frame]
        while stack:
            node = stack.pop(0)
            if node.getRoleName() == "push button":
                buttons.append(node)
            stack.extend(node.getChildAtIndex(i) for i in range(node.childCount))
        self.assertEqual([b.name for b in buttons], [
            "Copy", "Close", "Insert", "Rename", "Edit format", "Delete", "Default"])
        keys = [b.queryAction().getKeyBinding(0).split(";")[0] for b in buttons]
        self.assertTrue(all(k.startswith("<Alt>") for k in keys), keys)
        self.assertEqual(len(set(k.lower() for k in keys)), len(keys), keys)
        self.assertEqual(keys[:3], ["<Alt>c", "<Alt>l", "<Alt>i"])
        key("Escape")
        self.ended()

    def test_without_a_settings_file_the_sample_becomes_the_users(self):
        self.process, d = gtk_driver.start(PROGRAM, self.names, self.env)
        made = os.path.join(self.tmp, "cfg", "Morvalin", "Lstcraft", "Lstcraft.ini")
        self.assertTrue(os.path.exists(made))
        stored = [name for name, _ in read_settings(made)["Patterns"]]
        self.assertIn("Full paths", stored)
        self.assertEqual(sorted(d.names()), sorted(stored))
        self.assertIn(("\u2713", "Full paths", "%f\\n"), d.rows())
        key("Escape")
        self.ended()

    def test_a_settings_file_that_cannot_be_read_is_refused(self):
        os.makedirs(self.settings)
        process = subprocess.Popen([PROGRAM, "--settings", self.settings, "--", *self.names],
                                   env=self.env, stderr=subprocess.PIPE, text=True)
        self.process = process
        message = gtk_driver.close_alert(gtk_driver.application())
        self.assertTrue(message.startswith("cannot read the settings file " + self.settings),
                        message)
        _, err = process.communicate(timeout=15)
        self.assertEqual(process.returncode, 1)
        self.assertIn("cannot read the settings file " + self.settings + ": ", err)

    def test_format_edit_with_the_preview_following_then_close_keeps_it(self):
        self.write_settings(["DefaultPattern=%f\\n", "LastUsed=Names"])
        d = self.open()
        key("F3")
        time.sleep(0.3)
        key("ctrl+a")
        type_text("<%n")
        wait_for("the preview of the typed text", lambda: d.preview() == "<a b<日本語<sub folder")
        key("Return")
        wait_for("the new format", lambda: ("", "Names", "<%n") in d.rows())
        self.assertEqual(d.preview(), "<a b<日本語<sub folder")
        key("Escape")
        self.ended()
        self.assertIn(("Names", "<%n"), self.patterns())
        self.assertEqual(self.general("LastUsed"), "Names")

    def test_refusals_with_their_messages(self):
        self.write_settings(["DefaultPattern=%f\\n", "LastUsed=zeta"])
        d = self.open()
        before = d.rows()
        unstorable = ("Pattern name '{}' cannot be kept in the settings file: a name may not "
                      "begin with ';' or '[', nor begin or end with white space.")
        invalid = "Pattern name  is empty or contains one or more\ninvalid characters."
        cases = [
            ("F2", "FULL PATHS", "Pattern name 'FULL PATHS' already exists."),
            ("F2", "", invalid),
            ("F2", "a=b", invalid),
            ("F2", ";x", unstorable.format(";x")),
            ("F2", "[x", unstorable.format("[x")),
            ("F2", " x", unstorable.format(" x")),
            ("F2", "x ", unstorable.format("x ")),
            ("F3", "%f ", "The format '%f ' cannot be kept in the settings file, which drops "
                          "white space at the ends of a value. The text was not changed. Write "
                          "a space at the start as a backslash and the space (\\ %f), and one "
                          "at the end before a closing %| (%f\\ %|)."),
        ]
        for command, text, message in cases:
            with self.subTest(text=text):
                key(command)
                time.sleep(0.3)
                key("ctrl+a", "BackSpace")
                if text:
                    type_text(text)
                key("Return")
                self.assertEqual(d.alert(), message)
                if command == "F2":
                    # The rename starts again; Escape gives it up.
                    time.sleep(0.3)
                    key("Escape")
                time.sleep(0.2)
                self.assertEqual(d.rows(), before)
        self.assertIsNone(self.process.poll())
        key("Escape")
        self.ended()
        # Close saves the list as it shows it: in its order, nothing changed.
        self.assertEqual(self.patterns(), [(name, fmt) for _, name, fmt in before])

    def test_insert_rename_default_delete_then_copy(self):
        self.write_settings(["DefaultPattern=%f\\n", "LastUsed=Names"])
        d = self.open()
        key("alt+i")
        wait_for("the new row", lambda: "Pattern1" in d.names())
        time.sleep(0.3)
        key("ctrl+a")
        type_text("Liste ünd 名")
        key("Return")
        wait_for("the renamed row", lambda: ("", "Liste ünd 名", "%f\\n") in d.rows())
        d.press("Default")
        wait_for("the marker", lambda: ("\u2713", "Liste ünd 名", "%f\\n") in d.rows())
        self.assertIn(("", "Full paths", "%f\\n"), d.rows())
        d.select("zeta")
        key("alt+d")
        wait_for("zeta deleted", lambda: "zeta" not in d.names())
        d.select("Names")
        # Rename by F2 too, back and forth.
        key("F2")
        time.sleep(0.3)
        key("ctrl+a")
        type_text("Bare names")
        key("Return")
        wait_for("Bare names", lambda: "Bare names" in d.names())
        d.select("Bare names")
        key("alt+c")
        self.ended()
        self.assertEqual(gtk_driver.clipboard(), "a b.txt\n日本語.md\nsub folder\n")
        # A renamed row keeps its place until the list is filled again, as on Windows.
        self.assertEqual(self.patterns(), [
            ("alpha", "[%n]%|;"), ("Full paths", "%f\\n"), ("Bare names", "%n%e\\n"),
            ("Liste ünd 名", "%f\\n"), ("名前だけ", "%n\\n")])
        self.assertEqual(self.general("LastUsed"), "Bare names")
        self.assertEqual(self.general("DefaultPattern"), "%f\\n")

    def test_enter_copies_the_selected_row(self):
        self.write_settings(["DefaultPattern=%n\\n", "LastUsed=Full paths"])
        d = self.open()
        self.assertEqual(d.selected(), ["Full paths"])
        key("Return")
        self.ended()
        self.assertEqual(gtk_driver.clipboard(), "".join(n + "\n" for n in self.names))
        self.assertEqual(self.general("DefaultPattern"), "%n\\n")

    def test_a_failed_copy_is_shown_and_the_dialog_stays(self):
        self.write_settings(["LastUsed=Names"])
        bare = os.path.join(self.tmp, "bin")
        os.makedirs(bare)
        # A copy of the dialog without the listcraft beside it that owns the X clipboard itself,
        # and no clipboard program on PATH: nothing can take the text.
        lone = os.path.join(self.tmp, "lone")
        os.makedirs(lone)
        program = shutil.copy(PROGRAM, lone)
        d = self.open(env=dict(self.env, PATH=bare), program=program)
        key("Return")
        message = d.alert()
        self.assertTrue(message.startswith("The names were not copied: "), message)
        self.assertIn("xclip", message)
        self.assertIsNone(self.process.poll())
        key("Escape")
        self.ended()

    def window_geometry(self):
        """The window and its (x, y, width, height) on the screen, without the frame."""
        window = wait_for("the window", lambda: subprocess.run(
            ["xdotool", "search", "--name", "^Listcraft$"], capture_output=True,
            text=True).stdout.split())[0]
        out = subprocess.run(["xwininfo", "-id", window], capture_output=True, text=True,
                             check=True).stdout
        values = {}
        for line in out.splitlines():
            name, _, value = line.strip().partition(":")
            values[name] = value.strip()
        return window, tuple(int(values[k]) for k in (
            "Absolute upper-left X", "Absolute upper-left Y", "Width", "Height"))

    def test_window_size_is_kept_and_restored_within_the_screen(self):
        self.write_settings(["LastUsed=Names"])
        self.open()
        window, _ = self.window_geometry()
        subprocess.run(["xdotool", "windowsize", window, "760", "530"], check=True)
        wait_for("the new size", lambda: self.window_geometry()[1][2:] == (760, 530))
        key("Escape")
        self.ended()
        left, top, right, bottom = decode_rect(self.general("WindowPos"))
        self.assertEqual((right - left, bottom - top), (760, 530))
        self.open()
        self.assertEqual(self.window_geometry()[1][2:], (760, 530))
        key("Escape")
        self.ended()
        # A place off the screen (a monitor that is gone) and larger than it opens within it.
        for rect in [(3000, 2000, 3760, 2530), (-50, -40, 1500, 1200)]:
            with self.subTest(rect=rect):
                self.write_settings(["LastUsed=Names", "WindowPos=" + encode_rect(*rect)])
                self.open()
                x, y, width, height = self.window_geometry()[1]
                self.assertGreaterEqual(x, 0)
                self.assertGreaterEqual(y, 0)
                self.assertLessEqual(x + width, 1024)
                self.assertLessEqual(y + height, 768)
                key("Escape")
                self.ended()


def encode_rect(left, top, right, bottom):
    """WindowPos as the settings file holds it: the 16 bytes in hex and their sum."""
    data = b"".join(v.to_bytes(4, "little", signed=True) for v in (left, top, right, bottom))
    return data.hex().upper() + "%02X" % (sum(data) & 0xFF)


def decode_rect(value):
    data = bytes.fromhex(value[:32])
    return tuple(int.from_bytes(data[i:i + 4], "little", signed=True) for i in range(0, 16, 4))


if __name__ == "__main__":
    unittest.main(verbosity=2)
