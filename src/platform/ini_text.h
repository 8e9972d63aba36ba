// The text of an INI file and the edits of the platform's profile calls on it, in memory.
//
// Rules (those of the Windows calls, so one file serves both platforms): a line "[name]" opens
// a section; "key=value" lines follow; keys and section names match without regard to ASCII
// case; white space around keys and values is not part of them; a value wrapped in matching
// quotes reads without them; lines starting with ';' are comments. Reads use the first section
// and the first key of a name. Edits keep every other line byte for byte; lines they write end
// in CR LF, as the Windows calls write them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace listcraft {
namespace ini {

/// The value of `key` in `section` (trimmed, quotes not yet removed). False when the section,
/// the key or its equals sign is missing.
bool FindValue(std::string_view text, const char* section, const char* key,
               std::string_view* value);

/// A value without the matching quotes (" or ') that wrap it, as the profile calls read it.
std::string_view Unquote(std::string_view value);

/// GetPrivateProfileStringA on `text`: value (quotes removed) or `fallback`, cut to `size` - 1.
size_t GetString(std::string_view text, const char* section, const char* key, const char* fallback,
                 char* out, size_t size);

/// GetPrivateProfileIntA on a value: optional sign, decimal or "0x" hex digits, wrapping as the
/// platform's 32-bit accumulation does; `fallback` when the value is missing or empty.
int32_t ParseInt(const std::string_view* value, int32_t fallback);

/// GetPrivateProfileSectionA on `text` (see Profile::GetSection).
size_t GetSection(std::string_view text, const char* section, char* out, size_t size);

/// WritePrivateProfileStringA on `text`: `key` null deletes the section, `value` null deletes
/// the key, else the key is replaced in place or appended after the last line of its section
/// (the section appended at the end when missing). False, `text` unchanged, when a name or the
/// value holds a line break, a key is empty or starts with '[' or ';' (it could not be read
/// back), or the section is null.
bool WriteString(std::string& text, const char* section, const char* key, const char* value);

/// WritePrivateProfileSectionA on `text`: the lines of `section` become `list` (NUL-terminated
/// texts ended by an empty one), written as given, in place of the old ones (comments in the
/// section included) or in a new section at the end. False, `text` unchanged, when an entry
/// holds a line break or the section is null.
bool WriteSection(std::string& text, const char* section, const char* list);

/// The struct-in-profile form: every byte as two upper-case hex digits, then the checksum.
std::string EncodeStruct(const void* data, size_t size);
/// Decodes `value` into `data` only when it holds exactly `size` bytes and a matching checksum
/// (hex digits of either case); `data` is untouched otherwise.
bool DecodeStruct(std::string_view value, void* data, size_t size);

}  // namespace ini
}  // namespace listcraft
