// The barrier at every C boundary: window procedures, COM methods, thread procedures and the
// module's exports are called by the platform, which cannot carry a C++ exception. An exception
// that reached it would end the process (or unwind frames that are not ours), so each such entry
// runs its body through Guarded and answers the caller's safe value instead.
#pragma once

#include <new>
#include <type_traits>

namespace listcraft {

namespace guarded_detail {
// Keeps the safe values out of deduction: they take the body's result type, so a literal 0
// never narrows a window procedure's LRESULT to int.
template <class T>
struct Same {
  using type = T;
};
}  // namespace guarded_detail

/// Runs `body` (called with no arguments) and returns what it returns. An exception that
/// escapes `body` stops here: std::bad_alloc gives `onOutOfMemory`, any other `onError`.
template <class Body, class Result = std::invoke_result_t<Body&>>
Result Guarded(Body&& body, typename guarded_detail::Same<Result>::type onError,
               typename guarded_detail::Same<Result>::type onOutOfMemory) noexcept {
  try {
    return body();
  } catch (const std::bad_alloc&) {
    return onOutOfMemory;
  } catch (...) {
    return onError;
  }
}

/// Same, with one safe value for every exception.
template <class Body, class Result = std::invoke_result_t<Body&>>
Result Guarded(Body&& body, typename guarded_detail::Same<Result>::type onError) noexcept {
  return Guarded(body, onError, onError);
}

/// For an entry without a result: runs `body`; an exception that escapes it stops here. True
/// when `body` returned normally.
template <class Body>
bool GuardedCall(Body&& body) noexcept {
  try {
    body();
    return true;
  } catch (...) {
    return false;
  }
}

}  // namespace listcraft
