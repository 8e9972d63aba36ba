// Reading a DROPFILES block (the memory of a CF_HDROP) in one pass, bounded by its size.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/drop_list.h"
#include "platform/text_rules.h"

namespace listcraft {

/// Size of the DROPFILES header: pFiles (offset of the names), pt (two 32-bit values), fNC and
/// fWide (32-bit booleans), little-endian.
constexpr size_t kDropFilesHeaderSize = 20;

/// The names of a DROPFILES block: from pFiles, NUL-terminated names ending in an empty name,
/// in the ANSI code page (read through `text`) or (fWide) UTF-16. Names are given in UTF-8, an
/// unpaired surrogate as U+FFFD, cut to the capacity asked for on a character boundary (never
/// inside a character). Only names that lie wholly inside the `size` bytes count: a block
/// shorter than its header, an offset past the end, a missing final NUL or a cut UTF-16 unit
/// ends the list without reading past the block.
///
/// Reading names in index order costs one pass over the block in all; the block must stay
/// valid and unchanged while this object is used.
class DropFilesList : public DropList {
 public:
  DropFilesList(const void* block, size_t size, TextRules& text);

  uint32_t GetCount() override;
  bool GetName(uint32_t index, char* out, size_t capacity) override;

  bool IsWide() const { return wide_; }

 private:
  /// Finds the end of the name at byte offset `at` (past its NUL). False when no NUL follows
  /// inside the block or the name is empty.
  bool NameEnd(size_t at, size_t* next) const;

  const unsigned char* bytes_;
  size_t size_;
  TextRules& text_;
  bool wide_ = false;
  size_t first_ = 0;  // offset of the first name; size_ when there is none
  bool counted_ = false;
  uint32_t count_ = 0;
  // Where name `cursorIndex_` starts, so that reading names in order is one pass.
  uint32_t cursorIndex_ = 0;
  size_t cursorOffset_ = 0;
};

}  // namespace listcraft
