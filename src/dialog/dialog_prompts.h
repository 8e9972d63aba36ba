// What the dialog's rules ask of the window around them: the module's strings and OK-only
// message boxes, with texts in UTF-8. The window code answers with LoadStringW and MessageBoxW
// owned by the dialog; the tests' double (dialog/fake/built_in_prompts.h) answers from the
// shipped texts.
#pragma once

#include <cstddef>

namespace listcraft {

class DialogPrompts {
 public:
  virtual ~DialogPrompts() = default;
  /// Copies string `id` of the module's string table into `out` (`size` bytes, at least 1) in
  /// UTF-8, cut on a character boundary to `size` - 1 bytes. Returns the bytes copied; 0 when
  /// the string does not load.
  virtual size_t LoadText(unsigned id, char* out, size_t size) = 0;
  /// Shows `text` in a message box with an OK button, owned by the dialog window, captioned
  /// `caption` ("" for an empty caption). Returns when the user has closed it.
  virtual void ShowMessage(const char* text, const char* caption) = 0;
};

}  // namespace listcraft
