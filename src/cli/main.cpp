// listcraft: the names of files on the clipboard, built by a pattern, from the command line.
#include "cli/command.h"
#include "cli/host.h"

int main(int argc, char** argv) {
  listcraft::UseBinaryStdin();
  listcraft::CliContext context = listcraft::HostCliContext();
  return listcraft::RunListcraft(argc, argv, context);
}
