#include "dialog/fake/built_in_prompts.h"

#include <algorithm>

#include "dialog/shipped_text.h"
#include "platform/text.h"

namespace listcraft {

size_t BuiltInPrompts::LoadText(unsigned id, char* out, size_t size) {
  if (size == 0) return 0;
  out[0] = '\0';
  const char* text = ShippedText(id);
  if (!text || std::find(hidden_.begin(), hidden_.end(), id) != hidden_.end()) return 0;
  return CopyBounded(out, size, text);
}

void BuiltInPrompts::ShowMessage(const char* text, const char* caption) {
  messages.push_back(Message{text ? text : "", caption ? caption : ""});
}

}  // namespace listcraft
