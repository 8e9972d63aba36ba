#include "engine/path_parts.h"

#include <cstring>
#include <new>

#include "platform/text.h"

namespace listcraft {
namespace {

// Copies at most kMaxNameBytes - 1 bytes of [begin, end) to `out`, when there is an `out`.
void CopyPart(const char* begin, const char* end, char* out) {
  CopyBounded(out, kMaxNameBytes, std::string_view(begin, static_cast<size_t>(end - begin)));
}

}  // namespace

UsualPath::UsualPath(PathStyle style, const char* path) : path_(path) {
  if (style != PathStyle::kWindows || !path || std::strncmp(path, "\\\\?\\", 4) != 0) return;
  const char* rest = path + 4;
  if (rest[0] && rest[1] == ':' && ((rest[0] | 0x20) >= 'a' && (rest[0] | 0x20) <= 'z')) {
    path_ = rest;
    return;
  }
  // Each test fails at a NUL, so nothing past the path's end is read.
  if ((rest[0] | 0x20) == 'u' && (rest[1] | 0x20) == 'n' && (rest[2] | 0x20) == 'c' &&
      rest[3] == '\\') {
    // "\\?\UNC\server..." is "\\server...": the second separator is in the path already.
    const size_t length = std::strlen(rest + 3);
    copy_.reset(new (std::nothrow) char[length + 2]);
    path_ = copy_.get();
    if (!copy_) return;
    copy_[0] = '\\';
    std::memcpy(copy_.get() + 1, rest + 3, length + 1);
  }
}

size_t PathRootLength(PathStyle style, TextRules& text, const char* path) {
  if (style != PathStyle::kWindows) return 0;
  size_t length = std::strlen(path);
  if (path[0] == '\\' && path[1] == '\\') {
    if (length == 2) return 2;
    int separators = 0;
    for (size_t i = 2; i < length; ++i) {
      if (IsPathSeparator(PathStyle::kWindows, path[i]) && ++separators == 2) return i;
    }
    return length;
  }
  if (path[0] && text.IsLetter(path[0]) && path[1] == ':') return 2;
  return 0;
}

bool DecomposePath(const Services& services, const char* path, char* root, char* directory,
                   char* name, char* extension, bool checkAttributes) {
  if (!path) return false;
  uint32_t attributes = 0;
  if (checkAttributes) {
    attributes = services.files.GetAttributes(path);
    if (attributes == kInvalidFileAttributes) return false;
  }
  return DecomposePathWithAttributes(services, path, attributes, root, directory, name, extension);
}

bool DecomposePathWithAttributes(const Services& services, const char* path, uint32_t attributes,
                                 char* root, char* directory, char* name, char* extension) {
  const PathStyle style = services.pathStyle;
  const UsualPath usual(style, path);
  if (!usual.ok()) return false;
  path = usual.get();
  size_t length = std::strlen(path);
  size_t r = PathRootLength(style, services.text, path);
  CopyPart(path, path + r, root);

  const char* rest = path + r;
  const char* end = path + length;
  const char* nameStart = end;
  if (attributes & kFileAttributeDirectory) {
    CopyPart(end, end, name);
    CopyPart(end, end, extension);
  } else {
    // The last separator and the last '.' after it, looked for from the end: the name is short
    // where the folders before it are long.
    nameStart = end;
    while (nameStart > rest && !IsPathSeparator(style, nameStart[-1])) --nameStart;
    const char* dot = end;
    while (dot > nameStart && dot[-1] != '.') --dot;
    dot = dot > nameStart + 1 ? dot - 1 : end;  // none, or only the one that starts the name
    CopyPart(nameStart, dot, name);
    CopyPart(dot, end, extension);
  }
  if (directory) NormalizeDirectory(style, rest, directory, kMaxNameBytes, nameStart);
  return true;
}

bool NormalizeDirectory(PathStyle style, const char* source, char* out, size_t capacity,
                        const char* end) {
  if (!source) return false;
  if (!out || capacity == 0) return true;
  const char separator = style == PathStyle::kWindows ? '\\' : '/';
  const size_t limit = capacity - 1;
  size_t written = 0;
  bool pending = false;
  for (const char* p = source; *p && written < limit; ++p) {
    if (IsPathSeparator(style, *p)) {
      pending = true;
      continue;
    }
    if (pending) {
      out[written++] = separator;
      if (written == limit) break;
    }
    if (end && p >= end) break;
    out[written++] = *p;
    pending = false;
  }
  out[written] = '\0';
  return true;
}

}  // namespace listcraft
