#include "engine/win32/copy_win32.h"

namespace listcraft {
namespace {

const void* LockBlock(HGLOBAL block) { return block ? GlobalLock(block) : nullptr; }

size_t BlockSize(HGLOBAL block, const void* data) { return data ? GlobalSize(block) : 0; }

}  // namespace

HdropList::HdropList(HDROP drop, TextRules& text)
    : block_(reinterpret_cast<HGLOBAL>(drop)),
      data_(LockBlock(block_)),
      names_(data_, BlockSize(block_, data_), text) {}

HdropList::~HdropList() {
  if (data_) GlobalUnlock(block_);
}

}  // namespace listcraft
