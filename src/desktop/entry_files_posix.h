// The file operations of the set-up and the removal of the right-click entries (POSIX): every
// write of a file in the user's folders goes through ReplaceFile, so that its safety and its
// flushing are decided in one place.
#pragma once

#include <sys/types.h>

#include <set>
#include <string>
#include <vector>

namespace listcraft {

/// The folders of files written without their own flush, flushed together at the end: the
/// entries that a set-up can make again need the rename's atomicity, not a flush of each (which
/// on a journalling file system costs a journal commit a file); one syncfs per file system then
/// makes them all durable at once.
class LaterFlush {
 public:
  void Add(const std::string& folder) { folders_.insert(folder); }
  /// Flushes the file system of every folder added, once each. False when one could not be.
  bool Run();

 private:
  std::set<std::string> folders_;
};

/// Replaces `path` with `text`, mode `mode`, atomically: a new temporary file in the same
/// folder (CreateTemporaryIn: hidden, created with O_EXCL|O_NOFOLLOW, so a file or link planted
/// at any name is never opened, let alone written), written, then renamed over `path`; flushed
/// before the rename unless `later` takes its folder to flush with the others at the end (for a
/// file that the set-up can make again). When `path` existed, its owner and group are given
/// back where the system lets us (a set-up run by root in a user's home). False with the
/// system's reason in `why`; nothing is left of the temporary then.
bool ReplaceFile(const std::string& path, const std::string& text, mode_t mode, std::string* why,
                 LaterFlush* later = nullptr);

/// Takes away what an interrupted ReplaceFile left in `folder`: its temporaries, and the
/// "NAME.listcraft-PID" of earlier versions. Run under the entries' lock, when no other set-up
/// is writing.
void RemoveLeftEntryTemporaries(const std::string& folder);

enum class ReadState { kRead, kMissing, kNotAFile, kLink, kFailed };
/// Reads `path` whole when it is a regular file (not following a link), up to `limit` bytes
/// (more is kFailed, with a reason); `why` holds the system's reason for kFailed.
ReadState ReadFile(const std::string& path, size_t limit, std::string* text, std::string* why);

/// Makes `folder` and its missing parents (mode 0755), adding each folder made to `made`.
/// False with the reason in `why`.
bool MakeFolders(const std::string& folder, std::vector<std::string>* made, std::string* why);
/// The folders of `folder` and its parents that do not exist yet, the deepest last.
std::vector<std::string> MissingFolders(const std::string& folder);

/// The folder of `path` ("/" for a file at the root).
std::string ParentOf(const std::string& path);

/// An exclusive lock over the entries of one user, of the kind the settings file's updates
/// take: a flock on ListcraftDataFolder(), which keeps its inode while files come and go
/// (and which a removal may take away: the lock is then taken again on the new folder).
class EntriesLock {
 public:
  enum class Result { kLocked, kNoFolder, kFailed };
  EntriesLock() = default;
  ~EntriesLock();
  EntriesLock(const EntriesLock&) = delete;
  EntriesLock& operator=(const EntriesLock&) = delete;
  /// Waits for the lock of `folder`; with `create`, makes the folder first (each folder made
  /// added to `made`), else kNoFolder when there is none. kFailed with the reason in `why`.
  Result Take(const std::string& folder, bool create, std::vector<std::string>* made,
              std::string* why);

 private:
  int fd_ = -1;
};

}  // namespace listcraft
