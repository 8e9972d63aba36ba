#include <dirent.h>
#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <set>
#include <sstream>

#include "desktop/desktop_setup.h"
#include "desktop/uca_xml.h"

namespace listcraft {
namespace {

constexpr char kOldSendToEntry[] = "Copy Names to clip.Listcraft";

// What a set-up wrote, one record a line: "file PATH", "dir PATH" (a folder it made),
// "thunar-id ID" and "thunar-file PATH" (uca.xml, when the set-up made it).
struct Manifest {
  std::vector<std::string> files;
  std::vector<std::string> folders;
  std::vector<std::string> thunarIds;
  bool madeThunarFile = false;
};

Manifest ReadManifest(const std::string& path) {
  Manifest manifest;
  std::ifstream in(path, std::ios::binary);
  std::string line;
  while (std::getline(in, line)) {
    size_t space = line.find(' ');
    if (space == std::string::npos) continue;
    std::string kind = line.substr(0, space), value = line.substr(space + 1);
    if (kind == "file") manifest.files.push_back(value);
    if (kind == "dir") manifest.folders.push_back(value);
    if (kind == "thunar-id") manifest.thunarIds.push_back(value);
    if (kind == "thunar-file") manifest.madeThunarFile = true;
  }
  return manifest;
}

std::string ManifestText(const Manifest& manifest, const std::string& thunarFile) {
  std::string text = "# What listcraft --setup wrote; listcraft --remove takes it away.\n";
  for (const std::string& f : manifest.folders) text += "dir " + f + "\n";
  for (const std::string& f : manifest.files) text += "file " + f + "\n";
  for (const std::string& id : manifest.thunarIds) text += "thunar-id " + id + "\n";
  if (manifest.madeThunarFile) text += "thunar-file " + thunarFile + "\n";
  return text;
}

bool IsFolder(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool Exists(const std::string& path) {
  struct stat st;
  return lstat(path.c_str(), &st) == 0;
}

std::string Parent(const std::string& path) {
  size_t slash = path.rfind('/');
  return slash == 0 || slash == std::string::npos ? "/" : path.substr(0, slash);
}

// Makes `folder` and its missing parents, adding every folder it made to `made`.
bool MakeFolders(const std::string& folder, std::vector<std::string>* made) {
  if (IsFolder(folder)) return true;
  if (folder.empty() || folder == "/") return false;
  if (!MakeFolders(Parent(folder), made)) return false;
  if (mkdir(folder.c_str(), 0755) != 0 && errno != EEXIST) return false;
  if (std::find(made->begin(), made->end(), folder) == made->end()) made->push_back(folder);
  return IsFolder(folder);
}

bool ReadWhole(const std::string& path, std::string* text) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::ostringstream all;
  all << in.rdbuf();
  *text = all.str();
  return !in.bad();
}

// The folders of files written without their own flush, flushed together at the end: the
// entries that a set-up can make again need the rename's atomicity, not a flush of each (which
// on a journalling file system costs a journal commit a file); one syncfs per file system then
// makes them all durable at once.
class LaterFlush {
 public:
  void Add(const std::string& folder) { folders_.insert(folder); }
  /// Flushes the file system of every folder added, once each. False when one could not be.
  bool Run() {
    bool ok = true;
    std::set<dev_t> done;
    for (const std::string& folder : folders_) {
      int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
      if (fd < 0) {
        ok = ok && errno == ENOENT;  // a folder taken away since holds nothing to flush
        continue;
      }
      struct stat st;
      if (fstat(fd, &st) != 0) {
        close(fd);
        ok = false;
        continue;
      }
      if (done.insert(st.st_dev).second) {
#if defined(__linux__)
        ok = syncfs(fd) == 0 && ok;
#else
        sync();
#endif
      }
      close(fd);
    }
    folders_.clear();
    return ok;
  }

 private:
  std::set<std::string> folders_;
};

// Writes `text` to a new file beside `path` and renames it over `path`, so that a reader sees
// the old file or the new one, never half of one. The new file is flushed before the rename,
// unless `later` takes its folder to flush with the others at the end (for a file that the
// set-up can make again).
bool WriteAtomically(const std::string& path, const std::string& text, mode_t mode,
                     LaterFlush* later = nullptr) {
  std::string temporary = path + ".listcraft-" + std::to_string(getpid());
  int fd = open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0) return false;
  bool ok = true;
  for (size_t done = 0; ok && done < text.size();) {
    ssize_t put = write(fd, text.data() + done, text.size() - done);
    if (put < 0 && errno == EINTR) continue;
    ok = put > 0;
    if (ok) done += static_cast<size_t>(put);
  }
  ok = fchmod(fd, mode) == 0 && (later || fsync(fd) == 0) && ok;
  ok = close(fd) == 0 && ok;
  if (ok) ok = rename(temporary.c_str(), path.c_str()) == 0;
  if (!ok) unlink(temporary.c_str());
  if (ok && later) later->Add(Parent(path));
  return ok;
}

mode_t ModeOf(const std::string& path, mode_t fallback) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 ? (st.st_mode & 07777) : fallback;
}

