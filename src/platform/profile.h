// The profile (INI) calls, each naming its file. On Windows they are the platform's own
// Get/WritePrivateProfile*A calls; on POSIX an INI layer that reads and writes the same text, so
// one settings file serves both.
#pragma once

#include <cstddef>
#include <cstdint>

namespace listcraft {

class Profile {
 public:
  virtual ~Profile() = default;

  /// GetPrivateProfileStringA: the key's value, or `fallback` when the key, its section or the
  /// file is missing, cut to `size` - 1 characters and NUL-terminated. Returns the characters
  /// copied. `size` 0 copies nothing.
  virtual size_t GetString(const char* file, const char* section, const char* key,
                           const char* fallback, char* out, size_t size) = 0;

  /// GetPrivateProfileIntA: the key's value read as a decimal integer (leading digits, optional
  /// sign), or `fallback` when the key is missing; taken as a signed 32-bit value.
  virtual int32_t GetInt(const char* file, const char* section, const char* key,
                         int32_t fallback) = 0;

  /// GetPrivateProfileSectionA: every "key=value" line of the section in file order, each
  /// NUL-terminated, the list ended by an empty text. A missing file or section gives the empty
  /// list. An entry that does not fit is cut and the list still ended properly. The result is
  /// the bytes used without the final NUL, or `size` - 2 when the read left at most two bytes
  /// free: the platform's sign that the list may have been cut. `size` must be at least 2.
  virtual size_t GetSection(const char* file, const char* section, char* out, size_t size) = 0;

  /// WritePrivateProfileStringA. With a key and a value: creates the file and the section when
  /// missing (never a folder), replaces the value of a present key (case-insensitive match),
  /// else appends the key at the end of the section. A null `value` deletes the key; a null
  /// `key` deletes the whole section. False when the file cannot be written.
  virtual bool WriteString(const char* file, const char* section, const char* key,
                           const char* value) = 0;

  /// WritePrivateProfileSectionA: the section's lines become those of `list` ("key=value"
  /// texts, each NUL-terminated, ended by an empty text), in place when the section exists,
  /// else in a new section at the end; an empty list leaves the section empty. One write of
  /// the file. False, nothing written, when an entry holds a line break or the file cannot be
  /// written.
  virtual bool WriteSection(const char* file, const char* section, const char* list) = 0;

  /// GetPrivateProfileStructA: true only when the stored text decodes to exactly `size` bytes
  /// with a matching checksum; `data` is untouched otherwise.
  virtual bool GetStruct(const char* file, const char* section, const char* key, void* data,
                         size_t size) = 0;

  /// WritePrivateProfileStructA: each byte as two upper-case hex digits, then the checksum (the
  /// sum of the bytes mod 256) as two more.
  virtual bool WriteStruct(const char* file, const char* section, const char* key, const void* data,
                           size_t size) = 0;
};

}  // namespace listcraft
