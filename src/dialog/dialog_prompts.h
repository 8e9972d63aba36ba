// What the dialog's rules ask of the window around them: the module's strings and OK-only
// message boxes. The window code answers with LoadStringA and MessageBoxA owned by the dialog;
// the tests' double (dialog/fake/built_in_prompts.h) answers from the shipped texts.
#pragma once

#include <cstddef>

namespace listcraft {

class DialogPrompts {
 public:
  virtual ~DialogPrompts() = default;
  /// Copies string `id` of the module's string table into `out` (`size` bytes, at least 1), cut
  /// to `size` - 1 characters. Returns the characters copied; 0 when the string does not load.
  virtual size_t LoadText(unsigned id, char* out, size_t size) = 0;
  /// Shows `text` in a message box with an OK button, owned by the dialog window, captioned
  /// `caption` ("" for an empty caption). Returns when the user has closed it.
  virtual void ShowMessage(const char* text, const char* caption) = 0;
};

}  // namespace listcraft
