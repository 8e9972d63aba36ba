// Dialog prompts for tests: the shipped string table's texts, built in, and message boxes that
// are recorded instead of shown.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "dialog/dialog_prompts.h"

namespace listcraft {

/// Strings from ShippedText (minus the ids passed to Hide); messages are recorded, not shown.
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
