// The barrier of COM methods and exports (see platform/guarded.h): an exception never reaches
// the caller, which gets an HRESULT that says what went wrong.
#pragma once

#include <windows.h>

#include "platform/guarded.h"

namespace listcraft {

/// Runs `body`, which returns an HRESULT, and returns its result; E_OUTOFMEMORY when it ran out
/// of memory by throwing std::bad_alloc, E_UNEXPECTED when any other exception escaped it.
template <class Body>
HRESULT GuardedCom(Body&& body) noexcept {
  return Guarded(body, HRESULT{E_UNEXPECTED}, HRESULT{E_OUTOFMEMORY});
}

}  // namespace listcraft