// Removes the folders that were made, deepest first, while they are empty.
void RemoveEmptyFolders(std::vector<std::string> folders) {
  std::sort(folders.begin(), folders.end(),
            [](const std::string& a, const std::string& b) { return a.size() > b.size(); });
  for (const std::string& f : folders) rmdir(f.c_str());
}

// The Send To entry and folder of earlier versions, which no program read.
void RemoveOldSendTo(const DesktopPlaces& places, std::ostream& out) {
  std::string folder = OldSendToFolder(places);
  std::string entry = folder + "/" + kOldSendToEntry;
  if (unlink(entry.c_str()) == 0) out << "removed the old Send To entry " << entry << "\n";
  rmdir(folder.c_str());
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
    std::string comm;
    if (!ReadWhole("/proc/" + pid + "/comm", &comm)) continue;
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
  std::string dialog = Parent(program) + "/listcraft-dialog";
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
  bool ok = true;
  const Manifest old = ReadManifest(ManifestPath(places));
  Manifest now;
  for (const std::string& f : old.folders) {
    if (IsFolder(f)) now.folders.push_back(f);
  }
  std::vector<std::string> skipped;
  std::vector<MenuEntry> entries = MenuEntries(patternNames, &skipped);
  for (const std::string& name : skipped) {
    err << "listcraft: the pattern name '" << name
        << "' has a control character: it gets no menu entry\n";
  }
  if (!run.dialogProgram.empty()) entries.push_back(PatternsEntry());
  const FileManagers managers = FileManagersOnPath();
  const bool thunar = managers.count(FileManager::kThunar) != 0;

  if (!MakeFolders(ListcraftDataFolder(places), &now.folders)) {
    err << "listcraft: could not create the folder " << ListcraftDataFolder(places) << "\n";
    return false;
  }
  LaterFlush later;  // the files made from the patterns, which a set-up makes again
  for (const DesktopFile& file : DesktopFiles(places, run, entries, managers)) {
    if (!MakeFolders(Parent(file.path), &now.folders) ||
        !WriteAtomically(file.path, file.content, file.executable ? 0755 : 0644, &later)) {
      err << "listcraft: could not write " << file.path << ": " << std::strerror(errno) << "\n";
      ok = false;
      continue;
    }
    now.files.push_back(file.path);
  }
  for (const std::string& f : old.files) {
    if (std::find(now.files.begin(), now.files.end(), f) == now.files.end()) unlink(f.c_str());
  }

  // Thunar keeps every custom action in one file, the user's own ones too.
  const std::string uca = ThunarActionsPath(places);
  std::set<std::string> ids(old.thunarIds.begin(), old.thunarIds.end());
  std::vector<std::string> newIds;
  for (size_t i = 0; thunar && i < entries.size(); ++i) newIds.push_back(ThunarActionId(i));
  ids.insert(newIds.begin(), newIds.end());
  std::string actions = thunar ? ThunarActionsXml(places, entries) : "";
  std::string text;
  if (Exists(uca) && (thunar || !old.thunarIds.empty())) {
    UcaDocument document;
    if (ReadWhole(uca, &text)) document = ParseUca(text);
    if (!document.ok) {
      err << "listcraft: left " << uca
          << " untouched: it is not a well-formed Thunar actions file ("
          << (document.error.empty() ? "cannot read it" : document.error)
          << "); fix or move it and run listcraft --setup again\n";
      now.thunarIds = old.thunarIds;
      now.madeThunarFile = old.madeThunarFile;
      ok = false;
    } else {
      std::string edited = EditUca(text, document, ids, actions);
      UcaDocument rest = ParseUca(edited);
      if (!thunar && old.madeThunarFile && rest.ok && UcaHasNoActions(rest)) {
        // Thunar has gone since the set-up that made the file.
        unlink(uca.c_str());
      } else if (WriteAtomically(uca, edited, ModeOf(uca, 0644))) {
        now.thunarIds = newIds;
        now.madeThunarFile = old.madeThunarFile;
      } else {
        err << "listcraft: could not write " << uca << ": " << std::strerror(errno) << "\n";
        now.thunarIds = old.thunarIds;
        now.madeThunarFile = old.madeThunarFile;
        ok = false;
      }
    }
  } else if (!thunar) {
    // No Thunar and none of Listcraft's actions: its file is not touched.
  } else if (MakeFolders(Parent(uca), &now.folders) &&
             WriteAtomically(uca, NewUcaFile(actions), 0644, &later)) {
    now.thunarIds = newIds;
    now.madeThunarFile = true;
  } else {
    err << "listcraft: could not write " << uca << ": " << std::strerror(errno) << "\n";
    ok = false;
  }

  // The folders made for a file manager that is no longer there are empty now.
  std::vector<std::string> made;
  for (const std::string& f : now.folders) {
    if (f != ListcraftDataFolder(places)) made.push_back(f);
  }
  RemoveEmptyFolders(made);
  made.clear();
  for (const std::string& f : now.folders) {
    if (IsFolder(f)) made.push_back(f);
  }
  now.folders = made;

  RemoveOldSendTo(places, out);
  if (!WriteAtomically(ManifestPath(places), ManifestText(now, uca), 0644, &later)) {
    err << "listcraft: could not write " << ManifestPath(places) << "\n";
    ok = false;
  }
  if (!later.Run()) {
    err << "listcraft: could not flush the right-click entries to disk\n";
    ok = false;
  }
  std::vector<std::string> written, passed;
  for (const FileManagerName& known : KnownFileManagers()) {
    (managers.count(known.manager) ? written : passed).push_back(known.name);
  }
  if (written.empty()) {
    out << "wrote no right-click entries: none of " << NamesOf(passed)
        << " is on PATH; run listcraft --setup again after installing one\n";
  } else {
    out << "wrote the right-click entries for " << NamesOf(written) << " (a Listcraft menu of "
        << entries.size() << " entries: \"Copy names\", the named patterns"
        << (run.dialogProgram.empty() ? "" : " and \"Patterns\u2026\"") << "); listed in "
        << ManifestPath(places) << "\n";
    if (!passed.empty()) {
      out << "passed over " << NamesOf(passed)
          << ", not on PATH; run listcraft --setup again after installing one\n";
    }
  }
  if (run.dialogProgram.empty()) {
    out << "no \"Patterns\u2026\" entry: listcraft-dialog is not beside " << run.program
        << "; run listcraft --setup again after installing it\n";
  }
  if (thunar && ThunarIsRunning()) {
    out << "Thunar is running: it reads its actions only when it starts, so its Listcraft menu "
           "shows after 'thunar -q' and a new start\n";
  }
  return ok;
}

