// listcraft: the names of files on the clipboard, built by a pattern, from the command line.
#include <clocale>

#include "cli/command.h"
#include "cli/host.h"

int main(int argc, char** argv) {
  // Sorted names follow the user's collation (LC_COLLATE, LC_ALL or LANG); only the collation is
  // taken from the environment, so numbers, messages and character classes stay the C locale's.
  std::setlocale(LC_COLLATE, "");
  listcraft::UseBinaryStdin();
  listcraft::CliContext context = listcraft::HostCliContext();
  return listcraft::RunListcraft(argc, argv, context);
}
