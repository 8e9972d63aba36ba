// Where the finished text goes: the system clipboard, or a stand-in (standard output, a test).
#pragma once

#include <string>

namespace listcraft {

class Clipboard {
 public:
  virtual ~Clipboard() = default;
  /// Puts a copy of the NUL-terminated `text` on the clipboard as plain text. False when it did
  /// not get there (the clipboard busy, no memory); the clipboard then keeps what it had, except
  /// where the platform emptied it and then refused the data.
  virtual bool SetText(const char* text) = 0;
  /// Why the calling thread's last SetText that answered false failed, one line in words
  /// ("xclip failed with status 1", "the clipboard is held open by another program"); empty
  /// when it is not known. Meant to be read at once after the failure.
  virtual std::string LastError() { return std::string(); }
};

}  // namespace listcraft
