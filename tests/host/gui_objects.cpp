#include "gui_objects.h"

#include <winternl.h>

#include <cstdint>

#include "platform/win32/scoped_win32.h"

namespace listcraft {
namespace host {
namespace {

// The layout of one entry of Wine's GDI handle table: the same in a 32-bit process, since both
// halves of WoW64 share the table.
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
constexpr size_t kPeb64GdiTable = 0xF8;  // PEB.GdiSharedHandleTable, 64-bit
#ifndef _WIN64
constexpr size_t kPeb32GdiTable = 0x94;        // PEB.GdiSharedHandleTable, 32-bit
constexpr size_t kTeb32GdiBatchCount = 0xF70;  // TEB.GdiBatchCount, 32-bit
constexpr size_t kTeb64Peb = 0x60;             // TEB.ProcessEnvironmentBlock, 64-bit
#endif

template <class T>
T Read(uintptr_t address) {
  return *reinterpret_cast<const T*>(address);
}

// GCC sees the TEB read through the segment register as an access to an empty array.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Warray-bounds"
#ifndef _WIN64
uintptr_t ThreadEnvironmentBlock() { return reinterpret_cast<uintptr_t>(NtCurrentTeb()); }
#endif
uintptr_t ProcessEnvironmentBlock() {
  return reinterpret_cast<uintptr_t>(NtCurrentTeb()->ProcessEnvironmentBlock);
}
#pragma GCC diagnostic pop

const GdiHandleEntry* GdiTable() {
#ifdef _WIN64
  return Read<const GdiHandleEntry*>(ProcessEnvironmentBlock() + kPeb64GdiTable);
#else
  // Where the 64-bit half of WoW64 runs the thread (Windows, Wine's own WoW64), the 32-bit
  // TEB.GdiBatchCount holds the address of the thread's 64-bit TEB, and the table is the 64-bit
  // PEB's (below 4 GB, as WoW64 places them); a 32-bit Wine (Debian's wine32) leaves it 0 and
  // keeps the table in the 32-bit PEB.
  uint32_t teb64 = Read<uint32_t>(ThreadEnvironmentBlock() + kTeb32GdiBatchCount);
  if (teb64 != 0) {
    uint64_t peb64 = Read<uint64_t>(teb64 + kTeb64Peb);
    return reinterpret_cast<const GdiHandleEntry*>(
        static_cast<uintptr_t>(Read<uint64_t>(static_cast<uintptr_t>(peb64) + kPeb64GdiTable)));
  }
  return Read<const GdiHandleEntry*>(ProcessEnvironmentBlock() + kPeb32GdiTable);
#endif
}

DWORD CountGdiTable() {
  const GdiHandleEntry* table = GdiTable();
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
