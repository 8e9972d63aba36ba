// The per-user settings file: where it lives and the keys of its General section.
//
// Every accessor is one profile call on the file it names; nothing is cached, so each read sees
// the file as it is now. Reads fall back to their defaults; writes report false and callers may
// ignore it. Nothing here shows anything to the user.
//
// Names and patterns are in the store's text, which is UTF-8 with the engine's services
// (HostUtf8Services, and every bundle on POSIX), whatever the file's own text: the profile
// converts them as they are read and written (Profile::ToStoreText), and a text with a
// character that the file cannot hold is never written, so nothing is ever stored as '?' in its
// place. The fakes and the ANSI services of Windows keep the file's own text.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/module_folders.h"
#include "platform/os_types.h"
#include "platform/services.h"

namespace listcraft {

/// Room for a name or pattern as the store reads it: the UTF-8 form of the kPatternBuffer - 1
/// bytes of the file's text that every caller reads (a byte of an ANSI code page is at most three
/// bytes of UTF-8).
constexpr size_t kStoredTextBuffer = 3 * kPatternBuffer;

/// Cuts the UTF-8 `text` in place after its first kPatternBuffer - 1 characters: the most of a
/// name or pattern that any caller uses.
void CutToPatternLength(char* text);

/// Builds the settings path into `out` (`size` bytes): the application-data folder, else the
/// Windows folder, followed by string `stringId` of `instance`, the whole cut to `size` - 1
/// characters. True when nothing was cut.
bool ComputeSettingsPath(ModuleFolders& folders, ModuleHandle instance, unsigned stringId,
                         char* out, size_t size);

/// The process-wide settings path becomes a copy of `path`, cut to kMaxSettingsPath - 1
/// characters, and is never computed afterwards. Meant for start-up (tests, a command line
/// naming the file): the path is not locked, so no other thread may use the store meanwhile.
void SetSettingsPath(const char* path);
/// The process-wide settings path (a buffer of kMaxSettingsPath bytes). Computed once, on the
/// first call in the process, from the folders and the module of that call's `services`
/// (string 1006), unless SetSettingsPath came first; later calls only read it. Safe from any
/// thread. Not at process attach: finding the application-data folder may load libraries,
/// which the loader lock forbids.
const char* GetSettingsPath(const Services& services);
/// False when the path that GetSettingsPath gives was cut to fit its buffer, so that it names
/// another file than the one meant. The module uses it as it is; the command line refuses it.
bool IsSettingsPathWhole(const Services& services);

/// One settings file and the accessors of its General keys, read and written with the profile
/// calls and text rules of the services it was made with. Those services must outlive it; the
/// Services value that named them need not.
class SettingsFile {
 public:
  /// The process-wide settings file, as GetSettingsPath names it at construction.
  explicit SettingsFile(const Services& services);
  /// The file at `path` (copied, cut to kMaxSettingsPath - 1 characters), so that a second file
  /// (the update file of the set-up, a file named on a command line) is read without touching
  /// the process-wide path.
  SettingsFile(const Services& services, const char* path);

  const char* Path() const { return path_; }
  Profile& profile() const { return *profile_; }
  TextRules& text() const { return *text_; }

  /// Whether the file can hold every character of `text` (the store's text) as it is. When it
  /// cannot and `unheld` is given, *unheld points at the first character of `text` that it cannot
  /// hold.
  bool CanHold(const char* text, const char** unheld = nullptr) const;

  /// LastUsed into `buffer` (`size` bytes), or `fallback` (a text the file can hold; ""
  /// otherwise): at most kPatternBuffer - 1 bytes of the file's text in the store's text, cut on a
  /// character boundary to fit (kStoredTextBuffer always holds it whole). Returns the bytes
  /// copied.
  size_t ReadLastUsed(char* buffer, size_t size, const char* fallback) const;
  /// False, writing nothing, when the file cannot hold `text` (CanHold).
  bool WriteLastUsed(const char* text) const;
  /// WindowPos: true only when a valid 16-byte value was read; `rect` untouched otherwise.
  bool ReadWindowPos(Rect* rect) const;
  bool WriteWindowPos(const Rect& rect) const;
  /// AlwaysShowDialog: true when the stored integer is not 0 (missing: 0).
  bool ReadAlwaysShowDialog() const;
  /// DefaultPattern into `buffer` (`size` bytes), or `fallback`, as ReadLastUsed reads; a
  /// present empty value reads as empty. Returns the bytes copied.
  size_t ReadDefaultPattern(char* buffer, size_t size, const char* fallback) const;
  /// False, writing nothing, when the file cannot hold `text` (CanHold).
  bool WriteDefaultPattern(const char* text) const;
  /// Version as a signed 32-bit value, -1 when missing.
  int32_t ReadVersion() const;
  /// `text` is the number already formatted as decimal.
  bool WriteVersion(const char* text) const;

 private:
  char path_[kMaxSettingsPath];
  Profile* profile_;
  TextRules* text_;
};

}  // namespace listcraft
