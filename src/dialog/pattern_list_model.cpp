#include "dialog/pattern_list_model.h"

#include <new>

namespace listcraft {

bool PatternList::GetWholeCellText(int row, int column, std::string* out) {
  try {
    // A cut leaves at most the three bytes of a character that did not fit unused.
    for (size_t size = 1024;; size *= 2) {
      out->assign(size, '\0');
      const size_t copied = GetCellText(row, column, &(*out)[0], size);
      if (copied + 4 < size) {
        out->resize(copied);
        return true;
      }
    }
  } catch (const std::bad_alloc&) {
    out->clear();
    return false;
  }
}

}  // namespace listcraft
