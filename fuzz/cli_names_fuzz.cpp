// The names on standard input, line- or NUL-separated, from any bytes: every name read is a
// piece of the input between separators, none is empty, and none is lost or made up. Without
// -0 a NUL in the input is reported, never taken as the end of a name. The names found not to be
// in normal POSIX form as they were split are exactly those IsNormalPosixPath refuses.
// Input: a flags byte (bit 0: NUL-separated), then standard input.
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "cli/names.h"

namespace {

using namespace listcraft;

void Check(bool ok) {
  if (!ok) __builtin_trap();
}

// The names of `input` as the rules give them, found the slow way.
std::vector<std::string> Expected(const std::string& input, bool nulSeparated) {
  std::vector<std::string> names;
  const char end = nulSeparated ? '\0' : '\n';
  size_t start = 0;
  while (start < input.size()) {
    size_t stop = input.find(end, start);
    if (stop == std::string::npos) stop = input.size();
    std::string name = input.substr(start, stop - start);
    if (!nulSeparated && !name.empty() && name.back() == '\r') name.pop_back();
    if (!name.empty()) names.push_back(name);
    start = stop + 1;
  }
  return names;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  const bool nulSeparated = data[0] & 1;
  const std::string input(reinterpret_cast<const char*>(data + 1), size - 1);
  std::istringstream in(input);
  std::vector<std::string> names;
  NamesRead result = ReadNames(in, nulSeparated, &names);
  const bool hasNul = input.find('\0') != std::string::npos;
  if (!nulSeparated && hasNul) {
    Check(result == NamesRead::kNulInLine);
    return 0;
  }
  Check(result == NamesRead::kRead);
  Check(names == Expected(input, nulSeparated));
  for (const std::string& name : names) Check(!name.empty());
  std::istringstream again(input);
  NameList list;
  Check(list.Read(again, nulSeparated) == NamesRead::kRead);
  std::vector<size_t> refused;
  for (size_t i = 0; i < names.size(); ++i) {
    if (!IsNormalPosixPath(names[i].c_str(), names[i].size())) refused.push_back(i);
  }
  Check(list.NotNormalPosix() == refused);
  return 0;
}
