#include "cli/usage.h"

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
      --settings FILE    use FILE as the settings file
      --setup            create the settings file for this user and the Send To entry
                         (Windows) or the file managers' right-click entries (Linux);
                         again: refresh them after the patterns changed
      --remove           remove what --setup made (the settings file stays)
  -h, --help             this help
      --version          the version

Without -p and -n the pattern is the DefaultPattern setting; when there is none,
every full path on a line: "%f\n" on Linux, "%f\r\n" on Windows. Before --setup has
made the user's settings file, the patterns are read from sample.ini beside the program.
"-" cannot be combined with PATHs. Every name is made absolute against the current
folder, with "." and ".." taken out as written, because the desktop hands over full
paths too: "%f" writes the full path.

Pattern codes, with examples for C:\Docs\My report.txt and /home/ann/My report.txt:
  %f  the full path               C:\Docs\My report.txt     /home/ann/My report.txt
  %p  the folder                  \Docs\                    /home/ann/
  %P  the folder with /           /Docs/                    /home/ann/
  %n  the name                    My report                 My report
  %e  the extension with its dot  .txt                      .txt
  %E  the extension               txt                       txt
  %d  the drive letter            C                         (nothing)
  %D  the drive or network root   C:                        (nothing)
  %u  the network root: \\server\share for \\server\share\dir\file.txt, else nothing
  %s  the size in bytes           1234                      1234
  %t  the last-write time, local  2026-12-22 05:20:54       2026-12-22 05:20:54
  %q  quoted where a shell needs  "C:\Docs\My report.txt"   '/home/ann/My report.txt'
  %w  the WSL path                /mnt/c/Docs/My report.txt /home/ann/My report.txt
  %m  the MSYS / Git Bash path    /c/Docs/My report.txt     /home/ann/My report.txt
  %U  the file: URI               file:///C:/Docs/My%20report.txt
                                  file:///home/ann/My%20report.txt
  %r  relative to the common folder of all names: C:\Docs\a.txt and C:\Docs\Sub\b.txt
                                  give a.txt and Sub\b.txt
  %i  the position, from 1        %N  the number of names
  %|  what follows is written only between two names: "%f%|\n" has no last line break
  %%  a %                         %?  double the backslashes (on/off; never in %P %d %U)
  \n LF   \r CR   \t TAB   \\ a backslash   (any other \x writes x)
  At the start: %s (ascending) or %S (descending) sorts the names, then optionally d
  (folders first) or D (folders first, last when descending), then n name, e extension,
  t time or s size (name when none): "%sdn%f\r\n", "%sd%i. %n%e%|\n".

Exit status: 0 the text was produced; 1 the copy (or the set-up) failed: a name that
cannot be found, the clipboard; 2 the command line was wrong.

Settings file: )"
      << settingsPath << "\n";
}

void WriteVersion(std::ostream& out) { out << "listcraft " LISTCRAFT_VERSION "\n"; }

}  // namespace listcraft
