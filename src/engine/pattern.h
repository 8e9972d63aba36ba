// Expanding a pattern for one entry: the codes, escapes and backslash doubling.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "engine/file_entry.h"
#include "platform/services.h"

namespace listcraft {

/// The times of files that a copy wrote in local time, kept for the entries after them (one memo
/// for each thread that expands): the names of one list often share their time to the second (an
/// unpacked archive, a copied folder, files made in a burst, listed in any order), and the
/// conversion, which the C library makes under a lock of the whole process, is the costliest part
/// of "%t". A second is kept as the text it was written as, in the slot of its low bits, so the
/// seconds of a span up to kSlots long are all kept at once; a second in a kept one's slot
/// replaces it.
struct LocalTimeMemo {
  static constexpr size_t kSlots = 64;
  struct Slot {
    uint64_t second = 0;  // the file time's whole seconds
    char text[40];        // the time as WriteCivilTime writes it, `length` characters
    uint8_t length = 0;
    bool kept = false;
  };
  Slot slots[kSlots];
};

/// Where an entry stands in the list it is copied with. The copy computes the list's part once.
struct ListPlace {
  uint32_t position;  // from 1, in output order
  uint32_t count;     // entries in the list
  /// Leading characters of every path of the list that name their common folder with its
  /// trailing separator (CommonFolderLength); 0 when they have none.
  size_t commonFolderLength;
  /// The copy's memo of local times, or null: every "%t" converts its time.
  LocalTimeMemo* times = nullptr;
};

/// Whether `pattern` holds a code that depends on the whole list (%i, %N, %r or %|), so that its
/// entries cannot be expanded a part of the list at a time. Escapes and "%%" are read as the
/// expansion reads them.
bool PatternNeedsTheList(const char* pattern);

/// Whether `pattern` holds one of the codes (the letters after '%') in `codes`, reading escapes
/// and "%%" as the expansion reads them.
bool PatternUsesCode(const char* pattern, const char* codes);

/// Expands `pattern` (NUL-terminated, without an ordering directive: "%s" here is the size) for
/// `entry`, standing at `place` in its list (null: a list of this entry alone), into `out`. On
/// entry `*length` is the capacity of `out` (at least 1); at most capacity - 1 characters and a NUL
/// are written, a longer text being cut. On success `*length` is the number of characters written.
/// Fails, touching neither `out` nor `*length`, when the attributes of the entry's path cannot be
/// read at this moment. Every call asks the file system once: for the find data when the pattern
/// writes "%s" or "%t", else for the attributes; but find data that a sort of the list loaded and
/// that no expansion has written yet (FileEntry::TakeUnusedFindData), and attributes kept by the
/// queries ahead of a copy (FileEntry::TakeUnusedAttributes), are written without asking.
/// "%s" of an entry whose find data cannot be loaded (a drive root) writes 0, "%t" nothing; "%t"
/// of a time in the second that the place's memo keeps (ListPlace::times) is written from it, and
/// a time converted is kept there. The
/// first "%|" ends the expansion of the last entry of the list; for any other it writes nothing.
bool ExpandPattern(const Services& services, const char* pattern, FileEntry& entry, char* out,
                   size_t* length, const ListPlace* place = nullptr);

/// A pattern of full paths and fixed text alone ("%f\n", "'%f', "): no code but %f and "%%", no
/// doubling, taken apart once for a whole copy, so that an entry costs its one query and a few
/// copies, its length known ahead.
class PathsPattern {
 public:
  /// Takes `pattern` (without an ordering directive) apart; ok() is false for a null one, one
  /// with any other code, more than kMostPaths paths or more than kMostText bytes of fixed text.
  explicit PathsPattern(const char* pattern);
  bool ok() const { return ok_; }
  /// The length of the expansion for a path of `pathLength` bytes.
  size_t Length(size_t pathLength) const { return fixed_ + paths_ * pathLength; }
  /// The length of the expansions of `count` paths of `pathBytes` bytes in all, in `*length`;
  /// false when that is beyond a size_t.
  bool LengthOfAll(size_t count, size_t pathBytes, size_t* length) const {
    size_t fixed = 0, paths = 0;
    return !__builtin_mul_overflow(fixed_, count, &fixed) &&
           !__builtin_mul_overflow(paths_, pathBytes, &paths) &&
           !__builtin_add_overflow(fixed, paths, length);
  }
  /// Writes the expansion of `entry` at `out` (room for Length of its path, no NUL written), the
  /// text that ExpandPattern writes, asking the file system as it asks. False, with nothing
  /// written, when the attributes cannot be read.
  bool Expand(const Services& services, FileEntry& entry, char* out) const {
    uint32_t attributes;
    if (!entry.TakeUnusedAttributes(&attributes)) attributes = Query(services, entry);
    if (attributes == kInvalidFileAttributes) return false;
    const char* path = entry.GetPath();
    const size_t length = entry.GetPathLength();
    size_t from = 0;
    for (size_t k = 0; k < paths_; ++k) {
      out = Piece(from, pieceEnd_[k], out);
      CopyBytes(out, path, length);
      out += length;
      from = pieceEnd_[k];
    }
    Piece(from, fixed_, out);
    return true;
  }

  /// Expand for `count` entries one after the other from `out`, which has room for all of them:
  /// the index of the first entry whose attributes cannot be read (what came before it written,
  /// nothing of it), or `count` when all are written.
  uint32_t ExpandAll(const Services& services, FileEntry* entries, uint32_t count, char* out) const;

  static constexpr size_t kMostPaths = 16;
  static constexpr size_t kMostText = 256;

 private:
  // The attributes of an entry that were not kept for it: ExpandPattern's one query.
  static uint32_t Query(const Services& services, FileEntry& entry);
  // Copies the fixed text [from, end) to `out`; returns the end of what it wrote. The pieces
  // are mostly empty or one character ("%f\n"), which a call would cost more than.
  char* Piece(size_t from, size_t end, char* out) const {
    if (end - from == 1) {
      *out++ = text_[from];
    } else if (end > from) {
      CopyBytes(out, text_ + from, end - from);
      out += end - from;
    }
    return out;
  }
  // memcpy for the short texts of paths, without a call: up to 64 bytes as two overlapping
  // copies of 16 or 32 (the first bytes and the last), longer ones 32 at a time and then so.
  static void CopyBytes(char* out, const char* in, size_t n) {
    if (n >= 16) {
      for (; n > 64; n -= 32, in += 32, out += 32) Copy16(out, in, 2);
      if (n > 32) {
        Copy16(out, in, 2);
        Copy16(out + n - 32, in + n - 32, 2);
      } else {
        Copy16(out, in, 1);
        Copy16(out + n - 16, in + n - 16, 1);
      }
    } else if (n >= 8) {
      std::memcpy(out, in, 8);
      std::memcpy(out + n - 8, in + n - 8, 8);
    } else if (n >= 4) {
      std::memcpy(out, in, 4);
      std::memcpy(out + n - 4, in + n - 4, 4);
    } else {
      for (size_t i = 0; i < n; ++i) out[i] = in[i];
    }
  }

  // `blocks` (1 or 2) blocks of sixteen bytes.
  static void Copy16(char* out, const char* in, int blocks) {
    std::memcpy(out, in, 16);
    if (blocks == 2) std::memcpy(out + 16, in + 16, 16);
  }

  char text_[kMostText];                 // the fixed pieces, one after the other
  uint16_t pieceEnd_[kMostPaths + 1]{};  // piece k ends at pieceEnd_[k]; a path follows it
  size_t paths_ = 0;
  size_t fixed_ = 0;
  bool ok_ = false;
};

}  // namespace listcraft
