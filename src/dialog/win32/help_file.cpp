#include "dialog/win32/help_file.h"

#include <shellapi.h>

#include <cstring>

#include "platform/text.h"
#include "platform/win32/wide_text.h"

namespace listcraft {
namespace {

const char kHelpExtension[] = ".hlp";
const char kHelpWindow[] = ">Format";
const char kPageExtension[] = ".html";

class HostActions : public HelpActions {
 public:
  bool FileExists(const char* path) override {
    WideText wide(path);
    const DWORD attributes = GetFileAttributesW(wide.get());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
  }
  bool CallHelpEngine(HWND owner, const char* helpPath, UINT command, ULONG_PTR data) override {
    WideText wide(helpPath);
    return ::WinHelpW(owner, helpPath ? wide.get() : nullptr, command, data) != FALSE;
  }
  bool ShellOpen(HWND owner, const char* path) override {
    WideText wide(path);
    HINSTANCE result = ShellExecuteW(owner, L"open", wide.get(), nullptr, nullptr, SW_SHOWNORMAL);
    return reinterpret_cast<INT_PTR>(result) > 32;
  }
  void Beep() override { MessageBeep(MB_OK); }
};

}  // namespace

bool HelpPathForModule(const char* modulePath, char* out, size_t size) {
  if (size == 0) return false;
  out[0] = '\0';
  // No byte of a character outside ASCII is a '.' in UTF-8.
  const char* dot = strrchr(modulePath, '.');
  const size_t base = dot != nullptr ? static_cast<size_t>(dot - modulePath) : strlen(modulePath);
  const size_t total = base + sizeof kHelpExtension - 1 + sizeof kHelpWindow - 1;
  if (total >= size) return false;
  memcpy(out, modulePath, base);
  memcpy(out + base, kHelpExtension, sizeof kHelpExtension - 1);
  memcpy(out + base + sizeof kHelpExtension - 1, kHelpWindow, sizeof kHelpWindow);
  return true;
}

bool BuildHelpPath(HMODULE module, char* out, size_t size) {
  if (size == 0) return false;
  out[0] = '\0';
  wchar_t wide[MAX_PATH];
  const DWORD length = GetModuleFileNameW(module, wide, MAX_PATH);
  if (length == 0 || length >= MAX_PATH) return false;
  char modulePath[kHelpPathBuffer];
  WideToUtf8(wide, length, modulePath, sizeof modulePath);
  return HelpPathForModule(modulePath, out, size);
}

bool HelpFilesFromPath(const char* helpPath, char* hlpFile, char* htmlPage, size_t size) {
  const char* window = strstr(helpPath, kHelpWindow);
  const size_t hlpLength = window != nullptr ? static_cast<size_t>(window - helpPath) : 0;
  const size_t extension = sizeof kHelpExtension - 1;
  if (hlpLength <= extension || memcmp(window - extension, kHelpExtension, extension) != 0) {
    return false;
  }
  const size_t base = hlpLength - extension;
  if (hlpLength >= size || base + sizeof kPageExtension > size) return false;
  CopyBounded(hlpFile, size, std::string_view(helpPath, hlpLength));
  memcpy(htmlPage, helpPath, base);
  memcpy(htmlPage + base, kPageExtension, sizeof kPageExtension);
  return true;
}

HelpActions& HostHelpActions() {
  static HostActions actions;
  return actions;
}

void ShowHelp(HWND owner, const char* helpPath, HelpActions& actions) {
  char hlpFile[kHelpPathBuffer];
  char htmlPage[kHelpPathBuffer];
  if (!HelpFilesFromPath(helpPath, hlpFile, htmlPage, sizeof hlpFile) ||
      actions.FileExists(hlpFile)) {
    actions.CallHelpEngine(owner, helpPath, HELP_CONTEXT, kHelpContext);
    return;
  }
  if (!actions.FileExists(htmlPage) || !actions.ShellOpen(owner, htmlPage)) actions.Beep();
}

void QuitHelp(HWND owner, HelpActions& actions) {
  actions.CallHelpEngine(owner, nullptr, HELP_QUIT, 0);
}

}  // namespace listcraft
