// The copy operation over the shell's drop handle, onto the Windows clipboard.
#pragma once

#include <windows.h>

#include <shellapi.h>

#include "engine/drop_files.h"
#include "platform/clipboard.h"

namespace listcraft {

/// The names of a drop handle: the DROPFILES block locked for this object's life, read within
/// GlobalSize. An invalid handle gives no names.
class HdropList : public DropList {
 public:
  explicit HdropList(HDROP drop);
  ~HdropList() override;
  HdropList(const HdropList&) = delete;
  HdropList& operator=(const HdropList&) = delete;

  uint32_t GetCount() override { return names_.GetCount(); }
  bool GetName(uint32_t index, char* out, size_t capacity) override {
    return names_.GetName(index, out, capacity);
  }

 private:
  HGLOBAL block_;
  const void* data_;
  DropFilesList names_;
};

/// Puts the pattern's text for every file of `drop` on the clipboard as CF_TEXT (see the
/// portable CopyFileNames). False at once, `drop` not read, for a null handle or a null or
/// empty pattern. The caller keeps `drop` and `pattern`.
bool CopyFileNames(HDROP drop, const char* pattern);

/// Same, with the text handed to `clipboard` instead (benchmarks, tests).
bool CopyFileNames(HDROP drop, const char* pattern, Clipboard& clipboard);

}  // namespace listcraft
