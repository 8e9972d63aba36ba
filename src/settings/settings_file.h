// The per-user settings file: where it lives and the keys of its General section.
//
// Every accessor is one profile call on the file it names; nothing is cached, so each read sees
// the file as it is now. Reads fall back to their defaults; writes report false and callers may
// ignore it. Nothing here shows anything to the user.
//
// Paths, names and patterns are UTF-8, whatever the file's own text: the profile converts them
// as they are read and written, and a file that cannot hold a character of a write in its form
// is first turned into one that holds every character, so nothing is ever stored as '?'.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/module_folders.h"
#include "platform/os_types.h"
#include "platform/services.h"

namespace listcraft {

/// The pattern used wherever the settings or the dialog supply none: full path, CR LF.
constexpr const char kDefaultPattern[] = "%f\\r\\n";
/// The same on POSIX systems, whose programs end lines in LF alone.
constexpr const char kPosixDefaultPattern[] = "%f\\n";

/// Room for a name or pattern as the store hands it out: the UTF-8 form of kPatternBuffer - 1
/// characters (at most four bytes each) and a NUL.
constexpr size_t kStoredTextBuffer = 4 * kPatternBuffer;

/// Cuts the UTF-8 `text` in place after its first kPatternBuffer - 1 characters: the most of a
/// name or pattern that the copy and the menus use. The store's readers hand out names and
/// patterns cut so (SettingsFile, PatternTable::GetPattern); the stored text itself is never cut.
void CutToPatternLength(char* text);
/// The same for a text of its own.
std::string PatternForUse(const char* stored);

/// Builds the settings path into `out` (`size` bytes): the application-data folder, else the
/// Windows folder, followed by string `stringId` of `instance`, the whole cut to `size` - 1
/// bytes. True when nothing was cut.
bool ComputeSettingsPath(ModuleFolders& folders, ModuleHandle instance, unsigned stringId,
                         char* out, size_t size);

/// The user's settings file as the top of a program finds it and holds it: its path, and
/// whether that is whole (within the platform's limit, IsWithinNameLimit) or was cut, so that it
/// names another file than the one meant. The module uses a cut path as it is; the command line
/// refuses it.
struct SettingsPath {
  std::string path;
  bool whole = true;
};

/// The settings path of `services`: the application-data folder, else the Windows folder,
/// followed by string 1006 of the services' module. Not at process attach: finding the
/// application-data folder may load libraries, which the loader lock forbids.
SettingsPath FindSettingsPath(const Services& services);
/// `path` as a settings path held by the top (a test's file, a command line's --settings FILE).
SettingsPath NamedSettingsPath(const Services& services, const std::string& path);

/// One settings file and the accessors of its General keys, read and written with the profile
/// calls and text rules of the services it was made with. Those services must outlive it; the
/// Services value that named them need not.
class SettingsFile {
 public:
  /// The file at `path` (copied).
  SettingsFile(const Services& services, const char* path);
  SettingsFile(const Services& services, const SettingsPath& path)
      : SettingsFile(services, path.path.c_str()) {}

  const char* Path() const { return path_.c_str(); }
  Profile& profile() const { return *profile_; }
  TextRules& text() const { return *text_; }

  /// LastUsed into `buffer` (`size` bytes), or `fallback`, cut to the pattern length
  /// (CutToPatternLength; kStoredTextBuffer always holds it whole) and on a character boundary to
  /// fit. Returns the bytes copied.
  size_t ReadLastUsed(char* buffer, size_t size, const char* fallback) const;
  /// Stores `text` cut to the pattern length (CutToPatternLength), as the readers hand it out.
  bool WriteLastUsed(const char* text) const;
  /// WindowPos: true only when a valid 16-byte value was read; `rect` untouched otherwise.
  bool ReadWindowPos(Rect* rect) const;
  bool WriteWindowPos(const Rect& rect) const;
  /// AlwaysShowDialog: true when the stored integer is not 0 (missing: 0).
  bool ReadAlwaysShowDialog() const;
  /// DefaultPattern into `buffer` (`size` bytes), or `fallback`, as ReadLastUsed reads; a
  /// present empty value reads as empty. Returns the bytes copied.
  size_t ReadDefaultPattern(char* buffer, size_t size, const char* fallback) const;
  /// DefaultPattern as the copy uses it: cut to the pattern length, and the platform's default
  /// (kDefaultPattern, kPosixDefaultPattern on POSIX) when the key is missing.
  std::string DefaultPattern() const;
  /// Stores `text` cut to the pattern length, as WriteLastUsed does.
  bool WriteDefaultPattern(const char* text) const;
  /// Version as a signed 32-bit value, -1 when missing.
  int32_t ReadVersion() const;
  /// `text` is the number already formatted as decimal.
  bool WriteVersion(const char* text) const;

 private:
  std::string path_;
  Profile* profile_;
  TextRules* text_;
  PathStyle pathStyle_;
};

}  // namespace listcraft
