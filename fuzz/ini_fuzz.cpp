// The INI text rules on any bytes: reads never run past their buffers, and an edit leaves a
// text whose written key reads back as written.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/ini_text.h"
#include "platform/os_types.h"

using namespace listcraft;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  // The first byte picks the buffer size of the reads; the rest is the file's text.
  size_t bufferSize = 2 + data[0] % 64;
  std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
  const char* sections[] = {"General", "Patterns", "", "[", "a b"};
  const char* keys[] = {"LastUsed", "WindowPos", "Version", "", "="};
  for (const char* section : sections) {
    char* buffer = static_cast<char*>(std::malloc(bufferSize));
    size_t n = ini::GetSection(text, section, buffer, bufferSize);
    // Ended by two NULs: after the last whole text, or at the end of a cut read (size - 2).
    bool ended =
        n <= bufferSize - 2 && buffer[n] == '\0' &&
        (n == 0 || buffer[n - 1] == '\0' || (n == bufferSize - 2 && buffer[n + 1] == '\0'));
    if (!ended) std::abort();
    for (const char* key : keys) {
      size_t copied = ini::GetString(text, section, key, "fallback", buffer, bufferSize);
      if (copied >= bufferSize || buffer[copied] != '\0') std::abort();
      std::string_view value;
      if (ini::FindValue(text, section, key, &value)) {
        ini::ParseInt(&value, -1);
        Rect rect;
        ini::DecodeStruct(value, &rect, sizeof rect);
      }
    }
    std::free(buffer);
  }
  // An edit of a fresh key reads back exactly, whatever surrounds it.
  std::string edited = text;
  if (ini::WriteString(edited, "Patterns", "FuzzKey", "fuzz=value")) {
    char back[32];
    ini::GetString(edited, "Patterns", "FuzzKey", "", back, sizeof back);
    if (std::strcmp(back, "fuzz=value") != 0) std::abort();
  }
  std::string replaced = text;
  if (ini::WriteSection(replaced, "Patterns", "FuzzKey=fuzz=value\0Other=1\0")) {
    char back[32];
    ini::GetString(replaced, "Patterns", "FuzzKey", "", back, sizeof back);
    if (std::strcmp(back, "fuzz=value") != 0) std::abort();
  }
  std::string deleted = text;
  ini::WriteString(deleted, "General", nullptr, nullptr);
  return 0;
}
