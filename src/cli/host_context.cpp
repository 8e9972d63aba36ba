#include <iostream>

#include "cli/command.h"
#include "cli/host.h"

namespace listcraft {

CliContext HostCliContext() {
  CliContext context{};
  context.in = &std::cin;
  context.out = &std::cout;
  context.err = &std::cerr;
  context.platform = HostPlatform();
  context.clipboard = &HostClipboard();
  context.clipboardError = HostClipboardError;
  context.absolutePath = HostAbsolutePath;
  context.beginBinaryOutput = UseBinaryStdout;
  context.setup = HostSetupContext();
  return context;
}

}  // namespace listcraft
