// DecomposePath and NormalizeDirectory in both path styles, with exact-size output buffers.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "engine/path_parts.h"
#include "platform/fake/fake_services.h"

namespace {

using namespace listcraft;

void Check(bool ok) {
  if (!ok) __builtin_trap();
}

bool IsSeparator(PathStyle style, char c) {
  return c == '/' || (style == PathStyle::kWindows && c == '\\');
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  const uint8_t flags = data[0];
  std::string path(reinterpret_cast<const char*>(data + 1), size - 1);
  path = path.substr(0, path.find('\0'));
  if (flags & 8) path = path.substr(0, kMaxPath - 1);

  for (PathStyle style : {PathStyle::kWindows, PathStyle::kPosix}) {
    FakeServices fake(style);
    FakeFileSystem& files = fake.files;
    const Services& services = fake.services;
    if (flags & 2) {
      files.AddDirectory(path);
    } else if (flags & 4) {
      files.AddFile(path);
    }
    PathParts parts;
    std::memset(&parts, 0x7F, sizeof parts);
    bool ok = DecomposePath(services, path.c_str(), &parts, (flags & 1) != 0);
    Check(ok == (!(flags & 1) || (flags & 6) != 0));
    if (!ok) continue;
    for (const char* part : {parts.root, parts.directory, parts.name, parts.extension}) {
      Check(std::memchr(part, '\0', kMaxNameBytes) != nullptr);
    }
    if (style == PathStyle::kPosix) Check(parts.root[0] == '\0');
    const char sep = style == PathStyle::kWindows ? '\\' : '/';
    for (const char* p = parts.directory; *p; ++p) {
      Check(!(IsSeparator(style, p[0]) && IsSeparator(style, p[1])));
      Check(!IsSeparator(style, *p) || *p == sep);
    }
    for (const char* p = parts.name; *p; ++p) Check(!IsSeparator(style, *p));
    Check(parts.extension[0] == '\0' || parts.extension[0] == '.');
    if (path.size() < kMaxNameBytes) {
      // The parts come from the path, in its order.
      std::string joined = std::string(parts.name) + parts.extension;
      Check(path.size() >= joined.size());
      if (!(flags & 1) || !(flags & 2)) {
        Check(path.compare(path.size() - joined.size(), joined.size(), joined) == 0);
      }
      Check(path.compare(0, std::strlen(parts.root), parts.root) == 0);
    }

    // Any capacity, any end position: never past the buffer, always a prefix of the full form.
    std::vector<char> full(path.size() + 2);
    Check(NormalizeDirectory(style, path.c_str(), full.data(), full.size()));
    size_t capacity = (flags >> 4) * 17u % (path.size() + 3);
    std::vector<char> out(capacity ? capacity : 1);
    size_t endAt = (flags * 13u) % (path.size() + 1);
    std::vector<char> endFull(path.size() + 2);
    Check(NormalizeDirectory(style, path.c_str(), endFull.data(), endFull.size(),
                             path.c_str() + endAt));
    Check(NormalizeDirectory(style, path.c_str(), out.data(), capacity, path.c_str() + endAt));
    if (capacity) {
      size_t n = std::strlen(out.data());
      Check(n <= capacity - 1 && std::strncmp(out.data(), endFull.data(), n) == 0);
    }
  }
  return 0;
}
