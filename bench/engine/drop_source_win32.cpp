// The Windows source: a DROPFILES block in global memory, handed to the copy as the shell's
// HDROP.
#include <windows.h>

#include <shlobj.h>

#include <cstring>

#include "drop_source.h"
#include "engine/copy.h"
#include "engine/win32/copy_win32.h"
#include "platform/services.h"
#include "platform/win32/scoped_win32.h"

namespace listcraft {
namespace {

class HdropSource : public DropSource {
 public:
  explicit HdropSource(const std::vector<std::string>& names) {
    size_t bytes = sizeof(DROPFILES) + 1;
    for (const std::string& n : names) bytes += n.size() + 1;
    block_.Reset(GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, bytes));
    ScopedGlobalLock lock(block_.get());
    char* p = lock.as<char>();
    if (!p) return;
    reinterpret_cast<DROPFILES*>(p)->pFiles = sizeof(DROPFILES);
    p += sizeof(DROPFILES);
    for (const std::string& n : names) {
      std::memcpy(p, n.c_str(), n.size() + 1);
      p += n.size() + 1;
    }
  }
  bool Copy(const char* pattern, Clipboard& sink) override {
    return CopyWith(HostServices(nullptr).WithClipboard(sink), pattern);
  }
  bool CopyToClipboard(const char* pattern) { return CopyWith(HostServices(nullptr), pattern); }
  const char* Describe() const override { return "HDROP (DROPFILES in global memory)"; }

 private:
  // As the module copies: UTF-8 inside, the ANSI names read through the code page.
  bool CopyWith(const Services& services, const char* pattern) {
    HdropList names(static_cast<HDROP>(block_.get()), HostServices(nullptr).text);
    return CopyFileNames(services, names, pattern);
  }
  ScopedGlobalMemory block_;
};

}  // namespace

std::unique_ptr<DropSource> MakeDropSource(const std::vector<std::string>& names) {
  return std::make_unique<HdropSource>(names);
}

bool CopyToHostClipboard(DropSource& source, const char* pattern) {
  return static_cast<HdropSource&>(source).CopyToClipboard(pattern);
}

}  // namespace listcraft
