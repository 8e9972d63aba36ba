#include "dialog/fake/built_in_prompts.h"

#include <algorithm>

#include "platform/text.h"
#include "resources/resource.h"
#include "resources/strings.h"

namespace listcraft {

namespace {

struct BuiltInString {
  unsigned id;
  const char* text;
};

#define LISTCRAFT_BUILT_IN_STRING(id, text) {id, text},
const BuiltInString kStrings[] = {LISTCRAFT_STRING_TABLE(LISTCRAFT_BUILT_IN_STRING)};
#undef LISTCRAFT_BUILT_IN_STRING

}  // namespace

const char* BuiltInText(unsigned id) {
  for (const BuiltInString& s : kStrings) {
    if (s.id == id) return s.text;
  }
  return nullptr;
}

size_t BuiltInPrompts::LoadText(unsigned id, char* out, size_t size) {
  if (size == 0) return 0;
  out[0] = '\0';
  const char* text = BuiltInText(id);
  if (!text || std::find(hidden_.begin(), hidden_.end(), id) != hidden_.end()) return 0;
  return CopyBounded(out, size, text);
}

void BuiltInPrompts::ShowMessage(const char* text, const char* caption) {
  messages.push_back(Message{text ? text : "", caption ? caption : ""});
}

}  // namespace listcraft
