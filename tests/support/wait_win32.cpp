#include "support/wait_win32.h"

#include <windows.h>

namespace listcraft {
namespace testing_support {

bool WaitUntil(const std::function<bool()>& done, int timeoutMs) {
  const DWORD start = GetTickCount();
  for (;;) {
    if (done()) return true;
    if (static_cast<int>(GetTickCount() - start) > timeoutMs) return done();
    // Waiting must answer messages sent to this thread: a dialog's activation talks to every
    // thread of the process that has a window (the input method's windows among them), and a
    // single-threaded apartment gets its calls as messages.
    MSG message;
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&message);
      DispatchMessageA(&message);
    }
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
  }
}

}  // namespace testing_support
}  // namespace listcraft
