#include <windows.h>

#include <fcntl.h>
#include <io.h>

#include <cstdio>

#include "cli/host.h"
#include "cli/names.h"

namespace listcraft {

DesktopHooks HostDesktopHooks() { return DesktopHooks(); }

std::function<void(const std::string&)> HostNotifier() { return nullptr; }

bool HostAbsolutePath(const std::string& path, std::string* out) {
  // Room for any path, so that the caller can tell a path too long for the engine by its length.
  std::string full(32768, '\0');
  DWORD length = GetFullPathNameA(path.c_str(), static_cast<DWORD>(full.size()), &full[0], nullptr);
  if (length == 0 || length >= full.size()) {
    // The ANSI call may refuse a name longer than a path buffer (Wine does); such a name stays
    // as it is, and the caller refuses it for its length.
    if (path.size() < MAX_PATH) return false;
    *out = path;
    return true;
  }
  full.resize(length);
  *out = StripTrailingWindowsSeparators(full);
  return true;
}

// Text mode would turn the pattern's CR LF into CR CR LF and stop reading at a Control-Z.
void UseBinaryStdin() { _setmode(_fileno(stdin), _O_BINARY); }
void UseBinaryStdout() {
  std::fflush(stdout);
  _setmode(_fileno(stdout), _O_BINARY);
}

std::string HostInputProblem() { return ""; }  // no folder can be a console's input

std::string HostClipboardError() {
  return "the clipboard could not be opened or refused the text (another program may hold it "
         "open)";
}

}  // namespace listcraft
