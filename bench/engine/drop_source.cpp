// The portable source: the DROPFILES block in heap memory, read with the engine's own reader.
#include "drop_source.h"

#include <cstring>

#include "engine/copy.h"
#include "engine/drop_files.h"
#include "platform/services.h"

namespace listcraft {
namespace {

class HeapDropSource : public DropSource {
 public:
  explicit HeapDropSource(const std::vector<std::string>& names) {
    block_.assign(kDropFilesHeaderSize, '\0');
    block_[0] = static_cast<char>(kDropFilesHeaderSize);
    for (const std::string& n : names) block_.append(n.c_str(), n.size() + 1);
    block_.push_back('\0');
  }
  bool Copy(const char* pattern, Clipboard& sink) override {
    Services host = HostServices(nullptr);
    DropFilesList list(block_.data(), block_.size(), host.text);
    return CopyFileNames(host.WithClipboard(sink), list, pattern);
  }
  const char* Describe() const override { return "DROPFILES block in heap memory"; }

 private:
  std::string block_;
};

}  // namespace

std::unique_ptr<DropSource> MakeDropSource(const std::vector<std::string>& names) {
  return std::make_unique<HeapDropSource>(names);
}

bool CopyToHostClipboard(DropSource&, const char*) { return false; }

}  // namespace listcraft
