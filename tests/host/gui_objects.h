// Counts of the process's GDI and USER objects. GetGuiResources where the platform answers it;
// Wine answers 0, so there the GDI count is read from the process's GDI handle table (the one
// the PEB points at) and the USER count by asking, for every slot of the user handle table,
// whether it holds a menu or a window.
#pragma once

#include <windows.h>

namespace listcraft {
namespace host {

struct GuiCounts {
  DWORD gdi = 0;
  DWORD user = 0;
  const char* method = "";
};

GuiCounts CountGuiObjects();

/// Creates and frees one bitmap and one menu: true when each showed in the counts while it
/// lived, so that equal counts before and after a run mean something.
bool CountsSeeNewObjects();

}  // namespace host
}  // namespace listcraft
