#include "platform/fake/fake_profile.h"

#include <cstring>
#include <string>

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

constexpr char kUtf8Mark[] = "\xEF\xBB\xBF";

}  // namespace

FakeProfile::Form FakeProfile::Decode(const std::string& bytes, std::string* text) const {
  if (bytes.compare(0, 2, "\xFF\xFE") == 0) {
    *text = Utf8FromUtf16Le(bytes.data() + 2, bytes.size() - 2);
    return Form::kUtf16;
  }
  if (bytes.compare(0, 3, kUtf8Mark) == 0) {
    *text = bytes.substr(3);
    return Form::kUtf8Mark;
  }
  if (!windows1252_) {
    *text = bytes;
    return Form::kPlain;
  }
  text->clear();
  for (char c : bytes) {
    const char16_t unit = Windows1252ToUnit(static_cast<unsigned char>(c));
    char utf8[4];
    text->append(utf8, Utf16ToUtf8(&unit, 1, utf8, sizeof utf8));
  }
  return Form::kWindows1252;
}

bool FakeProfile::ToWindows1252(const std::string& text, std::string* out) {
  out->clear();
  for (const char* p = text.c_str(); *p;) {
    const char* next = NextUtf8Character(p);
    char16_t units[2];
    const size_t n = Utf8ToUtf16(p, static_cast<size_t>(next - p), units, 2);
    // A surrogate pair lies outside the code page, as does U+FFFD for ill-formed bytes.
    const int byte = n == 1 ? UnitToWindows1252(units[0]) : -1;
    if (byte < 0) return false;
    out->push_back(static_cast<char>(byte));
    p = next;
  }
  return true;
}

std::string FakeProfile::Text(const char* file) const {
  const FakeFileSystem::Node* node = file ? files_.Find(file) : nullptr;
  std::string text;
  if (node) Decode(node->content, &text);
  return text;
}

size_t FakeProfile::GetString(const char* file, const char* section, const char* key,
                              const char* fallback, char* out, size_t size) {
  if (!out || size == 0) return 0;
  // The value whole, then cut on a character boundary, as the wide calls and their conversion
  // give it.
  const std::string text = Text(file);
  std::string value(text.size() + (fallback ? std::strlen(fallback) : 0) + 1, '\0');
  value.resize(ini::GetString(text, section, key, fallback, &value[0], value.size()));
  return CopyBounded(
      out, size,
      std::string_view(value).substr(0, Utf8Prefix(value.data(), value.size(), size - 1)));
}

int32_t FakeProfile::GetInt(const char* file, const char* section, const char* key,
                            int32_t fallback) {
  std::string text = Text(file);
  std::string_view value;
  if (!ini::FindValue(text, section, key, &value)) return fallback;
  return ini::ParseInt(&value, fallback);
}

size_t FakeProfile::GetSection(const char* file, const char* section, char* out, size_t size) {
  return ini::GetSection(Text(file), section, out, size);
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
  std::string text;
  const Form form = node ? Decode(node->content, &text) : Decode(std::string(), &text);
  if (!edit(text)) return false;
  std::string bytes;
  switch (form) {
    case Form::kUtf16:
      bytes = Utf16LeFileFromUtf8(text.data(), text.size());
      break;
    case Form::kUtf8Mark:
      bytes = kUtf8Mark + text;
      break;
    case Form::kWindows1252:
      // A text the code page cannot hold turns the whole file into UTF-16 LE, as the store
      // on Windows does.
      if (!ToWindows1252(text, &bytes)) {
        bytes = Utf16LeFileFromUtf8(text.data(), text.size());
        ++conversions;
      }
      break;
    case Form::kPlain:
      bytes = text;
      break;
  }
  if (!node) files_.AddFile(path);
  // Find is the fake's only lookup; the node is the fake's own, so changing it is safe.
  const_cast<FakeFileSystem::Node*>(files_.Find(path))->content = bytes;
  return true;
}

bool FakeProfile::WriteString(const char* file, const char* section, const char* key,
                              const char* value) {
  return Edit(file, [&](std::string& text) { return ini::WriteString(text, section, key, value); });
}

bool FakeProfile::WriteSection(const char* file, const char* section, const char* list) {
  return Edit(file, [&](std::string& text) { return ini::WriteSection(text, section, list); });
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
