// The platform's services one by one. Only HostServices() (host_services.cpp) and the platform's
// own implementation files use these; everything else is handed a Services bundle.
#pragma once

#include "platform/clipboard.h"
#include "platform/file_system.h"
#include "platform/module_folders.h"
#include "platform/path_style.h"
#include "platform/profile.h"
#include "platform/text_rules.h"

namespace listcraft {

/// The real file system of the platform this is built for.
FileSystem& HostFileSystem();

/// The user's settings on Windows. On POSIX the compare follows LC_COLLATE as the program set it
/// (setlocale at start), with the bytes as unsigned breaking its ties so that only equal texts
/// compare equal; letters are ASCII; every byte is one step; characters outside ASCII become '?'
/// in the ANSI form; a name's bytes are taken to be UTF-8 already, as the file system hands them
/// over; times are local to the TZ time zone.
TextRules& HostTextRules();

/// The platform's clipboard (Windows: CF_TEXT; POSIX: wl-copy, xclip or xsel).
Clipboard& HostClipboard();

/// The platform's profile calls (Windows) or the INI layer (POSIX).
Profile& HostProfile();

/// The platform's folders and module.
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
