// The per-user settings file: where it lives and the keys of its General section.
//
// Every accessor is one profile call on the file it names; nothing is cached, so each read sees
// the file as it is now. Reads fall back to their defaults; writes report false and callers may
// ignore it. Nothing here shows anything to the user.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/module_folders.h"
#include "platform/os_types.h"
#include "platform/profile.h"

namespace listcraft {

/// Hands over the module's instance, through which the settings path and the set-up's strings
/// are found. Only stores it: safe under the loader lock at process attach.
void SetSettingsModule(ModuleHandle instance);
ModuleHandle GetSettingsModule();

/// Builds the settings path into `out` (kMaxPath bytes): the application-data folder, else the
/// Windows folder, followed by string `stringId` of `instance`, the whole cut to 259 characters.
void ComputeSettingsPath(ModuleFolders& folders, ModuleHandle instance, unsigned stringId,
                         char* out);

/// The process-wide settings path becomes a copy of `path`, cut to 259 characters, and is
/// never computed afterwards. Meant for start-up (tests, a command line naming the file): the
/// path is not locked, so no other thread may use the store meanwhile.
void SetSettingsPath(const char* path);
/// The process-wide settings path. Computed once on first use (from the module handed to
/// SetSettingsModule and string 1006) unless SetSettingsPath came first; safe from any thread.
const char* GetSettingsPath();

/// The file-system path of a special folder (kFolderAppData, kFolderSendTo) into `buffer`
/// (at least kMaxPath bytes); true when it could be had.
bool GetSpecialFolderPath(int folder, char* buffer);

/// One settings file and the accessors of its General keys. A default-constructed value names
/// the process-wide settings file as it is at construction; any other names its own file, so
/// that a second file (the update file of the set-up) can be read without touching the
/// process-wide path.
class SettingsFile {
 public:
  SettingsFile();
  /// `path` is copied, cut to 259 characters. `profile` null means the host's profile calls.
  explicit SettingsFile(const char* path, Profile* profile = nullptr);

  const char* Path() const { return path_; }
  Profile& profile() const { return *profile_; }

  /// LastUsed into `buffer` (`size` bytes), or `fallback`; returns the characters copied.
  size_t ReadLastUsed(char* buffer, size_t size, const char* fallback) const;
  bool WriteLastUsed(const char* text) const;
  /// WindowPos: true only when a valid 16-byte value was read; `rect` untouched otherwise.
  bool ReadWindowPos(Rect* rect) const;
  bool WriteWindowPos(const Rect& rect) const;
  /// AlwaysShowDialog: true when the stored integer is not 0 (missing: 0).
  bool ReadAlwaysShowDialog() const;
  /// DefaultPattern into `buffer` (`size` bytes), or `fallback`; a present empty value reads
  /// as empty. Returns the characters copied.
  size_t ReadDefaultPattern(char* buffer, size_t size, const char* fallback) const;
  bool WriteDefaultPattern(const char* text) const;
  /// Version as a signed 32-bit value, -1 when missing.
  int32_t ReadVersion() const;
  /// `text` is the number already formatted as decimal.
  bool WriteVersion(const char* text) const;

 private:
  char path_[kMaxPath];
  Profile* profile_;
};

// The accessors on the process-wide settings file (GetSettingsPath at the moment of the call).
size_t ReadLastUsed(char* buffer, size_t size, const char* fallback);
bool WriteLastUsed(const char* text);
bool ReadWindowPos(Rect* rect);
bool WriteWindowPos(const Rect& rect);
bool ReadAlwaysShowDialog();
size_t ReadDefaultPattern(char* buffer, size_t size, const char* fallback);
bool WriteDefaultPattern(const char* text);
int32_t ReadVersion();
bool WriteVersion(const char* text);

}  // namespace listcraft
