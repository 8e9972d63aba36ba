// The platform's services one by one. Only HostServices() (host_services.cpp) and the platform's
// own implementation files use these; everything else is handed a Services bundle. Every text
// they take and give is UTF-8, the engine's text on every platform; on Windows each converts at
// its own edge to the wide calls, so names, paths and patterns in any language stay whole.
#pragma once

#include "platform/clipboard.h"
#include "platform/file_system.h"
#include "platform/module_folders.h"
#include "platform/path_style.h"
#include "platform/profile.h"
#include "platform/text_rules.h"

namespace listcraft {

/// The real file system of the platform this is built for (Windows: the wide calls).
FileSystem& HostFileSystem();

/// The user's rules for text in UTF-8. A character is stepped over whole. Windows: the compare
/// is lstrcmpW of the wide forms (which orders every pair of ANSI texts as lstrcmpA orders them),
/// letters are IsCharAlphaA's ASCII ones. POSIX: the compare follows LC_COLLATE as the program
/// set it (setlocale at start), with the bytes as unsigned breaking its ties so that only equal
/// texts compare equal; letters are ASCII; the ANSI code page is ASCII (any other byte becomes
/// U+FFFD). Times are local to the user's time zone (POSIX: TZ).
TextRules& HostTextRules();

/// The platform's clipboard. Windows: CF_UNICODETEXT with the exact text, CF_TEXT with its ANSI
/// form (as the ANSI calls convert) and CF_LOCALE, in one open, empty, set and close. POSIX:
/// wl-copy, xclip or xsel.
Clipboard& HostClipboard();

/// The platform's profile calls (Windows, the wide ones) or the INI layer (POSIX).
Profile& HostProfile();

/// The platform's folders and module (Windows: the wide calls).
ModuleFolders& HostModuleFolders();

/// The style of the platform this is built for.
constexpr PathStyle HostPathStyle() {
#ifdef _WIN32
  return PathStyle::kWindows;
#else
  return PathStyle::kPosix;
#endif
}

}  // namespace listcraft
