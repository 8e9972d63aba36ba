#include "engine/win32/copy_win32.h"

#include <cstring>
#include <new>

#include "platform/unicode.h"
#include "platform/win32/scoped_win32.h"

namespace listcraft {

HdropList::HdropList(HDROP drop, TextRules& text)
    : lock_(reinterpret_cast<HGLOBAL>(drop)), names_(lock_.data(), lock_.size(), text) {}

bool ShellItemPath(IShellItem* item, std::string* out) {
  ScopedCoTaskMemory<wchar_t> path;
  if (!item || FAILED(item->GetDisplayName(SIGDN_FILESYSPATH, path.Receive())) || !path) {
    return false;
  }
  const char16_t* units = reinterpret_cast<const char16_t*>(path.get());
  size_t count = std::char_traits<char16_t>::length(units);
  out->resize(Utf8Length(units, count));
  out->resize(Utf16ToUtf8(units, count, &(*out)[0], out->size()));
  return true;
}

ShellItemList::ShellItemList(IShellItemArray* items) {
  DWORD count = 0;
  if (!items || FAILED(items->GetCount(&count))) return;
  try {
    offsets_.reserve(count);
    std::string name;
    for (DWORD i = 0; i < count; ++i) {
      ComPtr<IShellItem> item;
      if (FAILED(items->GetItemAt(i, item.Receive())) || !ShellItemPath(item.get(), &name)) {
        ++skipped_;
        continue;
      }
      offsets_.push_back(names_.size());
      names_.append(name.c_str(), name.size() + 1);
    }
  } catch (const std::bad_alloc&) {
    offsets_.clear();
    names_.clear();
  }
}

bool ShellItemList::GetName(uint32_t index, char* out, size_t capacity) {
  if (capacity == 0) return false;
  out[0] = '\0';
  if (index >= offsets_.size()) return false;
  const char* name = names_.data() + offsets_[index];
  size_t n = Utf8Prefix(name, std::strlen(name), capacity - 1);
  std::memcpy(out, name, n);
  out[n] = '\0';
  return true;
}

}  // namespace listcraft
