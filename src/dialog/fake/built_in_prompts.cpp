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

const BuiltInString kStrings[] = {
    {IDS_NAME_EXISTS, LISTCRAFT_TEXT_NAME_EXISTS},
    {IDS_NAME_INVALID, LISTCRAFT_TEXT_NAME_INVALID},
    {IDS_NO_MEMORY, LISTCRAFT_TEXT_NO_MEMORY},
    {IDS_LINK_URL, LISTCRAFT_TEXT_LINK_URL},
    {IDS_NEW_NAME_FORM, LISTCRAFT_TEXT_NEW_NAME_FORM},
    {IDS_SENDTO_ENTRY, LISTCRAFT_TEXT_SENDTO_ENTRY},
    {IDS_SETTINGS_FILE, LISTCRAFT_TEXT_SETTINGS_FILE},
    {IDS_MENU_HELP, LISTCRAFT_TEXT_MENU_HELP},
    {ID_CMD_COPY, LISTCRAFT_TEXT_CMD_COPY},
    {ID_CMD_CLOSE, LISTCRAFT_TEXT_CMD_CLOSE},
    {ID_CMD_INSERT, LISTCRAFT_TEXT_CMD_INSERT},
    {ID_CMD_DELETE, LISTCRAFT_TEXT_CMD_DELETE},
    {ID_CMD_HELP, LISTCRAFT_TEXT_CMD_HELP},
    {ID_CMD_DEFAULT, LISTCRAFT_TEXT_CMD_DEFAULT},
};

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
