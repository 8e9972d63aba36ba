#!/usr/bin/env python3
"""The tables of the pattern language (doc/pattern-language.tsv), written into the four texts
that show them, so that these never differ:

  tables.py check           README.md and the help page hold the tables the source gives
                            (exit 1 with a diff when not)
  tables.py write           writes the tables into README.md and the help page
  tables.py help OUT        OUT: the C++ text of the tables for listcraft --help
  tables.py man IN OUT VER  OUT: the man page IN with its tables (and VER, the version)

README.md and the help page carry each table between the lines "<!-- NAME table: ... -->" and
"<!-- end of NAME table -->"; the man page template between ".\\" NAME table" and
".\\" end of NAME table".
"""
import difflib
import html
import pathlib
import re
import sys

ROOT = pathlib.Path(__file__).resolve().parent.parent
SOURCE = ROOT / "doc" / "pattern-language.tsv"
README = ROOT / "README.md"
HELP_PAGE = ROOT / "src" / "dialog" / "help" / "listcraft.html"
FILES = ("C:\\Docs\\My report.txt", "\\\\server\\share\\dir\\file.txt", "/home/ann/My report.txt")
TABLES = ("codes", "escapes", "sorting")
HEADINGS = {
    "codes": ["code", "writes", *FILES],
    "escapes": ["escape", "writes"],
    "sorting": ["part", "meaning"],
}


def read_source():
    tables = {name: [] for name in TABLES}
    current = None
    for number, line in enumerate(SOURCE.read_text(encoding="utf-8").splitlines(), 1):
        if not line or line.startswith("#"):
            continue
        section = re.fullmatch(r"\[(\w+)\]", line)
        if section:
            current = section.group(1)
            if current not in tables:
                sys.exit(f"{SOURCE}:{number}: unknown section [{current}]")
            continue
        if current is None:
            sys.exit(f"{SOURCE}:{number}: a row before the first section")
        cells = line.split("\t")
        width = len(HEADINGS[current])
        if len(cells) > width:
            sys.exit(f"{SOURCE}:{number}: {len(cells)} fields, at most {width}")
        cells += [""] * (width - len(cells))
        # The first cell of a row is code as a whole unless it marks its code itself.
        if "`" not in cells[0]:
            cells[0] = f"`{cells[0]}`"
        # A code's examples are code, but for the words "(nothing)".
        if current == "codes":
            cells[2:] = [c if c in ("", "(nothing)") else f"`{c}`" for c in cells[2:]]
        tables[current].append(cells)
    return tables


def spans(text):
    """The text as (is_code, piece) pairs, split at the backticks."""
    pieces = text.split("`")
    if len(pieces) % 2 == 0:
        sys.exit(f"{SOURCE}: an unclosed backtick in: {text}")
    return [(i % 2 == 1, piece) for i, piece in enumerate(pieces) if piece]


def plain(text):
    return "".join(piece for _, piece in spans(text))


# --- Markdown (README.md) ---------------------------------------------------------------


def markdown_cell(text):
    out = []
    for code, piece in spans(text):
        piece = piece.replace("|", "\\|")
        out.append(f"`{piece}`" if code else piece)
    return "".join(out)


def markdown(rows, name):
    heading = [markdown_cell(f"`{h}`" if name == "codes" and i >= 2 else h)
               for i, h in enumerate(HEADINGS[name])]
    lines = ["| " + " | ".join(heading) + " |", "|" + "---|" * len(heading)]
    for row in rows:
        line = "| " + " | ".join(markdown_cell(c) for c in row) + " |"
        lines.append(re.sub(r"\|  (?=\|)", "| ", line))  # an empty cell as "| |"
    return lines


# --- HTML (the help page) ---------------------------------------------------------------


def html_cell(text):
    out = []
    for code, piece in spans(text):
        piece = html.escape(piece, quote=False)
        out.append(f"<code>{piece}</code>" if code else piece)
    return "".join(out)


def html_table(rows, name):
    heading = [html_cell(f"`{h}`" if name == "codes" and i >= 2 else h.capitalize())
               for i, h in enumerate(HEADINGS[name])]
    lines = ["<table>", "<tr>" + "".join(f"<th>{h}</th>" for h in heading) + "</tr>"]
    for row in rows:
        lines.append("<tr>" + "".join(f"<td>{html_cell(c)}</td>" for c in row) + "</tr>")
    lines.append("</table>")
    return lines


# --- Plain text (listcraft --help) ------------------------------------------------------


