// A clipboard for tests: keeps the last text it took, counts calls, and can refuse.
#pragma once

#include <string>

#include "platform/clipboard.h"

namespace listcraft {

class FakeClipboard : public Clipboard {
 public:
  /// What the clipboard holds; a refused call leaves it as it was.
  std::string text;
  int calls = 0;
  /// While true, SetText answers false and keeps `text`.
  bool refuse = false;
  /// What LastError answers after a refusal.
  std::string reason;

  bool SetText(const char* newText) override;
  std::string LastError() override { return reason; }
};

}  // namespace listcraft