bool RemoveDesktopEntries(const DesktopPlaces& places, std::ostream& out, std::ostream& err) {
  bool ok = true;
  const std::string manifestPath = ManifestPath(places);
  const bool haveManifest = Exists(manifestPath);
  const Manifest manifest = ReadManifest(manifestPath);
  size_t removed = 0;
  for (const std::string& f : manifest.files) removed += unlink(f.c_str()) == 0;

  const std::string uca = ThunarActionsPath(places);
  std::string text;
  if (!manifest.thunarIds.empty() && Exists(uca) && ReadWhole(uca, &text)) {
    UcaDocument document = ParseUca(text);
    if (!document.ok) {
      err << "listcraft: left " << uca
          << " untouched: it is not a well-formed Thunar actions file (" << document.error
          << "); Listcraft's actions stay in it\n";
      ok = false;
    } else {
      std::set<std::string> ids(manifest.thunarIds.begin(), manifest.thunarIds.end());
      std::string edited = EditUca(text, document, ids, "");
      UcaDocument rest = ParseUca(edited);
      if (manifest.madeThunarFile && rest.ok && UcaHasNoActions(rest)) {
        unlink(uca.c_str());
      } else if (!WriteAtomically(uca, edited, ModeOf(uca, 0644))) {
        err << "listcraft: could not write " << uca << "\n";
        ok = false;
      }
    }
  }
  RemoveOldSendTo(places, out);
  if (haveManifest) unlink(manifestPath.c_str());
  std::vector<std::string> folders = manifest.folders;
  folders.push_back(ListcraftDataFolder(places));
  RemoveEmptyFolders(folders);
  if (haveManifest) {
    out << "removed the right-click entries of the file managers (" << removed << " files"
        << (manifest.thunarIds.empty() ? "" : " and Thunar's actions") << ")\n";
  } else {
    out << "no right-click entries to remove (no " << manifestPath << ")\n";
  }
  return ok;
}

}  // namespace listcraft
