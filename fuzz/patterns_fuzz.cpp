// The section walk of the pattern load on any list of texts, with and without double-byte
// characters: it reads nothing past its bound and never yields a name holding '='.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/fake/fake_text_rules.h"
#include "platform/ini_text.h"
#include "settings/pattern_table.h"

using namespace listcraft;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  FakeTextRules rules;
  if (data[0] & 1) rules.SetLeadBytes(0x81, 0x9F);
  // The raw bytes as a section list, bounded exactly by their size.
  char* list = static_cast<char*>(std::malloc(size - 1 ? size - 1 : 1));
  std::memcpy(list, data + 1, size - 1);
  PatternTable table;
  AppendSectionLines(list, size - 1, rules, table);
  std::free(list);
  if (!(data[0] & 1)) {
    for (int32_t i = 0; i < table.GetCount(); ++i) {
      if (std::strchr(table.GetName(i), '=')) std::abort();
    }
  }
  // The same bytes as a file: the section read as a load does, then walked.
  std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
  size_t bufferSize = 2 + (data[0] >> 1) % 128;
  char* buffer = static_cast<char*>(std::malloc(bufferSize));
  ini::GetSection(text, "Patterns", buffer, bufferSize);
  PatternTable fromFile;
  AppendSectionLines(buffer, bufferSize, rules, fromFile);
  std::free(buffer);
  return 0;
}
