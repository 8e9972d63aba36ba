// Splitting a path into root, directory, name and extension, and the directory's normal form.
#pragma once

#include <cstddef>
#include <memory>

#include "platform/os_types.h"
#include "platform/path_style.h"
#include "platform/services.h"

namespace listcraft {

/// Parts of one path, each NUL-terminated and cut to kMaxNameBytes - 1 bytes (so any name that
/// the platform takes is split whole).
struct PathParts {
  char root[kMaxNameBytes];       // "C:", "\\server\share" or empty (always empty for POSIX)
  char directory[kMaxNameBytes];  // normal form: single separators, trailing one before a name
  char name[kMaxNameBytes];       // last component without extension; empty for a directory
  char extension[kMaxNameBytes];  // from the last '.' of the last component, unless it starts it
};

/// The usual form of a path, which every code but the full path's writes from: in the Windows
/// style an extended-length path "\\?\C:\..." is the drive path "C:\..." and
/// "\\?\UNC\server\share\..." the network path "\\server\share\..."; any other path
/// (every POSIX path) is its own usual form. Only a network path is copied; ok() is false when
/// memory for that copy ran out.
class UsualPath {
 public:
  UsualPath(PathStyle style, const char* path);
  bool ok() const { return path_ != nullptr; }
  const char* get() const { return path_; }

 private:
  std::unique_ptr<char[]> copy_;
  const char* path_;
};

/// Length of the drive ("C:") or network root ("\\server\share") at the start of `path` in the
/// Windows style; always 0 in the POSIX style.
size_t PathRootLength(PathStyle style, TextRules& text, const char* path);

/// Splits the usual form of `path` (UsualPath), writing only the outputs that are not null (each
/// has room for kMaxNameBytes bytes). With `checkAttributes`, asks the file system first (about
/// `path` as given) and fails, touching no output, when the attributes cannot be read; a
/// directory then has an empty name and extension. Without it the path is taken for a file and
/// the call succeeds unless memory for its usual form ran out. Bytes are taken one at a time:
/// the separators, '.' and ':' are ASCII, which no byte of a UTF-8 character can be taken for.
bool DecomposePath(const Services& services, const char* path, char* root, char* directory,
                   char* name, char* extension, bool checkAttributes);

/// Splits `path` as DecomposePath does for a path whose attribute bits are `attributes` (a
/// directory has an empty name and extension), without asking the file system; fails only when
/// memory for the usual form ran out.
bool DecomposePathWithAttributes(const Services& services, const char* path, uint32_t attributes,
                                 char* root, char* directory, char* name, char* extension);

/// Same, into a PathParts.
inline bool DecomposePath(const Services& services, const char* path, PathParts* parts,
                          bool checkAttributes) {
  return DecomposePath(services, path, parts->root, parts->directory, parts->name, parts->extension,
                       checkAttributes);
}

/// Writes the normal form of `source` up to `end` (null: the source's end) into `out` of
/// `capacity` bytes: every run of separators becomes one (the style's own: '\' or '/') when
/// something follows it, a run at the end writes nothing, and a run just before `end` is kept.
/// Never writes more than capacity - 1 characters plus the NUL; capacity 0 writes nothing. Fails
/// only for a null source; a null `out` writes nothing and succeeds.
bool NormalizeDirectory(PathStyle style, const char* source, char* out, size_t capacity,
                        const char* end = nullptr);

}  // namespace listcraft
