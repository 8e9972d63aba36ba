// A drop list for tests: names from a vector, reads counted, and one index that can fail.
#pragma once

#include <string>
#include <vector>

#include "platform/drop_list.h"

namespace listcraft {

class FakeDropList : public VectorDropList {
 public:
  FakeDropList() = default;
  explicit FakeDropList(std::vector<std::string> names) : VectorDropList(std::move(names)) {}

  int countReads = 0;
  int nameReads = 0;
  /// GetName of this index fails (out empty) although it lies below the count; -1: none.
  long failingIndex = -1;

  uint32_t GetCount() override;
  bool GetName(uint32_t index, char* out, size_t capacity) override;
};

}  // namespace listcraft
