#include <dirent.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <set>

#include "desktop/desktop_setup.h"
#include "desktop/entry_files_posix.h"
#include "desktop/uca_xml.h"

namespace listcraft {
namespace {

constexpr char kOldSendToEntry[] = "Copy Names to clip.Listcraft";
// No file of the entries or manifest is near this; Thunar's actions file may be large.
constexpr size_t kEntryLimit = 1 << 20;
constexpr size_t kUcaLimit = 64 << 20;

// What a set-up wrote, one record a line: "file PATH", "dir PATH" (a folder it made),
// "thunar-id ID" and "thunar-file PATH" (uca.xml, when the set-up made it). Before a set-up
// writes anything it records all that it may write, so that whatever interrupts it, the
// manifest lists every file of Listcraft's that is there.
struct Manifest {
  std::vector<std::string> files;
  std::vector<std::string> folders;
  std::vector<std::string> thunarIds;
  bool madeThunarFile = false;
};

void AddOnce(std::vector<std::string>* list, const std::string& value) {
  if (std::find(list->begin(), list->end(), value) == list->end()) list->push_back(value);
}

bool Contains(const std::vector<std::string>& list, const std::string& value) {
  return std::find(list.begin(), list.end(), value) != list.end();
}

// The manifest, trusted only for records of the forms Listcraft writes: a line that names
// anything else (edited by hand, or split by a line break in a folder's name) is reported and
// never acted on.
Manifest ReadManifest(const DesktopPlaces& places, std::ostream& err) {
  Manifest manifest;
  const std::string path = ManifestPath(places);
  std::string text, why;
  ReadState state = ReadFile(path, kEntryLimit, &text, &why);
  if (state == ReadState::kMissing) return manifest;
  if (state != ReadState::kRead) {
    err << "listcraft: cannot read " << path << ": "
        << (state == ReadState::kFailed ? why : "it is not a regular file") << "\n";
    return manifest;
  }
  size_t number = 0;
  for (size_t at = 0; at < text.size();) {
    size_t end = text.find('\n', at);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(at, end - at);
    at = end + 1;
    ++number;
    if (line.empty() || line[0] == '#') continue;
    size_t space = line.find(' ');
    std::string kind = line.substr(0, space),
                value = space == std::string::npos ? std::string() : line.substr(space + 1);
    if (kind == "file" && IsEntryPath(places, value)) {
      AddOnce(&manifest.files, value);
    } else if (kind == "dir" && IsMadeFolder(places, value)) {
      AddOnce(&manifest.folders, value);
    } else if (kind == "thunar-id" && IsThunarActionId(value)) {
      AddOnce(&manifest.thunarIds, value);
    } else if (kind == "thunar-file" && value == ThunarActionsPath(places)) {
      manifest.madeThunarFile = true;
    } else {
      err << "listcraft: ignored line " << number << " of " << path
          << ": it names nothing that Listcraft writes\n";
    }
  }
  return manifest;
}

std::string ManifestText(const Manifest& manifest, const DesktopPlaces& places) {
  std::string text = "# What listcraft --setup wrote; listcraft --remove takes it away.\n";
  for (const std::string& f : manifest.folders) text += "dir " + f + "\n";
  for (const std::string& f : manifest.files) text += "file " + f + "\n";
  for (const std::string& id : manifest.thunarIds) text += "thunar-id " + id + "\n";
  if (manifest.madeThunarFile) text += "thunar-file " + ThunarActionsPath(places) + "\n";
  return text;
}

bool WriteManifest(const Manifest& manifest, const DesktopPlaces& places, std::string* why,
                   LaterFlush* later = nullptr) {
  return ReplaceFile(ManifestPath(places), ManifestText(manifest, places), 0644, why, later);
}

bool IsFolder(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Removes the folders that were made, deepest first, while they are empty; the ones that
// stay are added to `stayed`.
void RemoveEmptyFolders(std::vector<std::string> folders, std::vector<std::string>* stayed) {
  std::sort(folders.begin(), folders.end(),
            [](const std::string& a, const std::string& b) { return a.size() > b.size(); });
  for (const std::string& f : folders) {
    if (rmdir(f.c_str()) != 0 && errno != ENOENT && stayed) stayed->push_back(f);
  }
}

// The Send To entry and folder of earlier versions, which no program read.
void RemoveOldSendTo(const DesktopPlaces& places, std::ostream& out) {
  std::string folder = OldSendToFolder(places);
  std::string entry = folder + "/" + kOldSendToEntry;
  if (unlink(entry.c_str()) == 0) out << "removed the old Send To entry " << entry << "\n";
  rmdir(folder.c_str());
}

// Every folder where a run may have left a temporary file.
void RemoveAllLeftTemporaries(const DesktopPlaces& places, const std::string& ucaTarget) {
  for (const std::string& folder : EntryFolders(places)) RemoveLeftEntryTemporaries(folder);
  RemoveLeftEntryTemporaries(ListcraftDataFolder(places));
  RemoveLeftEntryTemporaries(ParentOf(ThunarActionsPath(places)));
  if (!ucaTarget.empty()) RemoveLeftEntryTemporaries(ParentOf(ucaTarget));
}

enum class Owned { kMissing, kOurs, kNotOurs, kUnreadable };
// Whether the file at `path` is one that Listcraft wrote (a regular file, not a link, whose
// text it recognises).
Owned OwnerOf(const DesktopPlaces& places, const std::string& path, std::string* why) {
  std::string text;
  switch (ReadFile(path, kEntryLimit, &text, why)) {
    case ReadState::kMissing:
      return Owned::kMissing;
    case ReadState::kRead:
      return IsEntryContent(places, text) ? Owned::kOurs : Owned::kNotOurs;
    case ReadState::kFailed:
      return Owned::kUnreadable;
    default:
      return Owned::kNotOurs;
  }
}

// Thunar's actions file as found: the file to read and write (the file a link names, so that
// the link stays), its text and what it holds.
struct ThunarFile {
  std::string path;  // the file itself: uca.xml, or the file its link names
  bool exists = false;
  std::string problem;  // why it cannot be edited, or empty
  std::string text;
  UcaDocument document;
};

ThunarFile FindThunarFile(const DesktopPlaces& places) {
  ThunarFile file;
  const std::string uca = ThunarActionsPath(places);
  file.path = uca;
  struct stat st;
  if (lstat(uca.c_str(), &st) != 0) return file;
  file.exists = true;
  if (S_ISLNK(st.st_mode)) {
    char* real = realpath(uca.c_str(), nullptr);
    if (!real) {
      file.problem =
          "it is a link to nothing that can be read (" + std::string(std::strerror(errno)) + ")";
      return file;
    }
    file.path = real;
    std::free(real);
  }
  std::string why;
  switch (ReadFile(file.path, kUcaLimit, &file.text, &why)) {
    case ReadState::kRead:
      break;
    case ReadState::kNotAFile:
      file.problem =
          IsFolder(file.path) ? "it is a folder, not a file" : "it is not a regular file";
      return file;
    case ReadState::kMissing:
      file.problem = "it is a link to a missing file";
      return file;
    default:
      file.problem = "cannot read it: " + why;
      return file;
  }
  file.document = ParseUca(file.text);
  if (!file.document.ok) {
    file.problem = "it is not a well-formed Thunar actions file (" + file.document.error + ")";
  }
  return file;
}

mode_t ModeOf(const std::string& path, mode_t fallback) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 ? (st.st_mode & 07777) : fallback;
}

bool UsablePlaces(const DesktopPlaces& places, std::ostream& err) {
  for (const std::string* p : {&places.dataHome, &places.configHome}) {
    // The manifest holds a path a line: a line break in one would make two records.
    if (p->find('\n') != std::string::npos) {
      err << "listcraft: the folder '" << *p
          << "' (XDG_DATA_HOME or XDG_CONFIG_HOME) has a line break in its name: no "
             "right-click entries made or removed\n";
      return false;
    }
  }
  return true;
}

bool IsExecutableFile(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && access(path.c_str(), X_OK) == 0;
}

// The file managers whose programs are on PATH: a file manager that is not there would only
// collect files in the user's home folder.
FileManagers FileManagersOnPath() {
  FileManagers found;
  const char* path = std::getenv("PATH");
  std::string folders = path ? path : "";
  for (const FileManagerName& known : KnownFileManagers()) {
    for (size_t start = 0; start <= folders.size();) {
      size_t colon = folders.find(':', start);
      if (colon == std::string::npos) colon = folders.size();
      std::string folder = folders.substr(start, colon - start);
      // An empty element is the current folder, which is no place to look for a desktop's file
      // manager.
      if (!folder.empty() && folder[0] == '/' && IsExecutableFile(folder + "/" + known.program)) {
        found.insert(known.manager);
        break;
      }
      start = colon + 1;
    }
  }
  return found;
}

// Whether a Thunar of this user runs: it reads uca.xml when it starts, and not again.
bool ThunarIsRunning() {
  DIR* proc = opendir("/proc");
  if (!proc) return false;
  bool running = false;
  while (dirent* entry = readdir(proc)) {
    const std::string pid = entry->d_name;
    if (pid.empty() || pid.find_first_not_of("0123456789") != std::string::npos) continue;
    struct stat st;
    if (stat(("/proc/" + pid).c_str(), &st) != 0 || st.st_uid != getuid()) continue;
    std::string comm, why;
    if (ReadFile("/proc/" + pid + "/comm", 256, &comm, &why) != ReadState::kRead) continue;
    if (comm == "thunar\n" || comm == "Thunar\n") {
      running = true;
      break;
    }
  }
  closedir(proc);
  return running;
}

// "A, B and C".
std::string NamesOf(const std::vector<std::string>& names) {
  std::string text;
  for (size_t i = 0; i < names.size(); ++i) {
    if (i != 0) text += i + 1 == names.size() ? " and " : ", ";
    text += names[i];
  }
  return text;
}

}  // namespace

std::string DialogProgramBeside(const std::string& program) {
  std::string dialog = ParentOf(program) + "/listcraft-dialog";
  return IsExecutableFile(dialog) ? dialog : "";
}

bool HostDesktopPlaces(DesktopPlaces* places) {
  std::string home;
  const char* value = std::getenv("HOME");
  if (value && value[0] == '/') {
    home = value;
  } else if (struct passwd* entry = getpwuid(getuid())) {
    if (entry->pw_dir && entry->pw_dir[0] == '/') home = entry->pw_dir;
  }
  auto base = [&](const char* variable, const char* underHome) -> std::string {
    const char* set = std::getenv(variable);
    if (set && set[0] == '/') return set;
    return home.empty() ? "" : home + underHome;
  };
  places->dataHome = base("XDG_DATA_HOME", "/.local/share");
  places->configHome = base("XDG_CONFIG_HOME", "/.config");
  for (std::string* p : {&places->dataHome, &places->configHome}) {
    while (p->size() > 1 && p->back() == '/') p->pop_back();
  }
  return !places->dataHome.empty() && !places->configHome.empty();
}

bool InstallDesktopEntries(const DesktopPlaces& places, const MenuCommand& run,
                           const std::vector<std::string>& patternNames, std::ostream& out,
                           std::ostream& err) {
  if (!UsablePlaces(places, err)) return false;
  bool ok = true;
  std::vector<SkippedName> skipped;
  std::vector<MenuEntry> entries = MenuEntries(patternNames, &skipped);
  for (const SkippedName& name : skipped) {
    err << "listcraft: the pattern name '" << (IsUtf8(name.name) ? name.name : "(not UTF-8)")
        << "' " << name.reason << ": it gets no menu entry\n";
  }
  if (!run.dialogProgram.empty()) entries.push_back(PatternsEntry());
  const FileManagers managers = FileManagersOnPath();
  const bool thunarThere = managers.count(FileManager::kThunar) != 0;
  const std::vector<DesktopFile> files = DesktopFiles(places, run, entries, managers);
  const std::string manifestPath = ManifestPath(places);

  std::vector<std::string> made;
  std::string why;
  EntriesLock lock;
  if (lock.Take(ListcraftDataFolder(places), true, &made, &why) != EntriesLock::Result::kLocked) {
    err << "listcraft: " << why << ": no right-click entries made\n";
    return false;
  }
  const Manifest old = ReadManifest(places, err);
  ThunarFile thunar = FindThunarFile(places);
  RemoveAllLeftTemporaries(places, thunar.path);

  // Everything this set-up may write, recorded before the first write.
  std::vector<std::string> newIds;
  for (size_t i = 0; thunarThere && i < entries.size(); ++i) newIds.push_back(ThunarActionId(i));
  Manifest intent = old;
  for (const std::string& f : made) AddOnce(&intent.folders, f);
  for (const DesktopFile& file : files) {
    for (const std::string& f : MissingFolders(ParentOf(file.path))) AddOnce(&intent.folders, f);
    AddOnce(&intent.files, file.path);
  }
  if (!thunar.exists && thunarThere) {
    for (const std::string& f : MissingFolders(ParentOf(thunar.path))) AddOnce(&intent.folders, f);
    intent.madeThunarFile = true;
  }
  if (thunar.problem.empty()) {
    for (const std::string& id : newIds) AddOnce(&intent.thunarIds, id);
  }
  // Flushed before the first entry is written (unless it is there as it stands already, as on
  // a refresh of the same patterns): whatever stops the set-up, the record is there first.
  std::string listed;
  if ((ReadFile(manifestPath, kEntryLimit, &listed, &why) != ReadState::kRead ||
       listed != ManifestText(intent, places)) &&
      !WriteManifest(intent, places, &why)) {
    err << "listcraft: could not write " << manifestPath << ": " << why
        << ": no right-click entries made\n";
    RemoveEmptyFolders(made, nullptr);
    return false;
  }
  LaterFlush later;  // the files made from the patterns, which a set-up makes again

  Manifest now;
  for (const std::string& f : old.folders) {
    if (IsFolder(f)) now.folders.push_back(f);
  }
  for (const std::string& f : made) AddOnce(&now.folders, f);
  size_t written = 0;
  for (const DesktopFile& file : files) {
    Owned owner = OwnerOf(places, file.path, &why);
    if (owner == Owned::kNotOurs || owner == Owned::kUnreadable) {
      err << "listcraft: left " << file.path
          << " alone: " << (owner == Owned::kNotOurs ? "Listcraft did not write it" : why) << "\n";
      ok = false;
      continue;
    }
    std::vector<std::string> folders;
    bool done = MakeFolders(ParentOf(file.path), &folders, &why);
    for (const std::string& f : folders) AddOnce(&now.folders, f);
    if (done &&
        !ReplaceFile(file.path, file.content, file.executable ? 0755 : 0644, &why, &later)) {
      why = "could not write " + file.path + ": " + why;
      done = false;
    }
    if (!done) {
      err << "listcraft: " << why << "\n";
      // A file that was there stays, and stays listed.
      if (owner == Owned::kOurs) now.files.push_back(file.path);
      ok = false;
      continue;
    }
    now.files.push_back(file.path);
    ++written;
  }
  for (const std::string& f : old.files) {
    if (Contains(now.files, f)) continue;
    Owned owner = OwnerOf(places, f, &why);
    if (owner == Owned::kOurs && unlink(f.c_str()) != 0) {
      err << "listcraft: could not remove the old entry " << f << ": " << std::strerror(errno)
          << "\n";
      now.files.push_back(f);
      ok = false;
    }
  }

  // Thunar keeps every custom action in one file, the user's own ones too: only actions of
  // Listcraft's are taken out, and a file that is a link stays a link to the file it names.
  bool thunarWritten = false;
  std::set<std::string> ids(old.thunarIds.begin(), old.thunarIds.end());
  ids.insert(newIds.begin(), newIds.end());
  auto ours = [&](const UcaDocument::Action& action) {
    return ids.count(action.uniqueId) && IsListcraftAction(action.uniqueId, action.command);
  };
  const std::string actions = thunarThere ? ThunarActionsXml(places, entries) : "";
  const std::string uca = ThunarActionsPath(places);
  now.thunarIds = old.thunarIds;
  now.madeThunarFile = old.madeThunarFile;
  if (!thunarThere && (old.thunarIds.empty() || !thunar.exists)) {
    // No Thunar, and no action of Listcraft's in its file: the file is not touched.
    now.thunarIds.clear();
    if (!thunar.exists) now.madeThunarFile = false;
  } else if (!thunar.problem.empty()) {
    err << "listcraft: left " << uca << " untouched: " << thunar.problem
        << "; fix or move it and run listcraft --setup again\n";
    ok = false;
  } else if (thunar.exists) {
    std::string edited = EditUca(thunar.text, thunar.document, ours, actions);
    UcaDocument rest = ParseUca(edited);
    if (!thunarThere && old.madeThunarFile && thunar.path == uca && rest.ok &&
        UcaHasNoActions(rest)) {
      // Thunar has gone since the set-up that made the file.
      if (unlink(uca.c_str()) == 0) {
        now.thunarIds.clear();
        now.madeThunarFile = false;
      } else {
        err << "listcraft: could not remove " << uca << ": " << std::strerror(errno) << "\n";
        ok = false;
      }
    } else if (ReplaceFile(thunar.path, edited, ModeOf(thunar.path, 0644), &why)) {
      now.thunarIds = newIds;
      thunarWritten = thunarThere;
    } else {
      err << "listcraft: could not write " << thunar.path << ": " << why << "\n";
      ok = false;
    }
  } else {
    std::vector<std::string> folders;
    bool done = MakeFolders(ParentOf(uca), &folders, &why);
    for (const std::string& f : folders) AddOnce(&now.folders, f);
    if (done && ReplaceFile(uca, NewUcaFile(actions), 0644, &why, &later)) {
      now.thunarIds = newIds;
      now.madeThunarFile = true;
      thunarWritten = true;
    } else {
      err << "listcraft: could not write " << uca << ": " << why << "\n";
      ok = false;
    }
  }

  // The folders made for a file manager that is no longer there are empty now.
  {
    std::vector<std::string> made;
    for (const std::string& f : now.folders) {
      if (f != ListcraftDataFolder(places)) made.push_back(f);
    }
    RemoveEmptyFolders(made, nullptr);
    made.clear();
    for (const std::string& f : now.folders) {
      if (IsFolder(f)) made.push_back(f);
    }
    now.folders = made;
  }

  RemoveOldSendTo(places, out);
  if (!WriteManifest(now, places, &why, &later)) {
    err << "listcraft: could not write " << manifestPath << " again: " << why
        << " (it lists all that this set-up may have written, so --remove still takes it away)\n";
    ok = false;
  }
  if (!later.Run()) {
    err << "listcraft: could not flush the right-click entries to disk\n";
    ok = false;
  }
  std::vector<std::string> writtenFor, passed;
  for (const FileManagerName& known : KnownFileManagers()) {
    (managers.count(known.manager) ? writtenFor : passed).push_back(known.name);
  }
  const std::string what = std::string(" (a Listcraft menu of ") + std::to_string(entries.size()) +
                           " entries: \"Copy names\", the named patterns" +
                           (run.dialogProgram.empty() ? "" : " and \"Patterns\u2026\"") + ")";
  if (writtenFor.empty()) {
    out << "wrote no right-click entries: none of " << NamesOf(passed)
        << " is on PATH; run listcraft --setup again after installing one\n";
  } else if (written == files.size() && thunarWritten == thunarThere) {
    out << "wrote the right-click entries for " << NamesOf(writtenFor) << what << "; listed in "
        << manifestPath << "\n";
  } else {
    out << "wrote " << written << " of the " << files.size() << " files of the right-click entries"
        << what << (thunarWritten ? ", and Thunar's actions" : "") << "; listed in " << manifestPath
        << "\n";
  }
  if (!writtenFor.empty() && !passed.empty()) {
    out << "passed over " << NamesOf(passed)
        << ", not on PATH; run listcraft --setup again after installing one\n";
  }
  if (run.dialogProgram.empty()) {
    out << "no \"Patterns\u2026\" entry: listcraft-dialog is not beside " << run.program
        << "; run listcraft --setup again after installing it\n";
  }
  if (thunarWritten && ThunarIsRunning()) {
    out << "Thunar is running: it reads its actions only when it starts, so its Listcraft menu "
           "shows after 'thunar -q' and a new start\n";
  }
  return ok;
}

bool RemoveDesktopEntries(const DesktopPlaces& places, std::ostream& out, std::ostream& err) {
  if (!UsablePlaces(places, err)) return false;
  const std::string manifestPath = ManifestPath(places);
  std::string why;
  EntriesLock lock;
  switch (lock.Take(ListcraftDataFolder(places), false, nullptr, &why)) {
    case EntriesLock::Result::kNoFolder:
      out << "no right-click entries to remove (no " << manifestPath << ")\n";
      return true;
    case EntriesLock::Result::kFailed:
      err << "listcraft: " << why << ": no right-click entries removed\n";
      return false;
    default:
      break;
  }
  struct stat st;
  const bool haveManifest = lstat(manifestPath.c_str(), &st) == 0;
  const Manifest manifest = ReadManifest(places, err);
  ThunarFile thunar = FindThunarFile(places);
  RemoveAllLeftTemporaries(places, thunar.path);

  Manifest stayed;  // what could not be removed, recorded for the next removal
  size_t removed = 0;
  for (const std::string& f : manifest.files) {
    switch (OwnerOf(places, f, &why)) {
      case Owned::kMissing:
        break;
      case Owned::kNotOurs:
        err << "listcraft: left " << f << " alone: Listcraft did not write it\n";
        break;
      case Owned::kUnreadable:
        err << "listcraft: could not remove " << f << ": " << why << "\n";
        stayed.files.push_back(f);
        break;
      case Owned::kOurs:
        if (unlink(f.c_str()) == 0) {
          ++removed;
        } else {
          err << "listcraft: could not remove " << f << ": " << std::strerror(errno) << "\n";
          stayed.files.push_back(f);
        }
    }
  }

  const std::string uca = ThunarActionsPath(places);
  bool thunarRemoved = false;
  if (!manifest.thunarIds.empty() && thunar.exists) {
    std::set<std::string> ids(manifest.thunarIds.begin(), manifest.thunarIds.end());
    auto ours = [&](const UcaDocument::Action& action) {
      return ids.count(action.uniqueId) && IsListcraftAction(action.uniqueId, action.command);
    };
    bool keep = false;
    if (!thunar.problem.empty()) {
      err << "listcraft: left " << uca << " untouched: " << thunar.problem
          << "; Listcraft's actions stay in it\n";
      keep = true;
    } else {
      std::string edited = EditUca(thunar.text, thunar.document, ours, "");
      UcaDocument rest = ParseUca(edited);
      if (manifest.madeThunarFile && thunar.path == uca && rest.ok && UcaHasNoActions(rest)) {
        if (unlink(uca.c_str()) != 0) {
          err << "listcraft: could not remove " << uca << ": " << std::strerror(errno) << "\n";
          keep = true;
        }
      } else if (edited != thunar.text &&
                 !ReplaceFile(thunar.path, edited, ModeOf(thunar.path, 0644), &why)) {
        err << "listcraft: could not write " << thunar.path << ": " << why
            << "; Listcraft's actions stay in it\n";
        keep = true;
      }
    }
    if (keep) {
      stayed.thunarIds = manifest.thunarIds;
      stayed.madeThunarFile = manifest.madeThunarFile;
    } else {
      thunarRemoved = true;
    }
  }
  RemoveOldSendTo(places, out);

  std::vector<std::string> folders = manifest.folders;
  if (stayed.files.empty() && stayed.thunarIds.empty()) {
    if (haveManifest && unlink(manifestPath.c_str()) != 0 && errno != ENOENT) {
      err << "listcraft: could not remove " << manifestPath << ": " << std::strerror(errno) << "\n";
      return false;
    }
    folders.push_back(ListcraftDataFolder(places));
    RemoveEmptyFolders(folders, nullptr);
  } else {
    // The folders that hold what stayed stay too, and stay listed.
    std::vector<std::string> kept;
    RemoveEmptyFolders(folders, &kept);
    stayed.folders = kept;
    if (!WriteManifest(stayed, places, &why)) {
      err << "listcraft: could not write " << manifestPath << ": " << why << "\n";
    }
  }
  if (!haveManifest) {
    out << "no right-click entries to remove (no " << manifestPath << ")\n";
  } else {
    out << "removed " << removed << " files of the file managers' right-click entries"
        << (thunarRemoved ? " and Thunar's actions" : "") << "\n";
  }
  if (!stayed.files.empty() || !stayed.thunarIds.empty()) {
    err << "listcraft: these stay, listed in " << manifestPath << " for the next --remove:";
    for (const std::string& f : stayed.files) err << "\n  " << f;
    if (!stayed.thunarIds.empty()) err << "\n  Listcraft's actions in " << uca;
    err << "\n";
    return false;
  }
  return true;
}

}  // namespace listcraft
