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

/// The real file system of the platform this is built for, for paths in the text of the
/// platform's profile calls (Windows: the ANSI code page, through the ANSI calls).
FileSystem& HostFileSystem();

/// The same file system for paths in UTF-8, the engine's text (Windows: the wide calls, so a
/// name in any language is found). On POSIX the same object as HostFileSystem().
FileSystem& HostUtf8FileSystem();

/// The user's settings on Windows. On POSIX the compare follows LC_COLLATE as the program set it
/// (setlocale at start), with the bytes as unsigned breaking its ties so that only equal texts
/// compare equal; letters are ASCII; every byte is one step; the ANSI code page is ASCII (any
/// other byte becomes U+FFFD); times are local to the TZ time zone.
TextRules& HostTextRules();

/// The host's rules for text in UTF-8, the engine's text. A character is stepped over whole and
/// the compare is the locale's over the characters (Windows: lstrcmpW of the wide forms, which
/// orders every pair of ANSI texts as lstrcmpA orders them). On POSIX the same as HostTextRules().
TextRules& HostUtf8TextRules();

/// The platform's clipboard for text in the profile's text (Windows: CF_TEXT in the ANSI code
/// page; POSIX: wl-copy, xclip or xsel).
Clipboard& HostClipboard();

/// The platform's clipboard for text in UTF-8, the engine's text. Windows: CF_UNICODETEXT with
/// the exact text, CF_TEXT with its ANSI form (as the ANSI calls convert) and CF_LOCALE, in one
/// open, empty, set and close. POSIX: the same object as HostClipboard().
Clipboard& HostUtf8Clipboard();

/// The platform's profile calls (Windows) or the INI layer (POSIX), for a settings store in the
/// file's own text (Windows: the ANSI code page).
Profile& HostProfile();

/// The same for a settings store in UTF-8, the engine's text (Windows: names and patterns
/// converted from and to the file's ANSI code page, and refused where it lacks a character). On
/// POSIX, whose settings files are UTF-8, the same object as HostProfile().
Profile& HostUtf8Profile();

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