def help_text(tables):
    lines = ["Pattern codes, with what they write for the files",
             f"        {FILES[0]} | {FILES[1]} | {FILES[2]}:"]
    for row in tables["codes"]:
        lines.append(f"  {plain(row[0]):<4}{plain(row[1])}")
        examples = [plain(c) for c in row[2:]]
        if any(examples):
            lines.append("        " + " | ".join(examples))
    for name, title in (("escapes", "Escapes:"),
                        ("sorting", "Sorting, when the pattern begins with %s or %S:")):
        lines.append(title)
        width = max(len(plain(row[0])) for row in tables[name]) + 2
        for row in tables[name]:
            lines.append(f"  {plain(row[0]):<{width}}{plain(row[1])}")
    return "\n".join(lines) + "\n"


def cxx_text(text):
    # A raw string literal whose delimiter never occurs in the text.
    if ")tables\"" in text:
        sys.exit("the tables hold the raw string's delimiter")
    return ("// Made by doc/tables.py from doc/pattern-language.tsv: do not edit.\n"
            f"constexpr char kPatternTablesHelp[] = R\"tables({text})tables\";\n")


# --- roff (the man page) ----------------------------------------------------------------


def roff_escape(text):
    text = text.replace("\\", "\\e").replace("-", "\\-")
    text = text.replace("'", "\\(aq").replace('"', "\\(dq").replace("`", "\\(ga")
    return text


def roff(text):
    out = []
    for code, piece in spans(text):
        piece = roff_escape(piece)
        out.append(f"\\fB{piece}\\fR" if code else piece)
    line = "".join(out)
    # A line that starts with a dot or an apostrophe would be read as a request.
    return "\\&" + line if line[:1] in (".", "'") else line


def man_table(rows, name):
    lines = []
    for row in rows:
        lines += [".TP", roff(row[0]), roff(row[1][:1].upper() + row[1][1:]) + "."]
        if name == "codes" and any(row[2:]):
            lines += [".br", " | ".join(roff(c) if c else "(blank)" for c in row[2:])]
    return lines


# --- Regions of the checked-in texts ----------------------------------------------------


def fill(text, begin, end, tables, render, path):
    for name in TABLES:
        pattern = re.compile(
            rf"(^{re.escape(begin(name))}[^\n]*\n)(.*?)(^{re.escape(end(name))}$)",
            re.M | re.S)
        match = pattern.search(text)
        if not match:
            sys.exit(f"{path}: no {name} table between {begin(name)!r} and {end(name)!r}")
        body = "\n".join(render(tables[name], name)) + "\n"
        text = text[:match.start(2)] + body + text[match.end(2):]
    return text


def checked_in(tables):
    return {
        README: fill(README.read_text(encoding="utf-8"), lambda n: f"<!-- {n} table:",
                     lambda n: f"<!-- end of {n} table -->", tables, markdown, README),
        HELP_PAGE: fill(HELP_PAGE.read_text(encoding="utf-8"), lambda n: f"<!-- {n} table:",
                        lambda n: f"<!-- end of {n} table -->", tables, html_table, HELP_PAGE),
    }


def main(argv):
    tables = read_source()
    command = argv[1] if len(argv) > 1 else ""
    if command in ("check", "write") and len(argv) == 2:
        stale = 0
        for path, wanted in checked_in(tables).items():
            have = path.read_text(encoding="utf-8")
            if have == wanted:
                continue
            if command == "write":
                path.write_text(wanted, encoding="utf-8")
                print(f"tables: wrote {path.relative_to(ROOT)}")
                continue
            stale += 1
            sys.stdout.writelines(difflib.unified_diff(
                have.splitlines(True), wanted.splitlines(True), str(path), "from the source"))
        if stale:
            print(f"tables: {stale} file(s) differ from {SOURCE.relative_to(ROOT)}: "
                  "run doc/tables.py write")
        return 1 if stale else 0
    if command == "help" and len(argv) == 3:
        pathlib.Path(argv[2]).write_text(cxx_text(help_text(tables)), encoding="utf-8")
        return 0
    if command == "man" and len(argv) == 5:
        template = pathlib.Path(argv[2])
        text = fill(template.read_text(encoding="utf-8"), lambda n: f'.\\" {n} table',
                    lambda n: f'.\\" end of {n} table', tables, man_table, template)
        pathlib.Path(argv[3]).write_text(text.replace("@VERSION@", argv[4]), encoding="utf-8")
        return 0
    print(__doc__, file=sys.stderr)
    return 2


if __name__ == "__main__":
    sys.exit(main(sys.argv))
