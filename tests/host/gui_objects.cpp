#include "gui_objects.h"

#include <winternl.h>

#include <cstdint>

#include "platform/win32/scoped_win32.h"

namespace listcraft {
namespace host {
namespace {

// The layout of one entry of the GDI handle table (x64), as Windows and Wine share it.
struct GdiHandleEntry {
  uint64_t object;
  uint32_t owner;
  uint16_t unique;
  uint8_t type;
  uint8_t flags;
  uint64_t userPointer;
};
static_assert(sizeof(GdiHandleEntry) == 24, "GDI handle entry layout");

constexpr size_t kGdiHandles = 0x10000;
constexpr size_t kPebGdiTableOffset = 0xF8;  // PEB.GdiSharedHandleTable on x64

// GCC sees the TEB read through the segment register as an access to an empty array.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Warray-bounds"
const char* ProcessEnvironmentBlock() {
  return reinterpret_cast<const char*>(NtCurrentTeb()->ProcessEnvironmentBlock);
}
#pragma GCC diagnostic pop

DWORD CountGdiTable() {
  const char* peb = ProcessEnvironmentBlock();
  const GdiHandleEntry* table =
      *reinterpret_cast<const GdiHandleEntry* const*>(peb + kPebGdiTableOffset);
  if (!table) return 0;
  DWORD count = 0;
  for (size_t i = 0; i < kGdiHandles; ++i) {
    if (table[i].type != 0) ++count;
  }
  return count;
}

// User handles are (slot * 2 + 0x20) with the slot's generation in the high word; a high word
// of 0 matches any generation.
DWORD CountUserSlots() {
  DWORD count = 0;
  for (uintptr_t slot = 0; slot < 0x7FF0; ++slot) {
    uintptr_t handle = slot * 2 + 0x20;
    if (IsMenu(reinterpret_cast<HMENU>(handle)) || IsWindow(reinterpret_cast<HWND>(handle))) {
      ++count;
    }
  }
  return count;
}

}  // namespace

GuiCounts CountGuiObjects() {
  GuiCounts counts;
  HANDLE self = GetCurrentProcess();
  counts.gdi = GetGuiResources(self, GR_GDIOBJECTS);
  counts.user = GetGuiResources(self, GR_USEROBJECTS);
  counts.method = "GetGuiResources";
  if (counts.gdi == 0 && counts.user == 0) {
    counts.gdi = CountGdiTable();
    counts.user = CountUserSlots();
    counts.method = "handle tables";
  }
  return counts;
}

bool CountsSeeNewObjects() {
  GuiCounts before = CountGuiObjects();
  ScopedBitmap bitmap(CreateBitmap(4, 4, 1, 1, nullptr));
  ScopedMenu menu(CreatePopupMenu());
  GuiCounts during = CountGuiObjects();
  bitmap.Reset();
  menu.Reset();
  GuiCounts after = CountGuiObjects();
  return during.gdi == before.gdi + 1 && during.user == before.user + 1 &&
         after.gdi == before.gdi && after.user == before.user;
}

}  // namespace host
}  // namespace listcraft
