#include "engine/win32/copy_win32.h"

#include "engine/copy.h"
#include "platform/platform.h"

namespace listcraft {
namespace {

const void* LockBlock(HGLOBAL block) { return block ? GlobalLock(block) : nullptr; }

size_t BlockSize(HGLOBAL block, const void* data) { return data ? GlobalSize(block) : 0; }

}  // namespace

HdropList::HdropList(HDROP drop)
    : block_(reinterpret_cast<HGLOBAL>(drop)),
      data_(LockBlock(block_)),
      names_(data_, BlockSize(block_, data_), HostTextRules()) {}

HdropList::~HdropList() {
  if (data_) GlobalUnlock(block_);
}

bool CopyFileNames(HDROP drop, const char* pattern, Clipboard& clipboard) {
  if (!drop || !pattern || !*pattern) return false;
  HdropList names(drop);
  return CopyFileNames(HostPlatform(), names, pattern, clipboard);
}

bool CopyFileNames(HDROP drop, const char* pattern) {
  return CopyFileNames(drop, pattern, HostClipboard());
}

}  // namespace listcraft
