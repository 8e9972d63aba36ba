// What the kernel says of this process in /proc/self/status.
#pragma once

#include <sys/types.h>

namespace listcraft {

/// The number after "`field`:" in /proc/self/status, read in `base`; `fallback` when the file
/// or the field cannot be had.
unsigned long ProcessStatusNumber(const char* field, int base, unsigned long fallback);

/// The process's umask, read without setting it (umask() would change it for every thread);
/// 022 when it cannot be had.
mode_t CurrentUmask();

}  // namespace listcraft
