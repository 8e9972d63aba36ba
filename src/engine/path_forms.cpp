#include "engine/path_forms.h"

#include <cstring>

#include "engine/path_parts.h"
#include "platform/text.h"

namespace listcraft {
namespace {

bool IsAsciiAlnum(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
}

bool SameCharacter(PathStyle style, char a, char b) {
  if (style == PathStyle::kPosix) return a == b;
  if (IsPathSeparator(style, a) && IsPathSeparator(style, b)) return true;
  return ToAsciiLower(a) == ToAsciiLower(b);
}

// Whether the network root `path` (of `rootLength` characters, "\\server\share") is one that
// Windows serves a WSL distribution's files under: the server "wsl$" or "wsl.localhost", the
// share the distribution's name.
bool IsWslRoot(PathStyle style, const char* path, size_t rootLength) {
  if (rootLength < 3 || !IsPathSeparator(style, path[0]) || !IsPathSeparator(style, path[1]))
    return false;
  const char* server = path + 2;
  const char* end = server;
  while (end < path + rootLength && !IsPathSeparator(style, *end)) ++end;
  if (end == path + rootLength || end + 1 == path + rootLength) return false;  // no share
  const std::string_view name(server, static_cast<size_t>(end - server));
  return EqualsAsciiNoCase(name, "wsl$") || EqualsAsciiNoCase(name, "wsl.localhost");
}

// Length of the folder that holds `path`, with its trailing separator; 0 for a path that has no
// folder of its own (a root, a bare name).
size_t ParentLength(PathStyle style, TextRules& text, const char* path) {
  size_t root = PathRootLength(style, text, path);
  size_t end = std::strlen(path);
  while (end > root && IsPathSeparator(style, path[end - 1])) --end;
  while (end > root && !IsPathSeparator(style, path[end - 1])) --end;
  return end > root ? end : 0;
}

// `count` bytes of the path at `text`, each separator as '/', percent-encoded. A '\' byte is a
// separator only in the Windows style, where no byte of a UTF-8 character can be taken for one.
void PutEncoded(PathStyle style, const char* text, size_t count, TextWriter& out) {
  for (size_t i = 0; i < count && !out.Full(); ++i) {
    char c = IsPathSeparator(style, text[i]) ? '/' : text[i];
    if (IsAsciiAlnum(c) || c == '-' || c == '.' || c == '_' || c == '~' || c == '/') {
      out.Put(c);
    } else {
      unsigned char u = static_cast<unsigned char>(c);
      out.Put('%');
      out.Put(kHexDigits[u >> 4]);
      out.Put(kHexDigits[u & 15]);
    }
  }
}

void PutNumber(unsigned value, int width, TextWriter& out) {
  char digits[8];
  int n = 0;
  do {
    digits[n++] = static_cast<char>('0' + value % 10);
    value /= 10;
  } while (value && n < 8);
  for (int i = n; i < width; ++i) out.Put('0');
  while (n) out.Put(digits[--n]);
}

}  // namespace

void WriteShellWord(PathStyle style, const char* path, TextWriter& out, bool doubling) {
  if (style == PathStyle::kWindows) {
    if (!*path || std::strpbrk(path, " \t\"&()[]{}^=;!'+,~`")) {
      out.Put('"');
      for (const char* p = path; *p && !out.Full(); ++p) {
        if (*p == '"') out.Put('"');
        out.PutText(*p, doubling);
      }
      out.Put('"');
    } else {
      out.Insert(path, doubling);
    }
    return;
  }
  bool bare = *path != '\0';
  for (const char* p = path; *p && bare; ++p) {
    bare = IsAsciiAlnum(*p) || std::strchr("_./+-,:@%=", *p) != nullptr;
  }
  if (bare) {
    out.Insert(path, doubling);
    return;
  }
  out.Put('\'');
  for (const char* p = path; *p && !out.Full(); ++p) {
    if (*p == '\'') {
      out.Insert("'\\''", doubling);
    } else {
      out.PutText(*p, doubling);
    }
  }
  out.Put('\'');
}

void WriteUnixForm(PathStyle style, const char* path, size_t rootLength, UnixLayer layer,
                   TextWriter& out, bool doubling) {
  if (style == PathStyle::kPosix) {
    out.Insert(path, doubling);
    return;
  }
  const char* rest = path;
  if (layer == UnixLayer::kWsl && IsWslRoot(style, path, rootLength)) {
    // Inside the distribution its own files are at its root.
    rest = path + rootLength;
    if (!*rest) out.Put('/');
  } else if (rootLength == 2 && path[1] == ':') {
    out.Insert(layer == UnixLayer::kWsl ? "/mnt/" : "/", false);
    out.Put(ToAsciiLower(path[0]));
    rest = path + 2;
  }
  for (const char* p = rest; *p && !out.Full(); ++p) {
    out.PutText(IsPathSeparator(style, *p) ? '/' : *p, doubling);
  }
}

void WriteFileUri(PathStyle style, const char* path, size_t rootLength, TextWriter& out) {
  const size_t length = std::strlen(path);
  if (style == PathStyle::kWindows && rootLength == 2 && path[1] == ':') {
    out.Insert("file:///", false);
    PutEncoded(style, path, 1, out);
    out.Insert(":/", false);
    const char* rest = path + 2;
    while (IsPathSeparator(style, *rest)) ++rest;
    PutEncoded(style, rest, length - static_cast<size_t>(rest - path), out);
    return;
  }
  // A network path "\\server\share\..." is "//server/share/..." behind "file:"; so is any path
  // that starts at a root folder behind "file://", so the authority stays empty.
  out.Insert(rootLength == 0 && IsPathSeparator(style, path[0]) ? "file://" : "file:", false);
  PutEncoded(style, path, length, out);
}

size_t CommonFolderLength(PathStyle style, TextRules& text, const FileEntry* entries,
                          size_t count) {
  if (count == 0) return 0;
  // Extended-length paths are compared in their usual form, which %r writes from.
  const UsualPath firstUsual(style, entries[0].GetPath());
  if (!firstUsual.ok()) return 0;
  const char* first = firstUsual.get();
  const size_t root = PathRootLength(style, text, first);
  size_t common = ParentLength(style, text, first);
  for (size_t i = 1; i < count && common; ++i) {
    const UsualPath usual(style, entries[i].GetPath());
    if (!usual.ok()) return 0;
    const char* path = usual.get();
    size_t parent = ParentLength(style, text, path);
    size_t limit = parent < common ? parent : common;
    size_t same = 0;
    while (same < limit && SameCharacter(style, first[same], path[same])) ++same;
    if (same == common) continue;
    // Back to the last separator that both share, which must lie behind the root.
    while (same > root && !IsPathSeparator(style, first[same - 1])) --same;
    common = same > root ? same : 0;
  }
  return common;
}

void WriteRelativePath(PathStyle style, const char* path, size_t commonLength, TextWriter& out,
                       bool doubling) {
  const char separator = style == PathStyle::kWindows ? '\\' : '/';
  const char* p = commonLength < std::strlen(path) ? path + commonLength : path;
  for (; *p && !out.Full(); ++p) out.PutText(IsPathSeparator(style, *p) ? separator : *p, doubling);
}

void WriteCivilTime(const CivilTime& time, TextWriter& out) {
  if (time.year < 10000 && time.month < 100 && time.day < 100 && time.hour < 100 &&
      time.minute < 100 && time.second < 100) {
    // The usual 19 characters, made at once and written as one run.
    char text[19];
    auto put = [&](size_t at, unsigned value, int width) {
      for (int i = width - 1; i >= 0; --i, value /= 10)
        text[at + i] = static_cast<char>('0' + value % 10);
    };
    put(0, time.year, 4);
    text[4] = '-';
    put(5, time.month, 2);
    text[7] = '-';
    put(8, time.day, 2);
    text[10] = ' ';
    put(11, time.hour, 2);
    text[13] = ':';
    put(14, time.minute, 2);
    text[16] = ':';
    put(17, time.second, 2);
    out.Insert(text, sizeof text, false);
    return;
  }
  PutNumber(time.year, 4, out);
  out.Put('-');
  PutNumber(time.month, 2, out);
  out.Put('-');
  PutNumber(time.day, 2, out);
  out.Put(' ');
  PutNumber(time.hour, 2, out);
  out.Put(':');
  PutNumber(time.minute, 2, out);
  out.Put(':');
  PutNumber(time.second, 2, out);
}

}  // namespace listcraft
