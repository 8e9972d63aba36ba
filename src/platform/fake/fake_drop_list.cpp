#include "platform/fake/fake_drop_list.h"

namespace listcraft {

uint32_t FakeDropList::GetCount() {
  ++countReads;
  return VectorDropList::GetCount();
}

bool FakeDropList::GetName(uint32_t index, char* out, size_t capacity) {
  ++nameReads;
  if (static_cast<long>(index) == failingIndex) {
    out[0] = '\0';
    return false;
  }
  return VectorDropList::GetName(index, out, capacity);
}

}  // namespace listcraft
