// The Windows road: a DROPFILES block in global memory, handed to the copy as the shell's HDROP.
#include <windows.h>

#include <shlobj.h>

#include <cstring>

#include "drop_road.h"
#include "engine/copy.h"
#include "engine/win32/copy_win32.h"
#include "platform/services.h"

namespace listcraft {
namespace {

class HdropRoad : public DropRoad {
 public:
  explicit HdropRoad(const std::vector<std::string>& names) {
    size_t bytes = sizeof(DROPFILES) + 1;
    for (const std::string& n : names) bytes += n.size() + 1;
    block_ = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, bytes);
    if (!block_) return;
    char* p = static_cast<char*>(GlobalLock(block_));
    reinterpret_cast<DROPFILES*>(p)->pFiles = sizeof(DROPFILES);
    p += sizeof(DROPFILES);
    for (const std::string& n : names) {
      std::memcpy(p, n.c_str(), n.size() + 1);
      p += n.size() + 1;
    }
    GlobalUnlock(block_);
  }
  ~HdropRoad() override {
    if (block_) GlobalFree(block_);
  }
  bool Copy(const char* pattern, Clipboard& sink) override {
    return CopyWith(HostServices(nullptr).WithClipboard(sink), pattern);
  }
  bool CopyToClipboard(const char* pattern) { return CopyWith(HostServices(nullptr), pattern); }
  const char* Describe() const override { return "HDROP (DROPFILES in global memory)"; }

 private:
  bool CopyWith(const Services& services, const char* pattern) {
    HdropList names(static_cast<HDROP>(block_), services.text);
    return CopyFileNames(services, names, pattern);
  }
  HGLOBAL block_ = nullptr;
};

}  // namespace

std::unique_ptr<DropRoad> MakeDropRoad(const std::vector<std::string>& names) {
  return std::make_unique<HdropRoad>(names);
}

bool CopyToHostClipboard(DropRoad& road, const char* pattern) {
  return static_cast<HdropRoad&>(road).CopyToClipboard(pattern);
}

}  // namespace listcraft
