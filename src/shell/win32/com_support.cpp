#include "shell/win32/com_support.h"

namespace listcraft {

HRESULT FindInterface(const InterfaceEntry* entries, size_t count, REFIID riid, void** ppv) {
  if (!ppv) return E_POINTER;
  *ppv = nullptr;
  IUnknown* face = nullptr;
  if (count > 0 && IsEqualIID(riid, IID_IUnknown)) face = entries[0].face;
  for (size_t i = 0; !face && i < count; ++i) {
    if (IsEqualIID(riid, *entries[i].iid)) face = entries[i].face;
  }
  if (!face) return E_NOINTERFACE;
  face->AddRef();
  *ppv = face;
  return S_OK;
}

}  // namespace listcraft
