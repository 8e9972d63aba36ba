#include "shell/win32/module_lock.h"

namespace listcraft {
namespace {

ModuleState g_module = {nullptr, 0};

}  // namespace

ModuleState& Module() { return g_module; }

void LockModule() { InterlockedIncrement(&g_module.lockCount); }
void UnlockModule() { InterlockedDecrement(&g_module.lockCount); }

HMODULE ReferenceThisModule() {
  HMODULE module = nullptr;
  GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS,
                     reinterpret_cast<LPCSTR>(&ReferenceThisModule), &module);
  return module;
}

}  // namespace listcraft
