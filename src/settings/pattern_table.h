// The user's named patterns: the Patterns section of a settings file and its in-memory table.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/text_rules.h"
#include "settings/settings_file.h"

namespace listcraft {

/// An ordered list of (name, format) pairs with owned copies. Names are not examined:
/// duplicates, empty names and empty formats are kept as they come. Not shared between threads.
class PatternTable {
 public:
  PatternTable() = default;
  ~PatternTable() { Clear(); }
  PatternTable(const PatternTable&) = delete;
  PatternTable& operator=(const PatternTable&) = delete;

  /// Appends copies of both texts (null counts as empty). False when memory ran out; the table
  /// is then unchanged.
  bool Add(const char* name, const char* format);
  /// Same, with the name's first `nameLength` characters (`name` need not end there).
  bool Add(const char* name, size_t nameLength, const char* format);
  int32_t GetCount() const { return static_cast<int32_t>(pairs_.size()); }
  /// The texts of pair `index` (0 to count - 1), owned by the table until Clear: the name and
  /// the format as stored, whole.
  const char* GetName(int32_t index) const { return pairs_[index].name; }
  const char* GetFormat(int32_t index) const { return pairs_[index].format; }
  /// The format as the copy and the menus use it, cut to the pattern length
  /// (CutToPatternLength).
  const char* GetPattern(int32_t index) const {
    return pairs_[index].pattern ? pairs_[index].pattern : pairs_[index].format;
  }
  /// Frees every pair; count 0.
  void Clear() { Clear(0); }

 private:
  struct Pair {
    char* name;
    char* format;
    char* pattern;  // the cut format when it differs from `format`, else null
  };
  void Clear(size_t from);
  std::vector<Pair> pairs_;
};

/// Bytes of the Patterns section that a load reads; lines beyond stay on disk and survive saves.
constexpr size_t kPatternSectionRead = 32000;

/// Appends a pair for every text of `list` (NUL-terminated texts ended by an empty one, as the
/// section read gives them) that holds an equals sign: the name ends at the first one (found
/// multibyte-aware), the format is the rest. Texts without one are skipped. False at once
/// when an Add fails. `size` bounds the walk: nothing at or past list + size is read.
bool AppendSectionLines(const char* list, size_t size, TextRules& text, PatternTable& table);

/// Why a name cannot be a key of the Patterns section and be read back as written: kEmpty;
/// kEquals (the name would end there); kLineBreak; kCommentOrSection (it begins with ';' or
/// '[', so the line would read as a comment or a section); kEdgeSpace (white space at either
/// end, which the file drops). kStorable when none of these holds.
enum class NameProblem { kStorable, kEmpty, kEquals, kLineBreak, kCommentOrSection, kEdgeSpace };
NameProblem CheckPatternName(const char* name);

/// What a load read of the section, against what the section holds.
struct LoadReport {
  size_t readLines = 0;      ///< lines of the section the load took (with or without '=')
  size_t sectionLines = 0;   ///< lines the section holds; more than readLines when it was cut
  size_t longestUnread = 0;  ///< bytes of the longest line left unread (0: none)
  /// Why the load failed, in words: the file is there but could not be read (the system's
  /// reason), or memory ran out. Empty after a load that succeeded.
  std::string problem;
};

/// Appends the first 32000 bytes' worth of the Patterns section of `file` to `table`. A line
/// that the limit cut is not loaded; one that fits exactly is, since a read that fills the
/// buffer is checked against a read with a larger one before anything is dropped. True when
/// every line with an equals sign was appended. False, with nothing appended, when the file is
/// there but cannot be read (a folder, no permission, held by another process with a share mode
/// that refuses readers): the platform's reads would give an empty section, which is not what
/// the file holds, so the load is no copy of it to write back. The file is held open for the
/// load's reads (ProfileReadHold). `report`, when given, tells what was left and why a load
/// failed. The equals signs are found with the file's text rules.
bool LoadPatterns(const SettingsFile& file, PatternTable& table, LoadReport* report = nullptr);

/// Replaces the Patterns section of `file` with the pairs of `table`, in order (pairs whose
/// names match without regard to case become one line: the first's place, the last's format),
/// in one write, so that a failed or interrupted save leaves the old section whole. Lines that
/// lie beyond the 32000 bytes a load reads, and so were never in a loaded table, are written
/// back after the table's pairs unless the table has their name. A pair whose name holds a line
/// break or begins with ';' or '[' (it would come back as a comment or a section, or not at
/// all), or whose format holds a line break, is left out. An empty result removes the section. The
/// whole save holds the file's update lock, so that no other process's update falls between its
/// read and its write. False, with the cause in `why` when given, when nothing was written: the
/// file is there but cannot be read (its lines beyond the load cannot be kept), memory ran out, or
/// the write failed; the section is then as it was.
bool SavePatterns(const SettingsFile& file, const PatternTable& table, std::string* why = nullptr);

/// Writes one pattern into the Patterns section of `file`: an existing key of that name takes
/// the new format in place, a new one goes to the end. False, writing nothing, when the name or
/// the format is null or empty, or the name is one the file cannot hold (CheckPatternName);
/// otherwise the write's result.
bool WritePattern(const SettingsFile& file, const char* name, const char* format);

}  // namespace listcraft
