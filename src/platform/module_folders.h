// Where the module is and which folders the user has: the special folders, the Windows folder,
// the module's own file name and its string resources.
#pragma once

#include <climits>
#include <cstddef>

#include "resources/resource.h"
#include "resources/strings.h"

namespace listcraft {

/// The module's instance, as the DLL (or a program) hands it over; opaque to portable code. On
/// Windows it is an HINSTANCE; null names the running program's own file.
using ModuleHandle = void*;

/// Bytes of a buffer for a folder of the user's or the settings file's path in UTF-8, the NUL
/// included: on Windows the UTF-8 form of MAX_PATH UTF-16 units (at most three bytes a unit),
/// since the calls take no longer path; PATH_MAX on POSIX, where a path of 260 bytes or more is
/// as good as any other. Whether a path is within the platform's limit is IsWithinNameLimit's.
#ifdef _WIN32
constexpr size_t kMaxSettingsPath = 3 * 260;
#else
constexpr size_t kMaxSettingsPath = PATH_MAX;
#endif

/// Bytes of a buffer for the module's own path, the NUL included: the same limits, so that a
/// program installed below a long folder on POSIX still finds itself and its shipped files.
constexpr size_t kMaxModulePath = kMaxSettingsPath;

/// Special-folder ids, the values of CSIDL_APPDATA and CSIDL_SENDTO.
constexpr int kFolderAppData = 0x001a;
constexpr int kFolderSendTo = 0x0009;

/// String resources of the module used by the settings store: the Send To entry's name and the
/// settings file's place below the application-data folder.
constexpr unsigned kStringSendToEntry = IDS_SENDTO_ENTRY;
constexpr unsigned kStringSettingsFile = IDS_SETTINGS_FILE;

/// The texts of those strings, the very literals the resource script compiles into the string
/// table. A module without the string (a test program, the command-line tool) gets these; POSIX
/// gets them with '/' in place of every backslash.
constexpr const char kSendToEntryText[] = LISTCRAFT_TEXT_SENDTO_ENTRY;
constexpr const char kSettingsFileText[] = LISTCRAFT_TEXT_SETTINGS_FILE;

class ModuleFolders {
 public:
  virtual ~ModuleFolders() = default;

  /// The file-system path of a special folder (kFolderAppData, kFolderSendTo) into `out`, which
  /// has room for at least kMaxSettingsPath bytes. False, with `out` unspecified, when it cannot
  /// be had. POSIX: $XDG_CONFIG_HOME (else ~/.config) for kFolderAppData, cut to fill `out` when
  /// it is longer (so that the caller sees its path cut rather than the folder missing, which
  /// would move the settings to the fallback folder); no SendTo folder, since no Linux desktop
  /// reads one.
  virtual bool GetSpecialFolderPath(int folder, char* out) = 0;

  /// GetWindowsDirectory: the Windows folder into `out` (`size` bytes); its length, or 0 when
  /// it does not fit or cannot be had. POSIX: "/etc".
  virtual size_t GetWindowsFolder(char* out, size_t size) = 0;

  /// GetModuleFileName: the module's full path into `out`, cut on a character boundary to `size` -
  /// 1 bytes; returns the length copied, 0 on failure. POSIX: the running program's path.
  virtual size_t GetModulePath(ModuleHandle module, char* out, size_t size) = 0;

  /// LoadString: string `id` of the module into `out`, cut on a character boundary to `size` - 1
  /// bytes; returns its length, 0 when there is no such string. 1005 and 1006 fall back to the
  /// texts above.
  virtual size_t LoadModuleString(ModuleHandle module, unsigned id, char* out, size_t size) = 0;
};

}  // namespace listcraft
