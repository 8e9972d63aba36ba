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

}  // namespace listcraft
