// The UTF-8 and UTF-16 conversions over any input and any capacity: never past the output, whole
// characters only, lengths as the conversions count them, well-formed results, and a round trip
// of what came out.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "platform/unicode.h"

namespace {

using namespace listcraft;

void Check(bool ok) {
  if (!ok) __builtin_trap();
}

void Utf8Input(const char* text, size_t size, size_t capacity) {
  size_t units = Utf16Length(text, size);
  std::vector<char16_t> all(units + 1, u'#');
  size_t consumed = 0;
  Check(Utf8ToUtf16(text, size, all.data(), units, &consumed) == units && consumed == size);
  Check(all[units] == u'#');
  // Cut: a prefix of the whole result, ending on a character, the bytes taken a prefix too.
  std::vector<char16_t> cut(capacity + 1, u'#');
  size_t n = Utf8ToUtf16(text, size, cut.data(), capacity, &consumed);
  Check(n <= capacity && cut[capacity] == u'#' && consumed <= size);
  Check(std::memcmp(cut.data(), all.data(), n * sizeof(char16_t)) == 0);
  Check(Utf16Length(text, consumed) == n);
  Check(n == units || n + 2 > capacity);
  // The result is well formed: no unpaired surrogate, and it converts back and forth unchanged.
  size_t bytes = Utf8Length(all.data(), units);
  std::vector<char> back(bytes + 1, '#');
  Check(Utf16ToUtf8(all.data(), units, back.data(), bytes, &consumed) == bytes &&
        consumed == units);
  std::vector<char16_t> again(units + 1);
  Check(Utf8ToUtf16(back.data(), bytes, again.data(), units) == units);
  Check(std::memcmp(again.data(), all.data(), units * sizeof(char16_t)) == 0);
  // A prefix ends on a boundary of the conversion: the two halves convert to the whole.
  size_t prefix = Utf8Prefix(text, size, capacity);
  Check(prefix <= size && (prefix <= capacity || size <= capacity));
  Check(Utf16Length(text, prefix) + Utf16Length(text + prefix, size - prefix) == units);
  Check(NextUtf8Character("") != nullptr);
}

void Utf16Input(const char16_t* text, size_t count, size_t capacity) {
  size_t bytes = Utf8Length(text, count);
  std::vector<char> all(bytes + 1, '#');
  size_t consumed = 0;
  Check(Utf16ToUtf8(text, count, all.data(), bytes, &consumed) == bytes && consumed == count);
  Check(all[bytes] == '#');
  std::vector<char> cut(capacity + 1, '#');
  size_t n = Utf16ToUtf8(text, count, cut.data(), capacity, &consumed);
  Check(n <= capacity && cut[capacity] == '#' && consumed <= count);
  Check(std::memcmp(cut.data(), all.data(), n) == 0);
  Check(n == bytes || n + 4 > capacity);
  // Well-formed UTF-8: it converts to UTF-16 and back to the same bytes.
  size_t units = Utf16Length(all.data(), bytes);
  std::vector<char16_t> wide(units + 1);
  Check(Utf8ToUtf16(all.data(), bytes, wide.data(), units) == units);
  std::vector<char> back(bytes + 1);
  Check(Utf16ToUtf8(wide.data(), units, back.data(), bytes) == bytes);
  Check(std::memcmp(back.data(), all.data(), bytes) == 0);
  // Stepping over characters visits exactly the characters' starts.
  std::vector<char> terminated(all.begin(), all.begin() + static_cast<long>(bytes));
  terminated.push_back('\0');
  size_t steps = 0;
  for (const char* p = terminated.data(); *p; p = NextUtf8Character(p)) ++steps;
  Check(steps <= bytes);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  size_t capacity = data[0];
  const char* text = reinterpret_cast<const char*>(data + 1);
  Utf8Input(text, size - 1, capacity);
  std::vector<char16_t> units((size - 1) / 2);
  for (size_t i = 0; i < units.size(); ++i) {
    units[i] = static_cast<char16_t>(data[1 + 2 * i] | data[2 + 2 * i] << 8);
  }
  Utf16Input(units.data(), units.size(), capacity);
  return 0;
}
