// Where the finished text goes: the system clipboard, or a stand-in (standard output, a test).
#pragma once

namespace listcraft {

class Clipboard {
 public:
  virtual ~Clipboard() = default;
  /// Puts a copy of the NUL-terminated `text` on the clipboard as plain text. False when it did
  /// not get there (the clipboard busy, no memory); the clipboard then keeps what it had, except
  /// where the platform emptied it and then refused the data.
  virtual bool SetText(const char* text) = 0;
};

}  // namespace listcraft
