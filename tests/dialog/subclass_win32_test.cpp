// A subclassed control whose handler throws: the exception stops at the window procedure and
// the message goes on to the control's own procedure, as if it had not been consumed.
#include <gtest/gtest.h>

#include <stdexcept>

#include "dialog/win32/subclass.h"
#include "platform/win32/scoped_win32.h"

namespace listcraft {
namespace {

constexpr UINT kCounted = WM_APP + 1;

class ThrowingLabel : public SubclassedWindow {
 public:
  bool Attach(HWND window) { return Install(window); }
  int calls = 0;

 protected:
  bool OnMessage(UINT message, WPARAM, LPARAM, LRESULT* answer) override {
    if (message == WM_GETTEXTLENGTH) {
      ++calls;
      throw std::runtime_error("handler failed");
    }
    if (message == kCounted) {
      ++calls;
      *answer = 1234;
      return true;
    }
    return false;
  }
};

class WindowOwner {
 public:
  explicit WindowOwner(HWND window) : window_(window) {}
  ~WindowOwner() {
    if (window_ != nullptr) DestroyWindow(window_);
  }
  WindowOwner(const WindowOwner&) = delete;
  WindowOwner& operator=(const WindowOwner&) = delete;
  HWND get() const { return window_; }

 private:
  HWND window_;
};

TEST(SubclassedWindow, HandlerThatThrowsLeavesTheMessageToTheControl) {
  WindowOwner label(CreateWindowExA(0, "STATIC", "twelve chars", WS_POPUP, 0, 0, 50, 20, nullptr,
                                    nullptr, GetModuleHandleA(nullptr), nullptr));
  ASSERT_NE(label.get(), nullptr);
  ThrowingLabel subclass;
  ASSERT_TRUE(subclass.Attach(label.get()));

  // The control's own answer, not a made-up one, and the process goes on.
  EXPECT_EQ(SendMessageA(label.get(), WM_GETTEXTLENGTH, 0, 0), 12);
  EXPECT_EQ(subclass.calls, 1);
  // The object still receives the messages after the failure.
  EXPECT_EQ(SendMessageA(label.get(), kCounted, 0, 0), 1234);
  EXPECT_EQ(subclass.calls, 2);
}

}  // namespace
}  // namespace listcraft
