// What the pattern dialog shows of a pattern before the copy: the texts of the first names of
// the selection, as the copy writes them, and how many names there are in all.
#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/file_entry.h"
#include "platform/drop_list.h"
#include "platform/services.h"

namespace listcraft {

class SelectionPreview {
 public:
  /// Names shown at most.
  static constexpr uint32_t kShownNames = 3;

  /// Reads the names of `drop` once; never touches the file system. `services` must outlive
  /// the preview.
  SelectionPreview(const Services& services, DropList& drop);
  SelectionPreview(const SelectionPreview&) = delete;
  SelectionPreview& operator=(const SelectionPreview&) = delete;

  uint32_t count() const { return static_cast<uint32_t>(list_.GetCount()); }

  /// Writes into `out` (`capacity` bytes, at least 1; always NUL-terminated, cut to fit) the
  /// texts that `pattern` gives for the first kShownNames names, joined as the copy joins them,
  /// every line break as CR LF; then, when names are left out, a line "... (12 names)". The
  /// list codes (%i, %N, %r, %|) see the whole selection. A leading ordering directive by name
  /// or extension orders the names as the copy will; one that needs the disk (time, size,
  /// folders first) is not applied, and the last line says "sorted when copied". Each shown
  /// name costs the one attribute query of its expansion; a name that cannot be read is shown
  /// as "<path>: not found". Returns the characters written.
  size_t Build(const char* pattern, char* out, size_t capacity);

 private:
  const Services& services_;
  FileList list_;
  size_t commonFolder_;
};

}  // namespace listcraft
