// listcraft: the names of files on the clipboard, built by a pattern, from the command line.
#include <clocale>
#include <cwchar>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "cli/command.h"
#include "cli/host.h"
#include "platform/unicode.h"

namespace {

int Run(int argc, const char* const* argv) {
  // Sorted names follow the user's collation (LC_COLLATE, LC_ALL or LANG); only the collation is
  // taken from the environment, so numbers, messages and character classes stay the C locale's.
  std::setlocale(LC_COLLATE, "");
  // The streams buffer on their own: the names are read and the text written in large blocks.
  std::ios::sync_with_stdio(false);
  listcraft::UseBinaryStdin();
  const std::shared_ptr<void> console = listcraft::UseConsoleText();
  // The top of the program: the platform's services (every text in UTF-8), the user's settings
  // file, the console and the host's hooks.
  listcraft::CliContext context(listcraft::HostServices(nullptr));
  context.settings = listcraft::FindSettingsPath(context.services);
  context.in = &std::cin;
  context.out = &std::cout;
  context.err = &std::cerr;
  context.absolutePath = listcraft::HostAbsolutePath;
  context.beginBinaryOutput = listcraft::UseBinaryStdout;
  context.desktop = listcraft::HostDesktopHooks();
  context.notify = listcraft::HostNotifier();
  context.inputProblem = listcraft::HostInputProblem;
  return listcraft::RunListcraft(argc, argv, context);
}

}  // namespace

#ifdef _WIN32
// The arguments as the wide command line holds them, in UTF-8: the ANSI ones would have lost
// every character outside the code page.
int wmain(int argc, wchar_t** argv) {
  std::vector<std::string> texts;
  std::vector<const char*> args;
  for (int i = 0; i < argc; ++i) {
    const size_t units = std::wcslen(argv[i]);
    std::string text(3 * units, '\0');
    text.resize(listcraft::Utf16ToUtf8(reinterpret_cast<const char16_t*>(argv[i]), units, &text[0],
                                       text.size()));
    texts.push_back(text);
  }
  for (const std::string& text : texts) args.push_back(text.c_str());
  args.push_back(nullptr);
  return Run(argc, args.data());
}
#else
#include <cstring>

#include "platform/posix/x11_clipboard.h"

int main(int argc, char** argv) {
  // The process that owns the X clipboard for a copy of ours: started by the copy, never by hand.
  if (argc == 2 && std::strcmp(argv[1], listcraft::kServeXClipboardOption) == 0) {
    return listcraft::RunXClipboardOwner(nullptr);
  }
  return Run(argc, argv);
}
#endif
