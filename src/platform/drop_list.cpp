#include "platform/drop_list.h"

#include <cstring>

namespace listcraft {

bool VectorDropList::GetName(uint32_t index, char* out, size_t capacity) {
  if (index >= names_.size()) {
    out[0] = '\0';
    return false;
  }
  const std::string& name = names_[index];
  size_t n = name.size() < capacity - 1 ? name.size() : capacity - 1;
  std::memcpy(out, name.data(), n);
  out[n] = '\0';
  return true;
}

}  // namespace listcraft
