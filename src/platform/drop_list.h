// A selection handed in by the shell (or a stand-in): a count, and a name by index.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace listcraft {

class DropList {
 public:
  virtual ~DropList() = default;
  /// Number of names.
  virtual uint32_t GetCount() = 0;
  /// Copies name `index` into `out` (room for `capacity` bytes, at least 1), cut to capacity - 1
  /// characters and NUL-terminated. False, with `out` empty, for an index out of range.
  virtual bool GetName(uint32_t index, char* out, size_t capacity) = 0;
  /// Name `index` where the list holds it, NUL-terminated, with its length in `*length`, for a
  /// list whose names stay in place and unchanged while it lives, so that a reader may point at
  /// them instead of copying each; null (as here) when the list does not hold them so, or for an
  /// index out of range: GetName then copies.
  virtual const char* PeekName(uint32_t index, size_t* length) {
    (void)index;
    (void)length;
    return nullptr;
  }
  /// PeekName for names `first` to `first + count - 1` at once: each in `names`, its length in
  /// `lengths` (room for `count` each). False when PeekName gives null for any of them; what was
  /// written then means nothing. This one asks PeekName for each; a list that can walk its names
  /// more cheaply gives them so.
  virtual bool PeekNames(uint32_t first, uint32_t count, const char** names, size_t* lengths);
};

/// A selection held as a list of texts (the command line, standard input, tests).
class VectorDropList : public DropList {
 public:
  VectorDropList() = default;
  explicit VectorDropList(std::vector<std::string> names) : names_(std::move(names)) {}
  void Add(std::string name) { names_.push_back(std::move(name)); }
  uint32_t GetCount() override { return static_cast<uint32_t>(names_.size()); }
  bool GetName(uint32_t index, char* out, size_t capacity) override;

 private:
  std::vector<std::string> names_;
};

}  // namespace listcraft
