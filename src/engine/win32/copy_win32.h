// The names of the shell's drop handle, as the copy operation reads them.
#pragma once

#include <windows.h>

#include <shellapi.h>

#include "engine/drop_files.h"
#include "platform/text_rules.h"
#include "platform/win32/scoped_win32.h"

namespace listcraft {

/// The names of a drop handle in UTF-8: the DROPFILES block locked for this object's life, read
/// within GlobalSize, ANSI names through the code page of `text`. A null or invalid handle gives
/// no names, so a copy over it fails.
class HdropList : public DropList {
 public:
  HdropList(HDROP drop, TextRules& text);
  HdropList(const HdropList&) = delete;
  HdropList& operator=(const HdropList&) = delete;

  uint32_t GetCount() override { return names_.GetCount(); }
  bool GetName(uint32_t index, char* out, size_t capacity) override {
    return names_.GetName(index, out, capacity);
  }

 private:
  ScopedGlobalLock lock_;  // before names_, which reads the locked block
  DropFilesList names_;
};

/// The UTF-8 form of a `pattern` in the ANSI code page of `ansi` (at most kPatternBuffer - 1
/// bytes of it, as every caller holds a pattern) into `out` (room for `size` bytes; 3 *
/// kPatternBuffer always suffice), cut on a character boundary. False only for a null pattern or
/// no room at all.
bool AnsiPatternToUtf8(TextRules& ansi, const char* pattern, char* out, size_t size);

}  // namespace listcraft
