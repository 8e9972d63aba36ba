"""Drives listcraft-dialog through the accessibility bus (pyatspi) and the keyboard (xdotool),
for the dialog's tests and the end-to-end test of a file manager's menu."""
import os
import subprocess
import time

import pyatspi

APP = "listcraft-dialog"


def wait_for(what, probe, timeout=15.0):
    """The first true answer of probe(), polled until `timeout` seconds have passed."""
    end = time.time() + timeout
    while True:
        try:
            value = probe()
        except Exception:  # an object that went away while it was read
            value = None
        if value:
            return value
        if time.time() > end:
            raise AssertionError("timed out waiting for " + what)
        time.sleep(0.05)


def find(root, role, name=None):
    """The first descendant of `root` with the role (and the name, when given)."""
    stack = [root]
    while stack:
        node = stack.pop(0)
        if node is None:
            continue
        if node.getRoleName() == role and (name is None or node.name == name):
            return node
        stack.extend(node.getChildAtIndex(i) for i in range(node.childCount))
    return None


def key(*keys):
    subprocess.run(["xdotool", "key", "--delay", "60", *keys], check=True)


def type_text(text):
    subprocess.run(["xdotool", "type", "--delay", "40", text], check=True)


class Dialog:
    """A running listcraft-dialog and its widgets as the accessibility bus shows them."""

    def __init__(self, app):
        self.app = app
        self.frame = wait_for("the dialog window",
                              lambda: find(app, "frame", "Listcraft"))
        self.table = wait_for("the pattern list",
                              lambda: find(self.frame, "table", "Patterns"))
        self.preview_label = find(self.frame, "label", "Preview")
        # The window is shown and has the focus once the list can be read.
        wait_for("the focus", lambda: self.frame.getState().contains(pyatspi.STATE_ACTIVE))

    @classmethod
    def attach(cls, timeout=20.0):
        def probe():
            desktop = pyatspi.Registry.getDesktop(0)
            for i in range(desktop.childCount):
                app = desktop.getChildAtIndex(i)
                if app is not None and app.name == APP and find(app, "frame", "Listcraft"):
                    return app
            return None
        return cls(wait_for("the dialog on the accessibility bus", probe, timeout))

    def rows(self):
        """(marker, name, format) of every row, top to bottom."""
        table = self.table.queryTable()
        return [tuple(table.getAccessibleAt(r, c).name for c in range(table.nColumns))
                for r in range(table.nRows)]

    def names(self):
        return [row[1] for row in self.rows()]

    def selected(self):
        table = self.table.queryTable()
        return [self.names()[r] for r in range(table.nRows) if table.isRowSelected(r)]

    def preview(self):
        text = self.preview_label.queryText()
        return text.getText(0, text.characterCount)

    def button(self, name):
        button = find(self.frame, "push button", name)
        assert button is not None, "no button " + name
        return button

    def press(self, name):
        self.button(name).queryAction().doAction(0)

    def select(self, name):
        """Moves the focus to the row named `name` from the keyboard, which selects it alone."""
        row = self.names().index(name)
        key("Home", *["Down"] * row)
        wait_for("the selection of " + name, lambda: self.selected() == [name])

    def alert(self, timeout=10.0):
        """The text of the message box the dialog shows; closes it with its OK button."""
        return close_alert(self.app, timeout)


def close_alert(app, timeout=10.0):
    """The text of the message box that `app` shows; closes it with its OK button."""
    box = wait_for("a message box", lambda: find(app, "alert"), timeout)
    labels = []
    stack = [box]
    while stack:
        node = stack.pop(0)
        if node.getRoleName() == "label" and node.name:
            labels.append(node.name)
        stack.extend(node.getChildAtIndex(i) for i in range(node.childCount))
    find(box, "push button", "OK").queryAction().doAction(0)
    wait_for("the message box to close", lambda: find(app, "alert") is None)
    return "\n".join(labels)


def application(timeout=20.0):
    """The running listcraft-dialog on the accessibility bus."""
    def probe():
        desktop = pyatspi.Registry.getDesktop(0)
        for i in range(desktop.childCount):
            app = desktop.getChildAtIndex(i)
            if app is not None and app.name == APP:
                return app
        return None
    return wait_for("listcraft-dialog on the accessibility bus", probe, timeout)


def start(program, args, env=None):
    """Starts the dialog; returns the process and its Dialog once it is shown."""
    process = subprocess.Popen([program, *args], env=env or os.environ.copy(),
                               stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
    try:
        return process, Dialog.attach()
    except Exception:
        process.kill()
        out, err = process.communicate()
        raise AssertionError("the dialog did not show: " + err[-2000:])


def clipboard():
    return subprocess.run(["xclip", "-o", "-selection", "clipboard"], capture_output=True,
                          text=True).stdout
