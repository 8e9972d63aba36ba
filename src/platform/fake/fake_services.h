// A Services bundle for tests, built from the fakes: an in-memory file system with its profile,
// fixed text rules, a clipboard that keeps its text, and folders that give what a test sets.
#pragma once

#include "platform/fake/fake_clipboard.h"
#include "platform/fake/fake_file_system.h"
#include "platform/fake/fake_module_folders.h"
#include "platform/fake/fake_profile.h"
#include "platform/fake/fake_text_rules.h"
#include "platform/services.h"

namespace listcraft {

/// Owns the fakes; `services` refers to them, so the object is neither copied nor moved.
struct FakeServices {
  explicit FakeServices(PathStyle style = PathStyle::kWindows)
      : services{files, text, clipboard, profile, folders, nullptr, style} {}
  FakeServices(const FakeServices&) = delete;
  FakeServices& operator=(const FakeServices&) = delete;

  FakeFileSystem files;
  FakeTextRules text;
  FakeClipboard clipboard;
  FakeProfile profile{files};
  FakeModuleFolders folders;
  Services services;
};

}  // namespace listcraft
