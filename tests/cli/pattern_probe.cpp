// Expands a pattern for names in either path style, without a file system: every name counts as
// an existing file. Lets a test compare the engine's Windows-style output with an outside
// reference on any host. The host's text rules convert the names (UTF-8 on POSIX).
// Usage: pattern_probe windows|posix PATTERN < names, one a line; one expansion a line out.
#include <cstdio>
#include <cstring>
#include <string>

#include "engine/file_entry.h"
#include "engine/pattern.h"
#include "platform/services.h"

namespace {

using namespace listcraft;

class EveryNameIsAFile : public FileSystem {
 public:
  uint32_t GetAttributes(const char*) override { return kFileAttributeNormal; }
  bool GetFindData(const char*, FindData* out) override {
    *out = FindData{kFileAttributeNormal, {}, {}, {}, 0};
    return true;
  }
  bool SetAttributes(const char*, uint32_t) override { return false; }
  FsResult MakeDirectory(const char*) override { return FsResult::kFailed; }
  FsResult CreateEmptyFile(const char*) override { return FsResult::kFailed; }
  FsResult CopyNewFile(const char*, const char*) override { return FsResult::kFailed; }
  bool RemoveFile(const char*) override { return false; }
};

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3 || (std::strcmp(argv[1], "windows") && std::strcmp(argv[1], "posix"))) {
    std::fprintf(stderr, "usage: pattern_probe windows|posix PATTERN < names\n");
    return 2;
  }
  EveryNameIsAFile files;
  const PathStyle style = std::strcmp(argv[1], "windows") ? PathStyle::kPosix : PathStyle::kWindows;
  const Services host = HostServices(nullptr);
  const Services services{files,        host.text,   host.clipboard, host.profile,
                          host.folders, host.module, style};
  char line[4096];
  while (std::fgets(line, sizeof line, stdin)) {
    line[std::strcspn(line, "\n")] = '\0';
    FileEntry entry;
    entry.SetPath(line);
    char out[8192];
    size_t length = sizeof out;
    if (!ExpandPattern(services, argv[2], entry, out, &length)) return 1;
    std::fwrite(out, 1, length, stdout);
    std::fputc('\n', stdout);
  }
  return 0;
}
