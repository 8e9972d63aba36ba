// How paths are written. A value, not a build switch, so both styles are tested everywhere.
#pragma once

#include <cstddef>

#include "platform/os_types.h"

namespace listcraft {

enum class PathStyle {
  /// '\' and '/' separate; drives ("C:") and network roots ("\\server\share"); the normal form
  /// of a directory uses '\'.
  kWindows,
  /// Only '/' separates; no path has a drive or network root; the normal form uses '/'.
  kPosix,
};

/// The longest name the platform's calls take whole, MAX_PATH less its NUL: on Windows it counts
/// UTF-16 units, whatever the name's UTF-8 length.
constexpr size_t kMaxWindowsNameUnits = 259;
/// The same on POSIX, in bytes: PATH_MAX less its NUL.
constexpr size_t kMaxPosixNameBytes = kMaxNameBytes - 1;

/// IsWithinNameLimit for a name too long to be decided by its length alone.
bool IsLongNameWithinLimit(PathStyle style, const char* name, size_t length);

/// Whether the UTF-8 `name` (a file's name, the settings file's path) of `length` bytes is within
/// the limit of the path style's platform: at most kMaxWindowsNameUnits UTF-16 units, or
/// kMaxPosixNameBytes bytes. A longer name is never cut into another path: the copy that holds it
/// fails.
inline bool IsWithinNameLimit(PathStyle style, const char* name, size_t length) {
  // Most names are shorter than either limit: decided here, without a call.
  constexpr size_t kWithinBoth =
      kMaxWindowsNameUnits < kMaxPosixNameBytes ? kMaxWindowsNameUnits : kMaxPosixNameBytes;
  return length <= kWithinBoth || IsLongNameWithinLimit(style, name, length);
}

}  // namespace listcraft
