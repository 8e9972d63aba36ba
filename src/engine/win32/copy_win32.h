// The names of the shell's selections (a drop handle, a shell item array), as the copy
// operation reads them.
#pragma once

#include <windows.h>

#include <shellapi.h>
#include <shobjidl.h>

#include <string>
#include <vector>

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

/// The names of a shell item array (the selection the shell hands a command) in UTF-8: the
/// file-system path of every item (IShellItem::GetDisplayName with SIGDN_FILESYSPATH), read
/// once at construction in the array's order and held by this object, so that it outlives the
/// array and may be read on another thread. Items without a file-system path (a virtual folder,
/// a Control Panel item) are left out, as the shell leaves them out of a drop handle. A null
/// array, or no memory for the names, gives no names, so a copy over it fails.
class ShellItemList : public DropList {
 public:
  explicit ShellItemList(IShellItemArray* items);

  uint32_t GetCount() override { return static_cast<uint32_t>(offsets_.size()); }
  /// The name cut to `capacity` - 1 bytes on a character boundary, NUL-terminated.
  bool GetName(uint32_t index, char* out, size_t capacity) override;

  /// Items of the array left out for having no file-system path.
  uint32_t skipped() const { return skipped_; }

 private:
  std::string names_;  // every name with its NUL, one after the other
  std::vector<size_t> offsets_;
  uint32_t skipped_ = 0;
};

/// The file-system path of `item` in UTF-8 into `out`; false when it has none.
bool ShellItemPath(IShellItem* item, std::string* out);

}  // namespace listcraft
