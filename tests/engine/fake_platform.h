// The engine's services for tests: the fake file system and text rules in one path style.
#pragma once

#include "platform/fake/fake_file_system.h"
#include "platform/fake/fake_text_rules.h"
#include "platform/platform.h"

namespace listcraft {

struct FakePlatform {
  explicit FakePlatform(PathStyle style = PathStyle::kWindows) : platform{&files, &text, style} {}
  FakeFileSystem files;
  FakeTextRules text;
  Platform platform;
};

inline uint64_t TicksOf(FileTime t) { return (uint64_t{t.dwHighDateTime} << 32) | t.dwLowDateTime; }

}  // namespace listcraft
