#include "platform/fake/fake_profile.h"

#include "platform/ini_text.h"

namespace listcraft {

std::string FakeProfile::Text(const char* file) const {
  const FakeFileSystem::Node* node = file ? files_.Find(file) : nullptr;
  return node ? node->content : std::string();
}

size_t FakeProfile::GetString(const char* file, const char* section, const char* key,
                              const char* fallback, char* out, size_t size) {
  return ini::GetString(Text(file), section, key, fallback, out, size);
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
  std::string text = Text(file);
  if (!edit(text)) return false;
  if (!node) files_.AddFile(path);
  // Find is the fake's only lookup; the node is the fake's own, so changing it is safe.
  const_cast<FakeFileSystem::Node*>(files_.Find(path))->content = text;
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
