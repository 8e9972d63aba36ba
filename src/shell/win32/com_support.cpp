#include "shell/win32/com_support.h"

namespace listcraft {

HRESULT FindInterface(const InterfaceEntry* entries, size_t count, REFIID riid, void** ppv) {
  if (!ppv) return E_POINTER;
  *ppv = nullptr;
  IUnknown* found = nullptr;
  if (count > 0 && IsEqualIID(riid, IID_IUnknown)) found = entries[0].object;
  for (size_t i = 0; !found && i < count; ++i) {
    if (IsEqualIID(riid, *entries[i].iid)) found = entries[i].object;
  }
  if (!found) return E_NOINTERFACE;
  found->AddRef();
  *ppv = found;
  return S_OK;
}

}  // namespace listcraft
