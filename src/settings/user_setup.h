// The per-user set-up and removal: the SendTo entry, the settings folders, the settings file
// copied from "sample.ini" beside the module, and the version merge of "newpatterns.ini".
#pragma once

#include <string>
#include <vector>

#include "platform/services.h"

namespace listcraft {

/// What a set-up or removal did, for a caller that wants to say so (the entry points ignore it).
struct SetupOutcome {
  enum class Step { kSkipped, kCreated, kExisted, kMerged, kRemoved, kFailed };
  std::string sendToEntry;  ///< path of the SendTo entry, empty when it could not be formed
  /// Set-up: kCreated, kExisted (left untouched), kFailed, or kSkipped (no SendTo folder or no
  /// usable string 1005). Removal: kRemoved, or kSkipped when the entry was not there.
  Step sendTo = Step::kSkipped;
  std::string settingsFile;  ///< path of the settings file, empty when set-up stopped first
  /// kCreated: copied from the sample and given the update's new patterns; kExisted: there
  /// already, not changed by a merge; kMerged: there already, its Version changed by the merge;
  /// kFailed: the sample could not be copied, the settings folder could not be made, or the
  /// merge could not write the file.
  Step settings = Step::kSkipped;
  /// The settings folder when it could not be created (settings is then kFailed); else empty.
  std::string failedFolder;
  /// With settings kFailed: the cause in words (with failedFolder: the system's reason, when it
  /// is known), and whether it was the merge that failed (the file is there) rather than its
  /// creation.
  std::string settingsProblem;
  bool mergeFailed = false;
};

/// Where the files shipped with the program (sample.ini, newpatterns.ini) are. On Windows they
/// lie beside the module. On POSIX the module is the program's real path, and they are looked
/// for first in "share/listcraft" beside the program's folder (an installed program:
/// /usr/bin/listcraft reads /usr/share/listcraft), then in the program's own folder (the build
/// tree).
struct ShippedFiles {
  /// The first place that holds sample.ini, with its trailing separator; empty when none does.
  std::string folder;
  /// Every place looked in, in order, each with its trailing separator; empty when the
  /// module's own path cannot be had.
  std::vector<std::string> places;
  /// The folder when there is one, else the first place (where a message says the file is
  /// missing); empty when there is no place.
  std::string Chosen() const { return !folder.empty() ? folder : places.empty() ? "" : places[0]; }
  /// The places for a message: 'A' or 'A' or 'B'.
  std::string PlacesText() const;
};
ShippedFiles FindShippedFiles(const Services& services);

/// The set-up for the user who runs it: SendTo entry, folders, sample copy, merge of the update
/// file (into the fresh copy too, so that a new user gets every pattern at the update's
/// version), read-only attribute cleared, in that order; every failure only ends the remaining
/// work. The copy, the merge and the attribute step hold the settings file's update lock
/// (Profile::LockUpdates), so that set-ups run at once never merge into a half-made copy. The
/// settings file is `settingsPath`; the shipped files (FindShippedFiles) and the module's strings
/// are those of the services' module.
SetupOutcome RunUserSetup(const Services& services, const char* settingsPath);
/// Deletes the SendTo entry, a read-only one too (its attribute cleared first); the settings
/// file and its folders stay.
SetupOutcome RunUserRemoval(const Services& services);

/// Creates `path` with every missing parent, one directory per separator ('\' in the Windows
/// style, found multibyte-aware; '/' in the POSIX style). True when every creation succeeded or
/// found the directory there (an empty or null path counts as done); false at the first other
/// failure, the directories made before it kept, or when `path` is an existing non-directory.
/// A drive's root, a network server and an empty leading part ("\Rooted", "/home") are never
/// created: the share of "\\server\share\..." is the first directory tried. The style is that of
/// the services.
bool CreateDirectoryChain(const Services& services, const char* path);

/// What a merge did: kUnchanged (no update file, or the versions are equal), kMerged (the
/// user's Version and the newer patterns written), kFailed (a write of the user's file failed,
/// or one of the two files is there but cannot be read).
enum class MergeResult { kUnchanged, kMerged, kFailed };

/// Merges the patterns of `updateFile` newer than the user's Version into `userFile`, then sets
/// the user's Version to the update's when they differ (last, and only when every pattern was
/// written, so that a merge cut off part way runs again). Update keys whose name the file cannot
/// hold (CheckPatternName) are skipped. The whole merge holds the update lock of the user's file
/// (Profile::LockUpdates), so that merges run at once by several processes never lose one
/// another's patterns. A file that is there but cannot be read (held by another process with
/// a share mode that refuses readers, say) would read as empty, the user's as one at no
/// version that takes every update pattern over the user's own: the merge then writes nothing
/// and fails, with the cause in `why` when given. Works on the two files given; the
/// process-wide settings path is never touched.
MergeResult MergeNewPatterns(const Services& services, const char* userFile, const char* updateFile,
                             std::string* why = nullptr);

}  // namespace listcraft
