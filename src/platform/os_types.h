// The few Windows record layouts and constants that portable code names. Portable code never
// includes <windows.h>; these mirror its layouts so that values cross the seam unchanged.
#pragma once

#include <cstddef>
#include <cstdint>

namespace listcraft {

/// Same layout as the platform's FILETIME: 100 ns intervals since 1601-01-01 (UTC).
struct FileTime {
  uint32_t dwLowDateTime;
  uint32_t dwHighDateTime;
};

/// A moment as a calendar and a clock show it (the fields of the platform's SYSTEMTIME that the
/// system writes), in the user's time zone.
struct CivilTime {
  uint16_t year;
  uint16_t month;   // 1 to 12
  uint16_t day;     // 1 to 31
  uint16_t hour;    // 0 to 23
  uint16_t minute;  // 0 to 59
  uint16_t second;  // 0 to 59 (60 for a leap second where the platform has one)
};

/// Same layout as the platform's RECT: 16 bytes, four signed 32-bit edges.
struct Rect {
  int32_t left;
  int32_t top;
  int32_t right;
  int32_t bottom;
};

/// Path and text buffers are this many bytes; texts in them hold at most kMaxPath - 1 characters.
constexpr size_t kMaxPath = 260;
/// The most bytes of one name the engine holds (PATH_MAX on Linux); a name of the selection that
/// does not fit is too long for every platform, and so refused whole.
constexpr size_t kMaxNameBytes = 4096;
/// Every caller holds a pattern in a buffer of this many bytes.
constexpr size_t kPatternBuffer = 256;

constexpr uint32_t kInvalidFileAttributes = 0xFFFFFFFFu;
constexpr uint32_t kFileAttributeReadOnly = 0x01;
constexpr uint32_t kFileAttributeDirectory = 0x10;
constexpr uint32_t kFileAttributeNormal = 0x80;

}  // namespace listcraft
