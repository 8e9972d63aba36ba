#include "cli/usage.h"

#include "pattern_tables_help.inc"  // kPatternTablesHelp, made from the tables' source

#ifndef LISTCRAFT_VERSION
#define LISTCRAFT_VERSION "0"
#endif

namespace listcraft {

void WriteHelp(std::ostream& out, const char* settingsPath) {
  out << R"(Usage: listcraft [-p PATTERN | -n NAME] [-o] [--settings FILE] [--] PATH...
       listcraft [-p PATTERN | -n NAME] [-o] [-0] [--settings FILE] -
       listcraft -l | --list [--settings FILE]
       listcraft --setup | --remove [--settings FILE]
       listcraft -h | --help | --version

Puts the names of the files and folders PATH... on the clipboard as one text: the pattern
is written out for every name, in the order given, with nothing in between.

  -p, --pattern PATTERN  the pattern, written as in the settings file ("%n%e\n")
  -n, --name NAME        the named pattern NAME of the settings file (any letter case)
  -o, --stdout           write the text to standard output, byte for byte, instead
  -                      read the names from standard input, one a line
  -0                     ... NUL-separated instead (as find -print0 writes them)
  -l, --list             the named patterns, one a line: name, TAB, pattern
      --notify           tell the outcome of the copy in a desktop notification too
                         (the right-click entries pass it; never with -o)
      --settings FILE    use FILE as the settings file
      --setup            create the settings file for this user and the Send To entry
                         (Windows) or the file managers' right-click entries (Linux);
                         again: refresh them after the patterns changed
      --remove           remove what --setup made (the settings file stays)
  -h, --help             this help
      --version          the version
  --                     every argument after it is a PATH, even one beginning with -

Without -p and -n the pattern is the DefaultPattern setting; when there is none,
every full path on a line: "%f\n" on Linux, "%f\r\n" on Windows. Before --setup has
made the user's settings file, the patterns are read from the program's sample.ini.
"-" cannot be combined with PATHs. Every name is made absolute against the current
folder, with "." and ".." taken out as written, because the desktop hands over full
paths too: "%f" writes the full path.

)" << kPatternTablesHelp
      << R"(
Exit status: 0 the text was produced; 1 the copy (or the set-up) failed: a name that
cannot be found, the clipboard; 2 the command line was wrong.

Settings file: )"
      << settingsPath << "\n";
}

void WriteVersion(std::ostream& out) { out << "listcraft " LISTCRAFT_VERSION "\n"; }

}  // namespace listcraft
