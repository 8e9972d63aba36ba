#include "settings/settings_file.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <mutex>
#include <new>

#include "platform/text.h"
#include "platform/unicode.h"

namespace listcraft {
namespace {

constexpr const char kGeneral[] = "General";

// The process-wide settings path. It is computed on first need rather than at process attach,
// where the loader lock forbids the shell calls that find the application-data folder.
struct ProcessSettings {
  std::once_flag computed;
  char path[kMaxSettingsPath] = {};
  bool whole = true;
};

ProcessSettings& Process() {
  static ProcessSettings state;
  return state;
}

// Copies a path into a kMaxSettingsPath buffer; false when it was cut.
bool CopyPath(char* to, const char* from) {
  const size_t n = CopyBounded(to, kMaxSettingsPath, from);
  return !from || from[n] == '\0';
}

// A text key of General in the store's text: the first kPatternBuffer - 1 bytes of the file's text,
// as every caller's pattern buffer took them.
size_t ReadText(Profile& profile, const char* path, const char* key, const char* fallback,
                char* out, size_t size) {
  if (!out || size == 0) return 0;
  char fileFallback[kPatternBuffer];
  if (!profile.ToFileText(fallback, fileFallback, sizeof fileFallback)) fileFallback[0] = '\0';
  char text[kPatternBuffer];
  profile.GetString(path, kGeneral, key, fileFallback, text, std::min(size, sizeof text));
  return profile.ToStoreText(text, out, size);
}

// A null `text` goes to the profile as it is (the key is deleted).
bool WriteText(Profile& profile, const char* path, const char* key, const char* text) {
  if (!text) return profile.WriteString(path, kGeneral, key, nullptr);
  const size_t size = std::strlen(text) + 1;
  std::unique_ptr<char[]> converted(new (std::nothrow) char[size]);
  if (!converted || !profile.ToFileText(text, converted.get(), size)) return false;
  return profile.WriteString(path, kGeneral, key, converted.get());
}

}  // namespace

void CutToPatternLength(char* text) {
  const char* p = text;
  for (size_t n = 0; n < kPatternBuffer - 1 && *p; ++n) p = NextUtf8Character(p);
  text[p - text] = '\0';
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

void SetSettingsPath(const char* path) {
  ProcessSettings& state = Process();
  std::call_once(state.computed, [] {});  // a path set by hand is never computed over
  state.whole = CopyPath(state.path, path);
}

const char* GetSettingsPath(const Services& services) {
  ProcessSettings& state = Process();
  std::call_once(state.computed, [&state, &services] {
    state.whole = ComputeSettingsPath(services.folders, services.module, kStringSettingsFile,
                                      state.path, sizeof state.path);
  });
  return state.path;
}

bool IsSettingsPathWhole(const Services& services) {
  GetSettingsPath(services);
  return Process().whole;
}

SettingsFile::SettingsFile(const Services& services)
    : SettingsFile(services, GetSettingsPath(services)) {}

SettingsFile::SettingsFile(const Services& services, const char* path)
    : profile_(&services.profile), text_(&services.text) {
  CopyPath(path_, path);
}

bool SettingsFile::CanHold(const char* text, const char** unheld) const {
  if (!text) return true;
  const size_t size = std::strlen(text) + 1;
  std::unique_ptr<char[]> scratch(new (std::nothrow) char[size]);
  if (!scratch) return false;
  if (profile_->ToFileText(text, scratch.get(), size)) return true;
  if (unheld) {
    // The first character that does not convert on its own (no code page maps a character
    // differently by what stands around it).
    *unheld = text;
    for (const char* p = text; *p;) {
      const char* next = NextUtf8Character(p);
      char character[5] = {};  // a character of UTF-8 is at most four bytes
      std::memcpy(character, p, std::min(sizeof character - 1, static_cast<size_t>(next - p)));
      if (!profile_->ToFileText(character, scratch.get(), size)) {
        *unheld = p;
        break;
      }
      p = next;
    }
  }
  return false;
}

size_t SettingsFile::ReadLastUsed(char* buffer, size_t size, const char* fallback) const {
  return ReadText(*profile_, path_, "LastUsed", fallback, buffer, size);
}

bool SettingsFile::WriteLastUsed(const char* text) const {
  return WriteText(*profile_, path_, "LastUsed", text);
}

bool SettingsFile::ReadWindowPos(Rect* rect) const {
  return rect && profile_->GetStruct(path_, kGeneral, "WindowPos", rect, sizeof(Rect));
}

bool SettingsFile::WriteWindowPos(const Rect& rect) const {
  return profile_->WriteStruct(path_, kGeneral, "WindowPos", &rect, sizeof(Rect));
}

bool SettingsFile::ReadAlwaysShowDialog() const {
  return profile_->GetInt(path_, kGeneral, "AlwaysShowDialog", 0) != 0;
}

size_t SettingsFile::ReadDefaultPattern(char* buffer, size_t size, const char* fallback) const {
  return ReadText(*profile_, path_, "DefaultPattern", fallback, buffer, size);
}

bool SettingsFile::WriteDefaultPattern(const char* text) const {
  return WriteText(*profile_, path_, "DefaultPattern", text);
}

int32_t SettingsFile::ReadVersion() const {
  return profile_->GetInt(path_, kGeneral, "Version", -1);
}

bool SettingsFile::WriteVersion(const char* text) const {
  return profile_->WriteString(path_, kGeneral, "Version", text);
}

}  // namespace listcraft
