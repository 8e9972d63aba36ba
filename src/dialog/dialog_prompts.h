// What the dialog's rules ask of the window around them: the module's strings and OK-only
// message boxes. The window code answers with LoadStringA and MessageBoxA owned by the dialog;
// BuiltInPrompts answers from the shipped texts and records the messages instead of showing them.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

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

/// The shipped string table's text for `id`, or null for an id it does not have.
const char* BuiltInText(unsigned id);

/// Strings from BuiltInText (minus the ids passed to Hide); messages are recorded, not shown.
class BuiltInPrompts : public DialogPrompts {
 public:
  struct Message {
    std::string text;
    std::string caption;
  };
  size_t LoadText(unsigned id, char* out, size_t size) override;
  void ShowMessage(const char* text, const char* caption) override;

  /// From now on string `id` does not load.
  void Hide(unsigned id) { hidden_.push_back(id); }

  std::vector<Message> messages;

 private:
  std::vector<unsigned> hidden_;
};

}  // namespace listcraft
