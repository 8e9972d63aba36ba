// Where the bench's selection comes from: a DROPFILES block built once, then copied from.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/clipboard.h"

namespace listcraft {

class DropSource {
 public:
  virtual ~DropSource() = default;
  /// CopyFileNames over the block with `pattern`, the text going to `sink`.
  virtual bool Copy(const char* pattern, Clipboard& sink) = 0;
  /// What the block is, for the report ("DROPFILES in heap memory", "HDROP in global memory").
  virtual const char* Describe() const = 0;
};

/// Builds an ANSI DROPFILES block of `names` (on Windows in global memory, read as an HDROP).
std::unique_ptr<DropSource> MakeDropSource(const std::vector<std::string>& names);

/// The same copy onto the platform's own clipboard; false where the bench does not try it.
bool CopyToHostClipboard(DropSource& source, const char* pattern);

}  // namespace listcraft
