// How paths are written. A value, not a build switch, so both styles are tested everywhere.
#pragma once

namespace listcraft {

enum class PathStyle {
  /// '\' and '/' separate; drives ("C:") and network roots ("\\server\share"); the normal form
  /// of a directory uses '\'.
  kWindows,
  /// Only '/' separates; no path has a drive or network root; the normal form uses '/'.
  kPosix,
};

}  // namespace listcraft
