#include "platform/path_style.h"

#include "platform/unicode.h"

namespace listcraft {

bool IsLongNameWithinLimit(PathStyle style, const char* name, size_t length) {
  if (style == PathStyle::kPosix) return length <= kMaxPosixNameBytes;
  // A UTF-16 unit takes at least one byte of UTF-8: most names are decided by their length.
  if (length <= kMaxWindowsNameUnits) return true;
  return Utf16Length(name, length) <= kMaxWindowsNameUnits;
}

}  // namespace listcraft
