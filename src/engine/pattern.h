// Expanding a pattern for one entry: the codes, escapes and backslash doubling.
#pragma once

#include <cstddef>

#include "engine/file_entry.h"
#include "platform/services.h"

namespace listcraft {

/// Expands `pattern` (NUL-terminated, without an ordering directive: "%s" here is the size) for
/// `entry` into `out`. On entry `*length` is the capacity of `out` (at least 1); at most
/// capacity - 1 characters and a NUL are written, a longer text being cut. On success `*length`
/// is the number of characters written. Fails, touching neither `out` nor `*length`, when the
/// attributes of the entry's path cannot be read at this moment; every call reads them afresh.
/// "%s" of an entry whose find data cannot be loaded (a drive root) writes 0.
bool ExpandPattern(const Services& services, const char* pattern, FileEntry& entry, char* out,
                   size_t* length);

}  // namespace listcraft
