// Thunar's actions file on any text: the checker never runs past the text or out of stack,
// its offsets lie inside the text, and an edit of a well-formed file (Listcraft's actions put in
// and taken out again) gives back a well-formed file, then the original byte for byte.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "desktop/desktop_entries.h"
#include "desktop/uca_xml.h"

using namespace listcraft;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  const UcaDocument document = ParseUca(text);
  if (!document.ok) {
    if (document.error.empty() || !document.actions.empty()) std::abort();
    return 0;
  }
  size_t last = 0;
  for (const UcaDocument::Action& action : document.actions) {
    if (action.begin < last || action.end < action.begin || action.end > text.size()) std::abort();
    last = action.end;
  }
  if (!document.rootEmpty && (document.insertAt < last || document.insertAt > text.size())) {
    std::abort();
  }

  const DesktopPlaces places{"/home/ann/.local/share", "/home/ann/.config"};
  const std::string added = ThunarActionsXml(places, MenuEntries({"Names"}, nullptr));
  auto ours = [](const UcaDocument::Action& action) {
    return IsListcraftAction(action.uniqueId, action.command);
  };
  const std::string with = EditUca(text, document, ours, added);
  const UcaDocument withDocument = ParseUca(with);
  if (!withDocument.ok) std::abort();
  const std::string without = EditUca(with, withDocument, ours, "");
  if (!ParseUca(without).ok) std::abort();
  // Unless the text held actions of Listcraft's already (taken out too) or an empty root
  // (written out in full), the round trip gives the text back.
  bool hadOurs = false;
  for (const UcaDocument::Action& action : document.actions) hadOurs = hadOurs || ours(action);
  if (!hadOurs && !document.rootEmpty && without != text) std::abort();
  return 0;
}
