#include "shell/win32/module_lock.h"

namespace listcraft {
namespace {

ModuleState g_module = {nullptr, 0};

}  // namespace

ModuleState& Module() { return g_module; }

void LockModule() { InterlockedIncrement(&g_module.lockCount); }
void UnlockModule() { InterlockedDecrement(&g_module.lockCount); }

}  // namespace listcraft
