// Pattern expansion with the ordering directive, over a fake selection in either path style.
// Input: flags byte, then the pattern, then the paths, separated by NUL bytes.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "engine/copy.h"
#include "engine/file_entry.h"
#include "engine/ordering.h"
#include "engine/path_forms.h"
#include "engine/pattern.h"
#include "platform/fake/fake_drop_list.h"
#include "platform/fake/fake_services.h"

namespace {

using namespace listcraft;

void Check(bool ok) {
  if (!ok) __builtin_trap();
}

// Expands into a heap block of exactly `capacity` bytes, so that any overrun is caught.
bool ExpandExact(const Services& services, const char* pattern, FileEntry& entry,
                 const ListPlace& place, size_t capacity, std::string* text) {
  std::vector<char> out(capacity);
  size_t length = capacity;
  if (!ExpandPattern(services, pattern, entry, out.data(), &length, &place)) return false;
  Check(length <= capacity - 1 && out[length] == '\0' && std::strlen(out.data()) == length);
  text->assign(out.data(), length);
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  const uint8_t flags = data[0];
  std::vector<std::string> parts(1);
  for (size_t i = 1; i < size && parts.size() <= 24; ++i) {
    if (data[i] == 0) {
      parts.emplace_back();
    } else {
      parts.back().push_back(static_cast<char>(data[i]));
    }
  }
  std::string pattern = parts[0].substr(0, kPatternBuffer - 1);

  FakeServices fake((flags & 1) ? PathStyle::kPosix : PathStyle::kWindows);
  FakeFileSystem& files = fake.files;
  FakeTextRules& text = fake.text;
  text.SetTimeZoneOffset(static_cast<int>(flags) * 13 - 1600);
  const Services& services = fake.services;
  FakeDropList drop;
  for (size_t i = 1; i < parts.size(); ++i) {
    const std::string& path = parts[i];
    unsigned kind = (static_cast<unsigned>(path.size()) + i + (flags >> 1)) % 5;
    uint64_t size = (uint64_t{flags} << 29) * i + path.size();
    if (kind == 0 || kind == 1) files.AddFile(path, size, size * 7);
    if (kind == 2) files.AddDirectory(path, size);
    if (kind == 3) files.AddRootDirectory(path);
    drop.Add(path);  // kind 4: missing
  }

  // The copy equals the sorted list's expansions with a large buffer, joined.
  FakeClipboard& clipboard = fake.clipboard;
  bool copied = CopyFileNames(services, drop, pattern.c_str());
  FileList list(drop);
  const char* rest = pattern.c_str();
  ApplyOrderingDirective(services, list, &rest);
  for (int i = 1; i < list.GetCount(); ++i) {
    SortSpec order;
    if (ParseOrderingDirective(pattern.c_str(), &order)) {
      Check(CompareFileEntries(services, list.GetEntries()[i - 1], list.GetEntries()[i], order) <=
            0);
    }
  }
  // The name order is the text rules' compare of the full paths, whatever the paths share.
  for (int i = 1; i < list.GetCount(); ++i) {
    FileEntry& a = list.GetEntries()[i - 1];
    FileEntry& b = list.GetEntries()[i];
    int full = text.Compare(a.GetPath(), b.GetPath());
    int got = CompareFileEntries(services, a, b, SortSpec{});
    Check((full < 0) == (got < 0) && (full > 0) == (got > 0));
  }
  // The common folder is a folder of every path: it ends in a separator and they all share it.
  const uint32_t count = static_cast<uint32_t>(list.GetCount());
  const size_t common = CommonFolderLength(services.pathStyle, text, list.GetEntries(), count);
  for (uint32_t i = 0; i < count && common; ++i) {
    const char* path = list.GetEntries()[i].GetPath();
    Check(std::strlen(path) > common);
    char last = path[common - 1];
    Check(last == '/' || (services.pathStyle == PathStyle::kWindows && last == '\\'));
  }
  std::string joined;
  bool all = list.GetCount() > 0 && !pattern.empty();
  // A name beyond the platform's limit fails the copy however it expands.
  for (int i = 0; i < list.GetCount(); ++i) {
    const FileEntry& entry = list.GetEntries()[i];
    if (!IsWithinNameLimit(services.pathStyle, entry.GetPath(), entry.GetPathLength())) all = false;
  }
  for (int i = 0; i < list.GetCount() && all; ++i) {
    const ListPlace place{static_cast<uint32_t>(i) + 1, count, common};
    std::string full;
    all = ExpandExact(services, rest, list.GetEntries()[i], place, 1 << 16, &full);
    joined += full;
    if (!all) break;
    // Any smaller capacity gives a prefix of the full text, cut exactly at the limit.
    size_t capacity = 1 + (flags * 31u + i) % (full.size() + 2);
    std::string cut;
    Check(ExpandExact(services, rest, list.GetEntries()[i], place, capacity, &cut));
    Check(cut.size() == (full.size() < capacity - 1 ? full.size() : capacity - 1));
    Check(full.compare(0, cut.size(), cut) == 0);
  }
  Check(copied == all);
  if (copied) Check(clipboard.text == joined);
  return 0;
}
