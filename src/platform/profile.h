// The profile (INI) calls, each naming its file, with every text (the file's path, sections,
// keys, values) in UTF-8. On Windows they are the platform's own Get/WritePrivateProfile*W calls,
// converted at the seam; on POSIX an INI layer that reads and writes the same files, so one
// settings file serves both.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace listcraft {

class Profile {
 public:
  virtual ~Profile() = default;

  /// GetPrivateProfileString: the key's value, or `fallback` when the key, its section or the
  /// file is missing, cut on a character boundary to at most `size` - 1 bytes and NUL-terminated.
  /// Returns the bytes copied. `size` 0 copies nothing.
  virtual size_t GetString(const char* file, const char* section, const char* key,
                           const char* fallback, char* out, size_t size) = 0;

  /// GetPrivateProfileInt: the key's value read as a decimal integer (leading digits, optional
  /// sign), or `fallback` when the key is missing; taken as a signed 32-bit value.
  virtual int32_t GetInt(const char* file, const char* section, const char* key,
                         int32_t fallback) = 0;

  /// GetPrivateProfileSection: every "key=value" line of the section in file order, each
  /// NUL-terminated, the list ended by an empty text. A missing file or section gives the empty
  /// list. An entry that does not fit is cut (on a character boundary) and the list still ended
  /// properly. The result is
  /// the bytes used without the final NUL, or `size` - 2 when the read left at most two bytes
  /// free: the platform's sign that the list may have been cut. `size` must be at least 2.
  virtual size_t GetSection(const char* file, const char* section, char* out, size_t size) = 0;

  /// WritePrivateProfileString. With a key and a value: creates the file and the section when
  /// missing (never a folder), replaces the value of a present key (case-insensitive match),
  /// else appends the key at the end of the section. A null `value` deletes the key; a null
  /// `key` deletes the whole section. False when the file cannot be written.
  virtual bool WriteString(const char* file, const char* section, const char* key,
                           const char* value) = 0;

  /// WritePrivateProfileSection: the section's lines become those of `list` ("key=value"
  /// texts, each NUL-terminated, ended by an empty text), in place when the section exists,
  /// else in a new section at the end; an empty list leaves the section empty. One write of
  /// the file. False, nothing written, when an entry holds a line break or the file cannot be
  /// written.
  virtual bool WriteSection(const char* file, const char* section, const char* list) = 0;

  /// GetPrivateProfileStruct: true only when the stored text decodes to exactly `size` bytes
  /// with a matching checksum; `data` is untouched otherwise.
  virtual bool GetStruct(const char* file, const char* section, const char* key, void* data,
                         size_t size) = 0;

  /// WritePrivateProfileStruct: each byte as two upper-case hex digits, then the checksum (the
  /// sum of the bytes mod 256) as two more.
  virtual bool WriteStruct(const char* file, const char* section, const char* key, const void* data,
                           size_t size) = 0;

  /// Takes the update lock of `file`: until the matching UnlockUpdates, no other process's
  /// update of the same file runs, so that a read-modify-write spanning several calls (a save
  /// of the pattern table, the set-up's merge) is never interleaved with another. The calls
  /// nest within a thread; every write call takes the lock itself too. Returns a token for
  /// UnlockUpdates (null when nothing was locked). The default locks nothing.
  virtual void* LockUpdates(const char* file) {
    (void)file;
    return nullptr;
  }
  virtual void UnlockUpdates(void* token) { (void)token; }

  /// Whether `file` can be read by the profile calls: kReadable, kMissing (reads give their
  /// defaults, the first write creates it), or kUnusable with the cause in words in `why`
  /// (a folder, a device or pipe, a link to nothing or in a loop, no permission). The default
  /// answers kReadable.
  enum class FileState { kReadable, kMissing, kUnusable };
  virtual FileState CheckFile(const char* file, std::string* why) {
    (void)file;
    (void)why;
    return FileState::kReadable;
  }

  /// Opens `file` for reading and keeps it open until ReleaseRead(token), so that the reads
  /// made meanwhile read the file: the platform's profile calls answer a file that they cannot
  /// open (another process holds it with a share mode that refuses readers) with their
  /// defaults, as for a missing file, and a held file cannot be taken exclusively. *state is
  /// kReadable (the token is then the hold), kMissing or kUnusable with the cause in `why`, as
  /// CheckFile answers; the token is null unless kReadable. The hold must end before a write
  /// of the same file, which the platform may make exclusive. The default holds nothing and
  /// answers CheckFile.
  virtual void* HoldForReading(const char* file, FileState* state, std::string* why) {
    *state = CheckFile(file, why);
    return nullptr;
  }
  virtual void ReleaseRead(void* token) { (void)token; }
};

/// Holds `file` open for reading for its lifetime, or until Release (see
/// Profile::HoldForReading).
class ProfileReadHold {
 public:
  ProfileReadHold(Profile& profile, const char* file)
      : profile_(profile), token_(profile.HoldForReading(file, &state_, &why_)) {}
  ~ProfileReadHold() { Release(); }
  ProfileReadHold(const ProfileReadHold&) = delete;
  ProfileReadHold& operator=(const ProfileReadHold&) = delete;

  /// False when the file is there but cannot be read; why() then says why.
  bool usable() const { return state_ != Profile::FileState::kUnusable; }
  const std::string& why() const { return why_; }
  void Release() {
    profile_.ReleaseRead(token_);
    token_ = nullptr;
  }

 private:
  Profile& profile_;
  Profile::FileState state_ = Profile::FileState::kReadable;
  std::string why_;
  void* token_;
};

/// Holds the update lock of a file for its lifetime (see Profile::LockUpdates).
class ProfileUpdateLock {
 public:
  ProfileUpdateLock(Profile& profile, const char* file)
      : profile_(profile), token_(profile.LockUpdates(file)) {}
  ~ProfileUpdateLock() { profile_.UnlockUpdates(token_); }
  ProfileUpdateLock(const ProfileUpdateLock&) = delete;
  ProfileUpdateLock& operator=(const ProfileUpdateLock&) = delete;

 private:
  Profile& profile_;
  void* token_;
};

}  // namespace listcraft
