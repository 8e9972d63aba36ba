// The copy operation: a selection and a pattern in, one text on the clipboard out.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/drop_list.h"
#include "platform/services.h"

namespace listcraft {

/// Why a copy failed, so that a caller can tell the user without asking the file system again.
struct CopyFailure {
  enum class Kind {
    kNone,         ///< no failure
    kNoPattern,    ///< a null or empty pattern (the drop list is then not read)
    kNoNames,      ///< an empty selection
    kNoMemory,     ///< no memory for the list or the text
    kNameTooLong,  ///< name `index` is beyond the platform's limit (IsWithinNameLimit)
    kUnreadable,   ///< the attributes of name `index` cannot be read (it is missing, say)
    kClipboard,    ///< the clipboard refused the text; `why` tells why when it is known
  };
  Kind kind = Kind::kNone;
  /// The name's index in the drop list (its order, not the sorted one), for the kinds above that
  /// name one.
  uint32_t index = 0;
  /// kClipboard: the clipboard's reason (Clipboard::LastError), possibly empty.
  std::string why;
};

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

/// Applies a leading ordering directive to the names of `drop`, expands the rest of the
/// pattern for every entry in list order and appends the texts, joined with nothing between
/// them, to `text`. A pattern that is only a directive gives the empty text. The names are taken
/// a batch at a time, so that their entries never all live at once, unless the pattern needs the
/// whole list (a sort, or a code of a name's place in it); each entry is expanded once (its
/// attributes queried once) unless its own text is longer than any before it and than two
/// paths (never for a pattern of full paths and fixed text alone, PathsPattern, whose lengths
/// are known). A batch or list of kQueriesAheadFrom entries or more with any other pattern is
/// expanded by QueryThreadsFor its length threads at once, each a part of it, the parts joined in
/// list order. True when every name was expanded; false, with `text` as it was and the reason in
/// `failure` (when given), for a null or empty pattern, an empty selection, no memory, a name
/// beyond the platform's limit, or an entry whose attributes cannot be read.
bool AppendFileNames(const Services& services, DropList& drop, const char* pattern,
                     GrowingText* text, CopyFailure* failure = nullptr);

/// The text that AppendFileNames makes, handed to the clipboard of `services`. True when the
/// clipboard took it; false, with the reason in `failure`, for every failure of AppendFileNames
/// (the clipboard is then untouched) and when the clipboard refused it.
bool CopyFileNames(const Services& services, DropList& drop, const char* pattern,
                   CopyFailure* failure = nullptr);

/// Reallocates the C heap block `block` (null: a new block) to `newSize` bytes with its contents
/// kept. Returns the block, or null after freeing the old one.
char* GrowBuffer(char* block, size_t newSize);

}  // namespace listcraft
