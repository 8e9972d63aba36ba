#include "platform/fake/fake_clipboard.h"

namespace listcraft {

bool FakeClipboard::SetText(const char* newText) {
  ++calls;
  if (refuse || !newText) return false;
  text = newText;
  return true;
}

}  // namespace listcraft
