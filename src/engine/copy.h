// The copy operation: a selection and a pattern in, one text on the clipboard out.
#pragma once

#include <cstddef>

#include "platform/drop_list.h"
#include "platform/services.h"

namespace listcraft {

/// Builds the list from `drop`, applies a leading ordering directive, expands the rest of the
/// pattern for every entry in list order, joins the texts with nothing between them and hands
/// the result to the clipboard of `services`. True when the clipboard took the text. False, with
/// the clipboard untouched, for a null or empty pattern (the drop list is then not read), an empty
/// selection, no memory, a name beyond the platform's limit (IsWithinNameLimit), or an entry
/// whose attributes cannot be read; otherwise whatever the clipboard answers. A pattern that is
/// only a directive gives the empty text.
bool CopyFileNames(const Services& services, DropList& drop, const char* pattern);

/// A text that grows in one C heap block, always NUL-terminated; for AppendFileNames.
class GrowingText {
 public:
  GrowingText() = default;
  ~GrowingText();
  GrowingText(const GrowingText&) = delete;
  GrowingText& operator=(const GrowingText&) = delete;

  const char* data() const { return data_ ? data_ : ""; }
  size_t size() const { return size_; }
  /// Makes room for `more` characters after the text and its NUL. False, with the text kept,
  /// when there is no memory.
  bool Reserve(size_t more);
  /// Where the next characters go, and the bytes there: the characters that fit and a NUL.
  char* End() { return data_ + size_; }
  size_t Room() const { return capacity_ - size_; }
  /// The text grows by `n` characters written at End(); a NUL follows them.
  void Commit(size_t n);
  /// The text is cut back to its first `n` characters (no change when it is not longer).
  void Truncate(size_t n);

 private:
  char* data_ = nullptr;
  size_t size_ = 0;
  size_t capacity_ = 0;  // bytes of the block
};

/// Expands `pattern` for every name of `drop` as CopyFileNames does and appends the result to
/// `text`, which is made to grow ahead of need: each entry is expanded once (its attributes
/// queried once) unless its own text is longer than any before it and than two paths (never for
/// a pattern of full paths and fixed text alone, PathsPattern, whose lengths are known). A list
/// of kQueriesAheadFrom entries or more with any other pattern is expanded by QueryThreadsFor its
/// length threads at once, each a part of the list, the parts joined in list order. True
/// when every name was expanded; false, with `text` as it was, for a null or empty pattern, an
/// empty selection, no memory, a name beyond the platform's limit, or an entry whose attributes
/// cannot be read.
bool AppendFileNames(const Services& services, DropList& drop, const char* pattern,
                     GrowingText* text);

/// Reallocates the C heap block `block` (null: a new block) to `newSize` bytes with its contents
/// kept. Returns the block, or null after freeing the old one.
char* GrowBuffer(char* block, size_t newSize);

}  // namespace listcraft
