// Where the dialog's help lives and how the Help command opens it.
//
// The help file lies beside the module under the module's name with ".hlp"; the help path names
// it followed by ">Format", the window to show it in. Current Windows shows .hlp files only with
// an add-on, so the same help ships as a page under the module's name with ".html", which Help
// opens with the shell when the .hlp file is not there.
#pragma once

#include <windows.h>

#include <cstddef>

namespace listcraft {

/// The help context that Help asks for, the Help command's own id.
constexpr DWORD kHelpContext = 40004;

/// Room for a help path or a help file's path in UTF-8: a module path of up to 259 characters
/// (at most three bytes each) with ".hlp>Format" in place of its extension.
constexpr size_t kHelpPathBuffer = 3 * MAX_PATH + 16;

/// The help path for a module at the UTF-8 `modulePath`: everything before its last '.' (the
/// whole path when it has none), then ".hlp>Format". False, with `out` empty, when it does not
/// fit in `size` bytes.
bool HelpPathForModule(const char* modulePath, char* out, size_t size);

/// The help path for `module` (GetModuleFileNameW), in UTF-8, so that a module in a folder of
/// any language finds its help. False, with `out` empty, when the module's path cannot be had
/// or was cut at 260 characters.
bool BuildHelpPath(HMODULE module, char* out, size_t size);

/// Splits a help path into the help file and the page beside it: "X.hlp>Format" gives
/// "X.hlp" and "X.html". False when `helpPath` is not of that form.
bool HelpFilesFromPath(const char* helpPath, char* hlpFile, char* htmlPage, size_t size);

/// What the Help command needs of the platform, with paths in UTF-8: the dialog's creator hands
/// it in (the host's, or a stand-in in tests).
class HelpActions {
 public:
  virtual ~HelpActions() = default;
  virtual bool FileExists(const char* path) = 0;
  virtual bool CallHelpEngine(HWND owner, const char* helpPath, UINT command, ULONG_PTR data) = 0;
  /// The shell's "open" of `path`; false when the shell's result is 32 or less.
  virtual bool ShellOpen(HWND owner, const char* path) = 0;
  virtual void Beep() = 0;
};
/// The platform's: file attributes, WinHelpW, ShellExecuteW (the paths made wide), MessageBeep.
HelpActions& HostHelpActions();

/// The Help command: the .hlp file at context 40004 when it exists, else the HTML page with the
/// shell, else a beep. An empty or malformed help path goes to the help engine as it is.
void ShowHelp(HWND owner, const char* helpPath, HelpActions& actions);

/// Closes a help window that Help opened (HELP_QUIT).
void QuitHelp(HWND owner, HelpActions& actions);

}  // namespace listcraft
