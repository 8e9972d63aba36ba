#include "platform/fake/fake_profile.h"

#include <cstring>

#include "platform/ini_text.h"
#include "platform/text.h"
#include "platform/unicode.h"

namespace listcraft {
namespace {

// The characters of the bytes 0x80 to 0x9F of Windows-1252; the rest of the code page is
// Latin-1.
constexpr char16_t kWindows1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

char16_t Windows1252ToUnit(unsigned char byte) {
  return byte >= 0x80 && byte < 0xA0 ? kWindows1252High[byte - 0x80] : char16_t{byte};
}

// The byte of `unit` in Windows-1252, or -1 when it has none.
int UnitToWindows1252(char16_t unit) {
  if (unit < 0x80 || (unit >= 0xA0 && unit <= 0xFF)) return unit;
  for (int i = 0; i < 32; ++i) {
    if (kWindows1252High[i] == unit) return 0x80 + i;
  }
  return -1;
}

}  // namespace

std::string FakeProfile::FromFile(const std::string& text) const {
  if (!windows1252_) return text;
  std::string out;
  for (char c : text) {
    const char16_t unit = Windows1252ToUnit(static_cast<unsigned char>(c));
    char bytes[4];
    out.append(bytes, Utf16ToUtf8(&unit, 1, bytes, sizeof bytes));
  }
  return out;
}

bool FakeProfile::ToFile(const char* text, std::string* out) const {
  out->clear();
  const char* p = text ? text : "";
  if (!windows1252_) {
    out->assign(p);
    return true;
  }
  while (*p) {
    const char* next = NextUtf8Character(p);
    char16_t units[2];
    const size_t n = Utf8ToUtf16(p, static_cast<size_t>(next - p), units, 2);
    // A surrogate pair lies outside the code page, as does U+FFFD for ill-formed bytes.
    const int byte = n == 1 ? UnitToWindows1252(units[0]) : -1;
    if (byte < 0) {
      out->clear();
      return false;
    }
    out->push_back(static_cast<char>(byte));
    p = next;
  }
  return true;
}

const char* FakeProfile::FirstUnheld(const char* file, const char* text) {
  (void)file;
  if (!text || !windows1252_) return nullptr;
  std::string scratch;
  for (const char* p = text; *p;) {
    const char* next = NextUtf8Character(p);
    if (!ToFile(std::string(p, next).c_str(), &scratch)) return p;
    p = next;
  }
  return nullptr;
}

std::string FakeProfile::Text(const char* file) const {
  const FakeFileSystem::Node* node = file ? files_.Find(file) : nullptr;
  return node ? node->content : std::string();
}

size_t FakeProfile::GetString(const char* file, const char* section, const char* key,
                              const char* fallback, char* out, size_t size) {
  if (!windows1252_) return ini::GetString(Text(file), section, key, fallback, out, size);
  if (!out || size == 0) return 0;
  std::string fileFallback;
  ToFile(fallback, &fileFallback);
  std::string value(size, '\0');
  value.resize(ini::GetString(Text(file), section, key, fileFallback.c_str(), &value[0], size));
  const std::string text = FromFile(value);
  return CopyBounded(
      out, size, std::string_view(text).substr(0, Utf8Prefix(text.data(), text.size(), size - 1)));
}

int32_t FakeProfile::GetInt(const char* file, const char* section, const char* key,
                            int32_t fallback) {
  std::string text = Text(file);
  std::string_view value;
  if (!ini::FindValue(text, section, key, &value)) return fallback;
  return ini::ParseInt(&value, fallback);
}

size_t FakeProfile::GetSection(const char* file, const char* section, char* out, size_t size) {
  return ini::GetSection(FromFile(Text(file)), section, out, size);
}

bool FakeProfile::Edit(const char* file, const std::function<bool(std::string&)>& edit) {
  ++writes;
  if (!file || !*file) return false;
  std::string path(file);
  const FakeFileSystem::Node* node = files_.Find(path);
  if (node && (node->data.attributes & (kFileAttributeReadOnly | kFileAttributeDirectory))) {
    return false;
  }
  if (!node) {
    size_t cut = path.find_last_of("\\/");
    if (cut == std::string::npos) return false;
    const FakeFileSystem::Node* folder = files_.Find(path.substr(0, cut));
    if (!folder || !(folder->data.attributes & kFileAttributeDirectory)) return false;
  }
  std::string text = Text(file);
  if (!edit(text)) return false;
  if (!node) files_.AddFile(path);
  // Find is the fake's only lookup; the node is the fake's own, so changing it is safe.
  const_cast<FakeFileSystem::Node*>(files_.Find(path))->content = text;
  return true;
}

bool FakeProfile::WriteString(const char* file, const char* section, const char* key,
                              const char* value) {
  std::string fileKey, fileValue;
  if (!ToFile(key, &fileKey) || !ToFile(value, &fileValue)) {
    ++writes;
    return false;
  }
  return Edit(file, [&](std::string& text) {
    return ini::WriteString(text, section, key ? fileKey.c_str() : nullptr,
                            value ? fileValue.c_str() : nullptr);
  });
}

bool FakeProfile::WriteSection(const char* file, const char* section, const char* list) {
  std::string fileList;
  for (const char* entry = list; entry && *entry; entry += std::strlen(entry) + 1) {
    std::string fileEntry;
    if (!ToFile(entry, &fileEntry)) {
      ++writes;
      return false;
    }
    fileList += fileEntry;
    fileList.push_back('\0');
  }
  fileList.push_back('\0');
  return Edit(file, [&](std::string& text) {
    return ini::WriteSection(text, section, list ? fileList.data() : nullptr);
  });
}

bool FakeProfile::GetStruct(const char* file, const char* section, const char* key, void* data,
                            size_t size) {
  std::string text = Text(file);
  std::string_view value;
  return ini::FindValue(text, section, key, &value) && ini::DecodeStruct(value, data, size);
}

bool FakeProfile::WriteStruct(const char* file, const char* section, const char* key,
                              const void* data, size_t size) {
  if (!key || !data) return false;
  return WriteString(file, section, key, ini::EncodeStruct(data, size).c_str());
}

}  // namespace listcraft
