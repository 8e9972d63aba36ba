// Message tables of the dialog's windows, and the reflection of child notifications.
//
// Each window object lists the messages it handles in a table of (message, member) entries. A
// handler either consumes its message, storing the answer and returning true, or returns false
// to let it go on to the window's own procedure.
#pragma once

#include <windows.h>

#include <cstddef>

namespace listcraft {

template <class T>
struct MessageEntry {
  UINT message;
  bool (T::*handle)(WPARAM wParam, LPARAM lParam, LRESULT* answer);
};

/// Offers `message` to the first entry of `table` that names it. True when it was consumed.
template <class T, size_t N>
bool DispatchMessageTable(T* object, const MessageEntry<T> (&table)[N], UINT message, WPARAM wParam,
                          LPARAM lParam, LRESULT* answer) {
  for (const MessageEntry<T>& entry : table) {
    if (entry.message == message) return (object->*entry.handle)(wParam, lParam, answer);
  }
  return false;
}

/// A notification or colour request that a parent sends back to the child that raised it
/// arrives as the same message with this added to its number.
constexpr UINT kReflectedBase = 0x2000;
constexpr UINT kReflectedNotify = kReflectedBase + WM_NOTIFY;
constexpr UINT kReflectedCommand = kReflectedBase + WM_COMMAND;
constexpr UINT kReflectedCtlColorStatic = kReflectedBase + WM_CTLCOLORSTATIC;

/// True for the colour requests of controls (WM_CTLCOLORMSGBOX to WM_CTLCOLORSTATIC), whose
/// answer is a brush rather than a message result.
constexpr bool IsControlColorMessage(UINT message) {
  return message >= WM_CTLCOLORMSGBOX && message <= WM_CTLCOLORSTATIC;
}

/// True for the messages a parent reflects: notifications, commands, scrolls and colour
/// requests of child controls, with kReflectedBase added.
bool IsReflectedMessage(UINT message);

/// Default processing of a reflected message that its control does not handle: the message as
/// it was before the reflection.
LRESULT DefaultReflected(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

/// The child control that raised a parent's message, or null when it came from none
/// (a menu, an accelerator) or the message is not one that is reflected.
HWND ReflectionTarget(HWND parent, UINT message, WPARAM wParam, LPARAM lParam);

/// Sends the child's message back to it as a reflected message; `answer` receives its reply.
/// False when there is no child to reflect to.
bool ReflectToChild(HWND parent, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* answer);

}  // namespace listcraft
