#include "platform/drop_list.h"

#include "platform/text.h"

namespace listcraft {

bool DropList::PeekNames(uint32_t first, uint32_t count, const char** names, size_t* lengths) {
  for (uint32_t k = 0; k < count; ++k) {
    names[k] = PeekName(first + k, &lengths[k]);
    if (!names[k]) return false;
  }
  return true;
}

bool VectorDropList::GetName(uint32_t index, char* out, size_t capacity) {
  if (index >= names_.size()) {
    CopyBounded(out, capacity, "");
    return false;
  }
  CopyBounded(out, capacity, names_[index]);
  return true;
}

}  // namespace listcraft
