// The ordering directive at the start of a pattern, and the sort it asks for.
#pragma once

#include <cstdint>

#include "engine/file_entry.h"
#include "platform/services.h"

namespace listcraft {

enum class SortKey : uint32_t { kName = 0, kExtension = 1, kTime = 2, kSize = 3 };
enum class DirectoryGrouping : uint32_t { kNone = 0, kDirectoriesFirst = 1, kFollowDirection = 2 };

/// A parsed directive: "%s" or "%S", an optional grouping letter 'd' or 'D', an optional key
/// letter 'n', 'e', 't' or 's'.
struct SortSpec {
  uint32_t descending = 0;
  SortKey key = SortKey::kName;
  DirectoryGrouping grouping = DirectoryGrouping::kNone;
};

/// Parses a directive at the start of `pattern`. Returns the number of characters it takes (2 to
/// 4) and fills `order`, or 0 when the pattern does not begin with one (`order` untouched).
int ParseOrderingDirective(const char* pattern, SortSpec* order);

/// When `*pattern` begins with a directive: moves `*pattern` behind it and sorts `list`.
/// Otherwise changes nothing.
void ApplyOrderingDirective(const Services& services, FileList& list, const char** pattern);

/// Sorts the entries in place under `order` (whole entries are moved); returns true.
bool SortFileList(const Services& services, FileList& list, const SortSpec& order);

/// <0, 0 or >0 when `a` comes before, with, or after `b` under `order`. Two entries compare equal
/// only when their paths do. Loads find data only for a grouping or the Time and Size keys; an
/// entry whose find data cannot be loaded counts as a file of size 0 and time 0.
int CompareFileEntries(const Services& services, FileEntry& a, FileEntry& b, const SortSpec& order);

}  // namespace listcraft
