// Where `listcraft` gets its names from, and the form in which it hands them to the engine.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <istream>
#include <string>
#include <vector>

#include "platform/drop_list.h"

namespace listcraft {

/// How a read of the names ended: all read; the stream failed before its end; or, without
/// -0, a NUL byte was met (no line-separated name holds one, and the name cut at it would be
/// another file's: the input is NUL-separated and wants -0).
enum class NamesRead { kRead, kFailed, kNulInLine };

/// The names of one command as the user gave them, held in one block of text, each name followed
/// by its NUL and nothing between them: reading a million names makes a handful of allocations
/// and keeps two bytes per name (its length, as the read found it) and where every 64th name
/// begins. The names are found by walking the block from the nearest such mark, so asking for
/// them in order (each the one after the one before) costs an addition each. Not for use from
/// several threads at once: the walk's place is kept in the list.
class NameList {
 public:
  NameList() = default;
  ~NameList();
  NameList(const NameList&) = delete;
  NameList& operator=(const NameList&) = delete;

  /// Appends one name (an argument); an empty one is kept, as the user wrote it.
  void Add(const std::string& name);
  /// Reads all of `in` in large blocks and appends its names: one a line (LF ends a line; a CR
  /// in front of it is dropped, so CR LF files work on every platform) or, with `nulSeparated`,
  /// NUL-separated. Empty names are skipped; the last name needs no terminator. kNulInLine, and
  /// no name added, when a line-separated input holds a NUL.
  NamesRead Read(std::istream& in, bool nulSeparated);

  size_t Count() const { return count_; }
  /// Name `i` (below Count()), NUL-terminated, and its length.
  const char* Name(size_t i) const {
    if (i != at_) Step(i);
    return text_ + atOffset_;
  }
  size_t Length(size_t i) const {
    if (i != at_) Step(i);
    return LengthAt(i, atOffset_);
  }
  /// Names `first` to `first + n - 1` (all below Count()) at once, each in `names` with its
  /// length in `lengths`: as Name and Length give them, in a walk without a call per name.
  void Names(size_t first, size_t n, const char** names, size_t* lengths) const;
  /// The indexes, in order, of the names that IsNormalPosixPath refuses. Found while the names
  /// are read, from bytes that the read has at hand: a list of names already written as POSIX
  /// paths (nearly every list) is not walked again to see that it needs no change.
  const std::vector<size_t>& NotNormalPosix() const { return notNormal_; }

 private:
  static constexpr size_t kMarkEvery = 64;
  static constexpr size_t kUnknown = SIZE_MAX;
  bool Grow(size_t more);
  void Split(size_t from, char end);
  template <char kEnd>
  void SplitBy(size_t from);
  // Moves the walk's place to name `i`: from the name before it, or from the mark before it.
  void Seek(size_t i) const;
  // Seek, the step to the next name here.
  void Step(size_t i) const {
    if (at_ != kUnknown && i == at_ + 1) {
      atOffset_ += LengthAt(at_, atOffset_) + 1;
      at_ = i;
    } else {
      Seek(i);
    }
  }
  // Counts the name at `offset` (its NUL after its `length` bytes) as the next one.
  void Counted(size_t offset, size_t length) {
    if (count_ % kMarkEvery == 0) marks_.push_back(offset);
    lengths_.push_back(length < kLongName ? static_cast<uint16_t>(length) : kLongName);
    ++count_;
  }
  // The length of name `i`, which begins at `offset`.
  size_t LengthAt(size_t i, size_t offset) const {
    const uint16_t length = lengths_[i];
    return length != kLongName ? length : std::strlen(text_ + offset);
  }
  static constexpr uint16_t kLongName = UINT16_MAX;  // this long or longer: its NUL tells
  // Every name followed by a NUL, in one C heap block: realloc moves a large block by remapping
  // its pages, so the text is never held twice while it grows.
  char* text_ = nullptr;
  size_t size_ = 0;
  size_t capacity_ = 0;
  size_t count_ = 0;
  std::vector<size_t> marks_;      // where names 0, 64, 128, ... begin in text_
  std::vector<uint16_t> lengths_;  // per name: its length, or kLongName
  std::vector<size_t> notNormal_;  // NotNormalPosix
  // The walk's place: name `at_` begins at `atOffset_`.
  mutable size_t at_ = kUnknown;
  mutable size_t atOffset_ = 0;
};

/// Reads every name of `in` as NameList::Read does, into separate texts.
NamesRead ReadNames(std::istream& in, bool nulSeparated, std::vector<std::string>* names);

/// Whether `path` (NUL-terminated after its `length` bytes) is already written as
/// AbsolutePosixPath writes it: it begins with '/', has no empty, "." or ".." component and no
/// '/' at its end (the root "/" itself is fine).
bool IsNormalPosixPath(const char* path, size_t length);

/// Appends `path` made absolute against `cwd` (an absolute POSIX folder) to `out`, written as
/// POSIX paths are: runs of '/' become one, "." components go, ".." takes the component before it
/// away (never above "/"), and no '/' ends the result but the root's own. Purely textual:
/// symbolic links are not followed, as the shell does not follow them in what it hands over
/// either. Returns the length appended; nothing but the path is appended (no NUL).
size_t AppendAbsolutePosixPath(const char* cwd, size_t cwdLength, const char* path,
                               size_t pathLength, std::vector<char>* out);
/// The same as a text of its own.
std::string AbsolutePosixPath(const std::string& cwd, const std::string& path);

/// `path` with separators ('\' and '/') at its end removed, unless they are all there is or
/// they follow a drive ("C:\", "C:/"). The shell never hands over a path ending in one.
std::string StripTrailingWindowsSeparators(const std::string& path);

/// The names of a NameList as the engine gets them: name `i` is `paths[i]` when that is set
/// (an offset into `paths`' text), else (or when `paths` is empty) the name as given. Both
/// texts stay in place while the list lives, so the engine points at them (PeekName).
class NameDropList : public DropList {
 public:
  static constexpr size_t kAsGiven = SIZE_MAX;
  NameDropList(const NameList& names, const std::vector<char>& pathText,
               const std::vector<size_t>& pathStarts, size_t first, size_t count)
      : names_(names), pathText_(pathText), pathStarts_(pathStarts), first_(first), count_(count) {}
  uint32_t GetCount() override { return static_cast<uint32_t>(count_); }
  bool GetName(uint32_t index, char* out, size_t capacity) override;
  const char* PeekName(uint32_t index, size_t* length) override;
  bool PeekNames(uint32_t first, uint32_t count, const char** names, size_t* lengths) override;

 private:
  const NameList& names_;
  const std::vector<char>& pathText_;      // the paths that differ from the names, each NUL-ended
  const std::vector<size_t>& pathStarts_;  // per name: an offset into pathText_, or kAsGiven;
                                           // or empty: every name as given
  size_t first_;
  size_t count_;
};

}  // namespace listcraft
