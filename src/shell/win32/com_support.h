// The interface-table search that every QueryInterface of the module uses. The owners of COM
// pointers, storage media and the like come with it from the platform's Win32 owners.
#pragma once

#include <windows.h>

#include <objbase.h>

#include <cstddef>

#include "platform/win32/scoped_win32.h"

namespace listcraft {

/// One row of an interface table: the identifier and the interface pointer that answers it.
struct InterfaceEntry {
  const IID* iid;
  IUnknown* object;
};

/// Searches `entries` in order for `riid`; IUnknown is answered with the first entry. On
/// success that interface pointer gets one reference and lands in *ppv; otherwise *ppv is null.
/// E_POINTER for a null ppv, E_NOINTERFACE for an identifier not in the table.
HRESULT FindInterface(const InterfaceEntry* entries, size_t count, REFIID riid, void** ppv);

template <size_t N>
HRESULT FindInterface(const InterfaceEntry (&entries)[N], REFIID riid, void** ppv) {
  return FindInterface(entries, N, riid, ppv);
}

}  // namespace listcraft
