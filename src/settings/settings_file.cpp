#include "settings/settings_file.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>

#include "platform/text.h"
#include "platform/unicode.h"

namespace listcraft {
namespace {

constexpr const char kGeneral[] = "General";

// A name or pattern of General, cut to the pattern length.
size_t ReadText(Profile& profile, const char* path, const char* key, const char* fallback,
                char* out, size_t size) {
  if (!out || size == 0) return 0;
  profile.GetString(path, kGeneral, key, fallback, out, size);
  CutToPatternLength(out);
  return std::strlen(out);
}

// A name or pattern of General, stored as the copy uses it: cut to the pattern length.
bool WriteText(Profile& profile, const char* path, const char* key, const char* text) {
  if (!text) return profile.WriteString(path, kGeneral, key, nullptr);
  return profile.WriteString(path, kGeneral, key, PatternForUse(text).c_str());
}

}  // namespace

void CutToPatternLength(char* text) {
  const char* p = text;
  for (size_t n = 0; n < kPatternBuffer - 1 && *p; ++n) p = NextUtf8Character(p);
  text[p - text] = '\0';
}

std::string PatternForUse(const char* stored) {
  std::string pattern(stored ? stored : "");
  CutToPatternLength(&pattern[0]);
  pattern.resize(std::strlen(pattern.c_str()));
  return pattern;
}

bool ComputeSettingsPath(ModuleFolders& folders, ModuleHandle instance, unsigned stringId,
                         char* out, size_t size) {
  if (!out || size == 0) return false;
  char folder[kMaxSettingsPath] = {};
  if (!folders.GetSpecialFolderPath(kFolderAppData, folder)) {
    if (!folders.GetWindowsFolder(folder, sizeof folder)) folder[0] = '\0';
  }
  folder[sizeof folder - 1] = '\0';
  size_t n = CopyBounded(out, size, folder);
  if (n < size - 1) folders.LoadModuleString(instance, stringId, out + n, size - n);
  // The string is loaded again whole to learn whether the load above cut it.
  char string[kMaxPath];
  size_t length = folders.LoadModuleString(instance, stringId, string, sizeof string);
  return std::strlen(folder) + length < size;
}

SettingsPath FindSettingsPath(const Services& services) {
  SettingsPath found;
  char path[kMaxSettingsPath];
  const bool whole = ComputeSettingsPath(services.folders, services.module, kStringSettingsFile,
                                         path, sizeof path);
  found.path = path;
  found.whole = whole && IsWithinNameLimit(services.pathStyle, path, found.path.size());
  return found;
}

SettingsPath NamedSettingsPath(const Services& services, const std::string& path) {
  SettingsPath named;
  named.path = path;
  named.whole = IsWithinNameLimit(services.pathStyle, path.c_str(), path.size());
  return named;
}

SettingsFile::SettingsFile(const Services& services, const char* path)
    : path_(path ? path : ""),
      profile_(&services.profile),
      text_(&services.text),
      pathStyle_(services.pathStyle) {}

size_t SettingsFile::ReadLastUsed(char* buffer, size_t size, const char* fallback) const {
  return ReadText(*profile_, Path(), "LastUsed", fallback, buffer, size);
}

bool SettingsFile::WriteLastUsed(const char* text) const {
  return WriteText(*profile_, Path(), "LastUsed", text);
}

bool SettingsFile::ReadWindowPos(Rect* rect) const {
  return rect && profile_->GetStruct(Path(), kGeneral, "WindowPos", rect, sizeof(Rect));
}

bool SettingsFile::WriteWindowPos(const Rect& rect) const {
  return profile_->WriteStruct(Path(), kGeneral, "WindowPos", &rect, sizeof(Rect));
}

bool SettingsFile::ReadAlwaysShowDialog() const {
  return profile_->GetInt(Path(), kGeneral, "AlwaysShowDialog", 0) != 0;
}

size_t SettingsFile::ReadDefaultPattern(char* buffer, size_t size, const char* fallback) const {
  return ReadText(*profile_, Path(), "DefaultPattern", fallback, buffer, size);
}

std::string SettingsFile::DefaultPattern() const {
  char buffer[kStoredTextBuffer];
  ReadDefaultPattern(buffer, sizeof buffer,
                     pathStyle_ == PathStyle::kPosix ? kPosixDefaultPattern : kDefaultPattern);
  return buffer;
}

bool SettingsFile::WriteDefaultPattern(const char* text) const {
  return WriteText(*profile_, Path(), "DefaultPattern", text);
}

int32_t SettingsFile::ReadVersion() const {
  return profile_->GetInt(Path(), kGeneral, "Version", -1);
}

bool SettingsFile::WriteVersion(const char* text) const {
  return profile_->WriteString(Path(), kGeneral, "Version", text);
}

}  // namespace listcraft
