#!/usr/bin/env python3
"""Runs one Listcraft entry the way its file manager runs it, on the given local paths.

Usage: file_manager_run.py MANAGER FILE INDEX PATH...
  MANAGER  nautilus, caja (FILE is the script), nemo (a .nemo_action), dolphin (the service
           menu; INDEX picks its action), pcmanfm-qt (an action file), thunar (uca.xml; INDEX
           picks the action listcraft-INDEX)
  --keys   instead of running: checks the keys each file manager needs (nemo, pcmanfm-qt)

Each file manager's own reading is followed: Nautilus and Caja run the script in the folder
of the selection with the selected paths in their variable and the names as arguments; Nemo,
PCManFM-Qt and Thunar put each path in shell quotes for %F and split the command as a shell
does; Dolphin follows the desktop entry rules (double quotes, backslash escapes, %F as one
argument per path).
"""
import configparser
import os
import shlex
import subprocess
import sys
import xml.etree.ElementTree as ElementTree


def key_file(path):
    """A desktop-style key file, with GKeyFile's escapes undone in every value."""
    parser = configparser.RawConfigParser(delimiters=("=",), comment_prefixes=("#",),
                                          interpolation=None, strict=True)
    parser.optionxform = str
    with open(path, encoding="utf-8") as f:
        parser.read_file(f)
    groups = {}
    for section in parser.sections():
        groups[section] = {k: unescape(v) for k, v in parser.items(section)}
    return groups


def unescape(value):
    out, i = [], 0
    while i < len(value):
        c = value[i]
        if c == "\\" and i + 1 < len(value):
            out.append({"s": " ", "n": "\n", "t": "\t", "r": "\r", "\\": "\\"}.get(
                value[i + 1], "\\" + value[i + 1]))
            i += 2
        else:
            out.append(c)
            i += 1
    return "".join(out)


def shell_command(command, paths):
    """%F as shell-quoted paths, %% as %, then split as a shell does (g_shell_parse_argv)."""
    text, i = [], 0
    while i < len(command):
        if command.startswith("%F", i):
            text.append(" ".join(shlex.quote(p) for p in paths))
            i += 2
        elif command.startswith("%%", i):
            text.append("%")
            i += 2
        else:
            text.append(command[i])
            i += 1
    return shlex.split("".join(text))


def desktop_exec(command, paths):
    """The desktop entry rules: quoted arguments with \\-escapes; %F one argument per path."""
    argv, word, quoted, in_word, i = [], [], False, False, 0
    while i < len(command):
        c = command[i]
        if quoted:
            if c == "\\" and i + 1 < len(command) and command[i + 1] in '"`$\\':
                word.append(command[i + 1])
                i += 1
            elif c == '"':
                quoted = False
            else:
                word.append(c)
        elif c == '"':
            quoted, in_word = True, True
        elif c == " ":
            if in_word:
                argv.append("".join(word))
            word, in_word = [], False
        elif c == "%" and i + 1 < len(command):
            code = command[i + 1]
            i += 1
            if code == "%":
                word.append("%")
                in_word = True
            elif code == "F":
                argv.extend(paths)
        else:
            word.append(c)
            in_word = True
        i += 1
    if quoted:
        sys.exit("unterminated quote in Exec: " + command)
    if in_word:
        argv.append("".join(word))
    return argv


def check_keys(manager, path):
    groups = key_file(path)
    if manager == "nemo":
        action = groups["Nemo Action"]
        for key in ("Active", "Name", "Exec", "Selection", "Extensions"):
            assert key in action, key + " missing"
        assert action["Active"] == "true"
        assert "%F" in action["Exec"]
        assert action["Selection"].lower() in ("notnone", "any", "m")
        assert action["Extensions"].endswith(";")
    elif manager == "pcmanfm-qt":
        entry = groups["Desktop Entry"]
        if entry["Type"] == "Menu":
            assert entry["Name"] and entry["ItemsList"].endswith(";")
            folder = os.path.dirname(path)
            for item in entry["ItemsList"].rstrip(";").split(";"):
                assert os.path.isfile(os.path.join(folder, item + ".desktop")), item
            return
        assert entry["Type"] == "Action" and entry["Name"]
        profiles = entry["Profiles"].rstrip(";").split(";")
        for profile in profiles:
            group = groups["X-Action-Profile " + profile]
            assert "%F" in group["Exec"], "no %F"
            assert group["MimeTypes"].endswith(";")
    else:
        sys.exit("no key check for " + manager)


def main():
    if sys.argv[1] == "--keys":
        for path in sys.argv[3:]:
            try:
                check_keys(sys.argv[2], path)
            except (AssertionError, KeyError) as e:
                sys.exit("%s: %r" % (path, e))
        return
    manager, file, index, paths = sys.argv[1], sys.argv[2], int(sys.argv[3]), sys.argv[4:]
    cwd, env = None, dict(os.environ)
    if manager in ("nautilus", "caja"):
        cwd = os.path.dirname(paths[0])
        env[manager.upper() + "_SCRIPT_SELECTED_FILE_PATHS"] = "".join(p + "\n" for p in paths)
        argv = [file] + [os.path.basename(p) for p in paths]
    elif manager == "nemo":
        argv = shell_command(key_file(file)["Nemo Action"]["Exec"], paths)
    elif manager == "pcmanfm-qt":
        groups = key_file(file)
        profile = groups["Desktop Entry"]["Profiles"].rstrip(";").split(";")[0]
        argv = shell_command(groups["X-Action-Profile " + profile]["Exec"], paths)
    elif manager == "dolphin":
        argv = desktop_exec(key_file(file)["Desktop Action copy%02d" % index]["Exec"], paths)
    elif manager == "thunar":
        for action in ElementTree.parse(file).getroot().findall("action"):
            if action.findtext("unique-id", "").strip() == "listcraft-%02d" % index:
                argv = shell_command(action.findtext("command"), paths)
                break
        else:
            sys.exit("no action listcraft-%02d in %s" % (index, file))
    else:
        sys.exit("unknown file manager " + manager)
    sys.exit(subprocess.run(argv, cwd=cwd, env=env, stdin=subprocess.DEVNULL).returncode)


if __name__ == "__main__":
    main()
