#include "platform/drop_list.h"

#include "platform/text.h"

namespace listcraft {

bool VectorDropList::GetName(uint32_t index, char* out, size_t capacity) {
  if (index >= names_.size()) {
    CopyBounded(out, capacity, "");
    return false;
  }
  CopyBounded(out, capacity, names_[index]);
  return true;
}

}  // namespace listcraft
