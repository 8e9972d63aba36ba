// The DROPFILES reader over any block: names stay inside it, come out as well-formed UTF-8 (wide
// blocks with any units, unpaired surrogates included), are cut on character boundaries, and
// reading order does not matter.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "engine/drop_files.h"
#include "platform/fake/fake_text_rules.h"
#include "platform/unicode.h"

namespace {

void Check(bool ok) {
  if (!ok) __builtin_trap();
}

// Well formed: to UTF-16 and back gives the same bytes.
bool IsWellFormedUtf8(const std::string& text) {
  std::vector<char16_t> wide(text.size() + 1);
  size_t units = listcraft::Utf8ToUtf16(text.data(), text.size(), wide.data(), wide.size());
  std::vector<char> back(3 * units + 1);
  size_t bytes = listcraft::Utf16ToUtf8(wide.data(), units, back.data(), back.size());
  return std::string(back.data(), bytes) == text;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace listcraft;
  // An exact copy: the fuzzer's own buffer may have slack that hides a read past the end.
  std::vector<uint8_t> block(data, data + size);
  FakeTextRules text;
  DropFilesList list(block.empty() ? nullptr : block.data(), block.size(), text);
  uint32_t count = list.GetCount();
  Check(count <= size);
  std::vector<std::string> forward;
  char name[260];
  for (uint32_t i = 0; i < count; ++i) {
    Check(list.GetName(i, name, sizeof name));
    size_t n = std::strlen(name);
    Check(n <= 259 && (n > 0 || list.IsWide()));
    Check(IsWellFormedUtf8(name));
    forward.push_back(name);
  }
  Check(!list.GetName(count, name, sizeof name) && name[0] == '\0');
  // Backwards, and with a small capacity: the same names, cut.
  for (uint32_t i = count; i-- > 0;) {
    char small[5];
    Check(list.GetName(i, small, sizeof small));
    Check(forward[i].compare(0, std::strlen(small), small) == 0);
    Check(std::strlen(small) == Utf8Prefix(forward[i].data(), forward[i].size(), 4));
  }
  return 0;
}
