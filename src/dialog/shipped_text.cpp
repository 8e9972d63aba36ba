#include "dialog/shipped_text.h"

#include "resources/resource.h"
#include "resources/strings.h"

namespace listcraft {
namespace {

struct ShippedString {
  unsigned id;
  const char* text;
};

#define LISTCRAFT_SHIPPED_STRING(id, text) {id, text},
const ShippedString kStrings[] = {LISTCRAFT_STRING_TABLE(LISTCRAFT_SHIPPED_STRING)};
#undef LISTCRAFT_SHIPPED_STRING

}  // namespace

const char* ShippedText(unsigned id) {
  for (const ShippedString& s : kStrings) {
    if (s.id == id) return s.text;
  }
  return nullptr;
}

}  // namespace listcraft
