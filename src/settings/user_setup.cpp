#include "settings/user_setup.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <new>

#include "platform/text.h"
#include "settings/pattern_table.h"
#include "settings/settings_file.h"

namespace listcraft {
namespace {

char Separator(PathStyle style) { return style == PathStyle::kWindows ? '\\' : '/'; }

// The last separator of `text`, stepping whole characters so that the trail byte of a
// double-byte character is never taken for one; null when there is none.
const char* FindLastSeparator(const char* text, char separator, TextRules& rules) {
  const char* last = nullptr;
  for (const char* p = text; *p; p = rules.Next(p)) {
    if (*p == separator) last = p;
  }
  return last;
}

// Splits an update key into its leading version number, read as the standard string-to-long
// conversion reads it (white space, sign, decimal digits; none gives 0 and the whole key),
// taken to the nearest 32-bit limit, and the name that follows it.
const char* SplitVersionKey(const char* key, int64_t* version) {
  const char* p = key;
  while (IsAsciiSpace(*p)) ++p;
  bool negative = false;
  if (*p == '+' || *p == '-') negative = *p++ == '-';
  if (*p < '0' || *p > '9') {
    *version = 0;
    return key;
  }
  int64_t value = 0;
  for (; *p >= '0' && *p <= '9'; ++p) {
    if (value <= int64_t{1} << 32) value = value * 10 + (*p - '0');
  }
  if (negative) value = -value;
  if (value > INT32_MAX) value = INT32_MAX;
  if (value < INT32_MIN) value = INT32_MIN;
  *version = value;
  return p;
}

SetupOutcome::Step CreateSendToEntry(const Services& services, SetupOutcome* outcome) {
  char entry[kMaxSettingsPath + kMaxPath];
  if (!services.folders.GetSpecialFolderPath(kFolderSendTo, entry))
    return SetupOutcome::Step::kSkipped;
  entry[kMaxSettingsPath - 1] = '\0';
  char name[kMaxPath];
  size_t length =
      services.folders.LoadModuleString(services.module, kStringSendToEntry, name, sizeof name);
  if (length < 1 || length > 258) return SetupOutcome::Step::kSkipped;
  std::strcat(entry, name);  // a folder and at most 258 characters: fits the buffer
  outcome->sendToEntry = entry;
  switch (services.files.CreateEmptyFile(entry)) {
    case FsResult::kDone:
      return SetupOutcome::Step::kCreated;
    case FsResult::kExists:
      return SetupOutcome::Step::kExisted;
    default:
      return SetupOutcome::Step::kFailed;
  }
}

}  // namespace

std::string ShippedFiles::PlacesText() const {
  std::string text;
  for (const std::string& place : places) text += (text.empty() ? "'" : " or '") + place + "'";
  return text;
}

ShippedFiles FindShippedFiles(const Services& services) {
  ShippedFiles shipped;
  const char separator = Separator(services.pathStyle);
  char modulePath[kMaxModulePath];
  size_t length = services.folders.GetModulePath(services.module, modulePath, sizeof modulePath);
  if (length == 0 || length >= sizeof modulePath - 1) return shipped;
  const char* cut = FindLastSeparator(modulePath, separator, services.text);
  if (!cut) return shipped;
  const std::string folder(modulePath, static_cast<size_t>(cut - modulePath) + 1);
  if (services.pathStyle == PathStyle::kPosix) {
    // The program's folder without its last part: /usr/bin/ gives /usr/, /bin/ gives /.
    const size_t parent = folder.find_last_of(separator, folder.size() - 2);
    if (parent != std::string::npos)
      shipped.places.push_back(folder.substr(0, parent + 1) + "share/listcraft/");
  }
  shipped.places.push_back(folder);
  for (const std::string& place : shipped.places) {
    const std::string sample = place + "sample.ini";
    const uint32_t attributes = services.files.GetAttributes(sample.c_str());
    if (attributes != kInvalidFileAttributes && (attributes & kFileAttributeDirectory) == 0) {
      shipped.folder = place;
      break;
    }
  }
  return shipped;
}

SetupOutcome RunUserSetup(const Services& services, const char* settingsPath) {
  SetupOutcome outcome;
  const char separator = Separator(services.pathStyle);
  outcome.sendTo = CreateSendToEntry(services, &outcome);

  if (!settingsPath || std::strlen(settingsPath) >= kMaxSettingsPath) return outcome;
  const char* settingsCut = FindLastSeparator(settingsPath, separator, services.text);
  if (!settingsCut) return outcome;

  // The shipped files must fit the platform's paths; a module folder too long for them (or a
  // module without a path) ends the set-up here, before anything of the user's is touched.
  const ShippedFiles shipped = FindShippedFiles(services);
  const std::string samplePath = shipped.Chosen() + "sample.ini";
  const std::string updatePath = shipped.Chosen() + "newpatterns.ini";
  if (shipped.places.empty() || updatePath.size() >= kMaxModulePath) {
    outcome.settings = SetupOutcome::Step::kFailed;
    outcome.settingsProblem =
        shipped.places.empty() ? "cannot find this program's own path, beside which sample.ini lies"
                               : "the path of sample.ini beside this program is too long";
    return outcome;
  }

  char settings[kMaxSettingsPath + kMaxPath];
  size_t settingsFolderLength = static_cast<size_t>(settingsCut - settingsPath);
  std::memcpy(settings, settingsPath, settingsFolderLength);
  settings[settingsFolderLength] = '\0';
  if (!CreateDirectoryChain(services, settings)) {
    outcome.failedFolder = settings;
    outcome.settings = SetupOutcome::Step::kFailed;
    const uint32_t attributes = services.files.GetAttributes(settings);
    outcome.settingsProblem =
        attributes != kInvalidFileAttributes && (attributes & kFileAttributeDirectory) == 0
            ? "it is a file"
            : services.files.LastFailure();
    return outcome;
  }
  std::strcpy(settings, settingsPath);  // the path fits: its length was checked above
  outcome.settingsFile = settings;
  // The copy, the merge and the attribute step hold the file's update lock, so that a set-up
  // running at once in another process never merges into a copy that is still being written
  // (the platform's copy is not atomic on every system).
  ProfileUpdateLock lock(services.profile, settings);

  switch (services.files.CopyNewFile(samplePath.c_str(), settings)) {
    case FsResult::kDone:
      outcome.settings = SetupOutcome::Step::kCreated;
      if (MergeNewPatterns(services, settings, updatePath.c_str(), &outcome.settingsProblem) ==
          MergeResult::kFailed) {
        outcome.settings = SetupOutcome::Step::kFailed;
        outcome.mergeFailed = true;
      } else {
        outcome.settingsProblem.clear();
      }
      break;
    case FsResult::kExists: {
      outcome.settings = SetupOutcome::Step::kExisted;
      switch (MergeNewPatterns(services, settings, updatePath.c_str(), &outcome.settingsProblem)) {
        case MergeResult::kMerged:
          outcome.settings = SetupOutcome::Step::kMerged;
          outcome.settingsProblem.clear();
          break;
        case MergeResult::kFailed:
          outcome.settings = SetupOutcome::Step::kFailed;
          outcome.mergeFailed = true;
          break;
        default:
          outcome.settingsProblem.clear();
          break;
      }
      break;
    }
    default: {
      outcome.settings = SetupOutcome::Step::kFailed;
      const std::string why = services.files.LastFailure();  // before any other call
      if (shipped.folder.empty() ||
          services.files.GetAttributes(samplePath.c_str()) == kInvalidFileAttributes) {
        outcome.settingsProblem =
            "sample.ini is missing: there is none in " + shipped.PlacesText() + " to copy it from";
      } else {
        outcome.settingsProblem = "it could not be copied from " + samplePath;
        if (!why.empty()) outcome.settingsProblem += " (" + why + ")";
      }
      break;
    }
  }

  uint32_t attributes = services.files.GetAttributes(settings);
  if (attributes != kInvalidFileAttributes && (attributes & kFileAttributeReadOnly)) {
    if (outcome.mergeFailed) outcome.settingsProblem += ": the file was read-only";
    services.files.SetAttributes(settings, attributes & ~kFileAttributeReadOnly);
  }
  return outcome;
}

SetupOutcome RunUserRemoval(const Services& services) {
  SetupOutcome outcome;
  char entry[kMaxSettingsPath + kMaxPath];
  if (!services.folders.GetSpecialFolderPath(kFolderSendTo, entry)) return outcome;
  entry[kMaxSettingsPath - 1] = '\0';
  char name[kMaxPath];
  size_t length =
      services.folders.LoadModuleString(services.module, kStringSendToEntry, name, sizeof name);
  if (length == 0 || length >= kMaxPath - 1) return outcome;
  std::strcat(entry, name);
  outcome.sendToEntry = entry;
  bool removed = services.files.RemoveFile(entry);
  const uint32_t attributes =
      removed ? kInvalidFileAttributes : services.files.GetAttributes(entry);
  if (attributes != kInvalidFileAttributes && (attributes & kFileAttributeReadOnly) != 0 &&
      services.files.SetAttributes(entry, attributes & ~kFileAttributeReadOnly)) {
    // The platform deletes no read-only file; the set-up clears the same attribute on the
    // settings file. An entry that still cannot go keeps the attribute it had.
    removed = services.files.RemoveFile(entry);
    if (!removed) services.files.SetAttributes(entry, attributes);
  }
  outcome.sendTo = removed ? SetupOutcome::Step::kRemoved : SetupOutcome::Step::kSkipped;
  return outcome;
}

bool CreateDirectoryChain(const Services& services, const char* path) {
  if (!path || !*path) return true;
  FileSystem& files = services.files;
  TextRules& text = services.text;
  const PathStyle style = services.pathStyle;
  uint32_t attributes = files.GetAttributes(path);
  if (attributes != kInvalidFileAttributes) return (attributes & kFileAttributeDirectory) != 0;

  const char separator = Separator(style);
  std::string copy;
  try {
    copy = path;
    if (copy.back() != separator) copy += separator;
  } catch (const std::bad_alloc&) {
    return false;
  }

  size_t start = 0;
  if (style == PathStyle::kWindows && copy.size() >= 5 && copy[0] == '\\' && copy[1] == '\\') {
    // "\\server\share\...": the server is no directory; the share is the first one tried.
    const char* serverEnd = nullptr;
    for (const char* p = copy.c_str() + 2; *p; p = text.Next(p)) {
      if (*p == '\\') {
        serverEnd = p;
        break;
      }
    }
    start = serverEnd ? static_cast<size_t>(serverEnd - copy.c_str()) + 1 : copy.size();
  } else if (style == PathStyle::kWindows && copy.size() >= 2 && copy[1] == ':') {
    start = copy.size() > 2 && copy[2] == '\\' ? 3 : 2;  // a drive's root is never created
  }

  for (const char* p = copy.c_str() + start; *p; p = text.Next(p)) {
    if (*p != separator) continue;
    size_t cut = static_cast<size_t>(p - copy.c_str());
    // A separator that opens the path (a POSIX or rooted path) names no directory to create.
    if (cut == 0) continue;
    copy[cut] = '\0';
    FsResult made = files.MakeDirectory(copy.c_str());
    copy[cut] = separator;
    if (made == FsResult::kFailed) return false;
  }
  return true;
}

MergeResult MergeNewPatterns(const Services& services, const char* userFile, const char* updateFile,
                             std::string* why) {
  auto unreadable = [why](const char* file, const std::string& reason) {
    if (why) *why = std::string("cannot read ") + file + ": " + reason;
    return MergeResult::kFailed;
  };
  SettingsFile update(services, updateFile);
  PatternTable table;
  int32_t updateVersion;
  {
    ProfileReadHold hold(services.profile, updateFile);
    if (!hold.usable()) return unreadable(updateFile, hold.why());
    updateVersion = update.ReadVersion();
    if (updateVersion < 0) return MergeResult::kUnchanged;
    LoadReport report;
    if (!LoadPatterns(update, table, &report)) return unreadable(updateFile, report.problem);
  }

  ProfileUpdateLock lock(services.profile, userFile);
  SettingsFile user(services, userFile);
  int32_t userVersion;
  {
    // Released before the writes, which the platform may make exclusive.
    ProfileReadHold hold(services.profile, userFile);
    if (!hold.usable()) return unreadable(userFile, hold.why());
    userVersion = user.ReadVersion();
  }
  if (updateVersion == userVersion) return MergeResult::kUnchanged;
  if (why) *why = "the new patterns of newpatterns.ini could not be written";
  // Each write is a profile call of its own, any of which may fail or be cut off: the version
  // goes last, once every pattern is in, so that a merge that did not end runs again whole at
  // the next set-up instead of finding the new version and nothing to merge.
  for (int32_t i = 0; i < table.GetCount(); ++i) {
    int64_t version;
    const char* name = SplitVersionKey(table.GetName(i), &version);
    if (version <= userVersion || !*name || !*table.GetFormat(i)) continue;
    if (CheckPatternName(name) != NameProblem::kStorable) continue;  // the file cannot hold it
    if (!WritePattern(user, name, table.GetFormat(i))) return MergeResult::kFailed;
  }
  char number[16];
  std::snprintf(number, sizeof number, "%d", static_cast<int>(updateVersion));
  return user.WriteVersion(number) ? MergeResult::kMerged : MergeResult::kFailed;
}

}  // namespace listcraft
