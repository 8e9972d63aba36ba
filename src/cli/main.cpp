// listcraft: the names of files on the clipboard, built by a pattern, from the command line.
#include <clocale>
#include <iostream>

#include "cli/command.h"
#include "cli/host.h"

#include <iostream>

int main(int argc, char** argv) {
  // Sorted names follow the user's collation (LC_COLLATE, LC_ALL or LANG); only the collation is
  // taken from the environment, so numbers, messages and character classes stay the C locale's.
  std::setlocale(LC_COLLATE, "");
  // The streams buffer on their own: the names are read and the text written in large blocks.
  std::ios::sync_with_stdio(false);
  listcraft::UseBinaryStdin();
  // The top of the program: the platform's services, the console and the host's hooks.
  listcraft::CliContext context(listcraft::HostServices(nullptr));
  context.in = &std::cin;
  context.out = &std::cout;
  context.err = &std::cerr;
  context.clipboardError = listcraft::HostClipboardError;
  context.absolutePath = listcraft::HostAbsolutePath;
  context.beginBinaryOutput = listcraft::UseBinaryStdout;
  context.desktop = listcraft::HostDesktopHooks();
  context.notify = listcraft::HostNotifier();
  context.inputProblem = listcraft::HostInputProblem;
  return listcraft::RunListcraft(argc, argv, context);
}
