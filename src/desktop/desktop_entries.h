// The right-click entries of the Linux file managers: what `listcraft --setup` writes for them,
// as texts, so that a test can check every file without a desktop.
#pragma once

#include <set>
#include <string>
#include <vector>

namespace listcraft {

/// One entry of the menus: "Copy names" with the default pattern, a named pattern, or
/// "Patterns…", which opens the pattern dialog on the selection.
struct MenuEntry {
  std::string label;         ///< what the menu shows
  std::string patternName;   ///< the -n argument; empty for the default pattern
  bool opensDialog = false;  ///< runs the dialog program instead of a copy
};

/// "Patterns…": the entry written last in every Listcraft menu.
MenuEntry PatternsEntry();

/// The file managers that get entries.
enum class FileManager { kNautilus, kCaja, kNemo, kDolphin, kThunar, kPcmanfmQt };
using FileManagers = std::set<FileManager>;

/// A file manager's name as the user knows it, and the program on PATH that shows it is there.
struct FileManagerName {
  FileManager manager;
  const char* name;
  const char* program;
};
/// Every file manager that entries are written for, in the order --setup names them.
const std::vector<FileManagerName>& KnownFileManagers();

/// A pattern name that gets no entry, and why (a phrase after the name: "is empty").
struct SkippedName {
  std::string name;
  std::string reason;
};

/// "Copy names", then one entry per name in `patternNames`, in that order. Left out, each
/// added to `skipped` with its reason: an empty name, a name with a control character (which
/// no menu can show and no desktop file can hold), one that is not UTF-8 (which the menus'
/// readers refuse, with every other entry of the file), and one equal to an earlier name in
/// any ASCII letter case (which the settings file reads as the same name).
std::vector<MenuEntry> MenuEntries(const std::vector<std::string>& patternNames,
                                   std::vector<SkippedName>* skipped);

/// Whether `text` is well-formed UTF-8 (no overlong form, surrogate or value past U+10FFFF).
bool IsUtf8(const std::string& text);

/// The user's base folders (XDG_DATA_HOME, XDG_CONFIG_HOME), absolute, without a final '/'.
struct DesktopPlaces {
  std::string dataHome;
  std::string configHome;
};

/// A file to write: its absolute path, its bytes, and whether it must be executable.
struct DesktopFile {
  std::string path;
  std::string content;
  bool executable = false;
};

/// The menu folder of Listcraft itself, the manifest of what the set-up wrote, and the folder
/// of the Send To entry of earlier versions.
std::string ListcraftDataFolder(const DesktopPlaces& places);
std::string ManifestPath(const DesktopPlaces& places);
std::string OldSendToFolder(const DesktopPlaces& places);
/// Thunar's custom actions.
std::string ThunarActionsPath(const DesktopPlaces& places);

/// What every entry runs: the program, and the settings file that the set-up was told to use
/// (--settings), which each entry passes on so that it reads the same patterns.
struct MenuCommand {
  std::string program;        ///< absolute
  std::string settingsFile;   ///< absolute; empty for the user's own settings file
  std::string dialogProgram;  ///< listcraft-dialog, absolute; what "Patterns…" runs
};

/// Every file of the file managers in `managers` but Thunar, for `entries` run with `run`:
///  - one small shell script in ListcraftDataFolder()/menu per entry that an entry of Nemo,
///    Dolphin, Thunar or PCManFM-Qt runs, which runs
///    `program --notify [--settings FILE] -n NAME -- FILES...` (program, file and name in shell
///    quotes), or for "Patterns…" `dialogProgram [--settings FILE] -- FILES...`, or tells (on
///    standard error and in a notification) that the program is gone;
///    the entries of Nemo, Dolphin and PCManFM-Qt run it with
///    the file manager's code for the selected local paths, so that no pattern name ever stands
///    in a command line that a file manager takes apart;
///  - Nautilus and Caja: scripts in a "Listcraft" subfolder of their scripts folder, named by
///    their labels (which the file managers sort by name), cut to a file name's 255 bytes; a
///    label that a file name cannot tell from an earlier one gets " (2)", " (3)"...; they take
///    the selection from their arguments (the exact names, in the selection's folder);
///  - Nemo, which has no submenus: two .nemo_actions, "Listcraft: Copy names" (the first
///    entry) and "Listcraft…" (the "Patterns…" entry, when there is one);
///  - Dolphin: one service menu with an X-KDE-Submenu;
///  - PCManFM-Qt: one action per entry and a menu that holds them.
std::vector<DesktopFile> DesktopFiles(const DesktopPlaces& places, const MenuCommand& run,
                                      const std::vector<MenuEntry>& entries,
                                      const FileManagers& managers);

/// What the set-up and the removal take for their own, so that they never touch a file or an
/// action that another program or the user made, whatever the manifest says:
/// the folders that hold the entry files (the menu scripts' first);
std::vector<std::string> EntryFolders(const DesktopPlaces& places);
/// a path of the form of one of DesktopFiles()'s, in its folder;
bool IsEntryPath(const DesktopPlaces& places, const std::string& path);
/// a folder a set-up may have made for them: one of EntryFolders(), Thunar's folder or
/// ListcraftDataFolder(), or a parent of one of them up to and including the base folder;
bool IsMadeFolder(const DesktopPlaces& places, const std::string& path);
/// the text of a file that DesktopFiles() wrote (its marker line, or in the files of earlier
/// versions an Exec line that runs a menu script);
bool IsEntryContent(const DesktopPlaces& places, const std::string& content);
/// an id of ThunarActionId()'s form;
bool IsThunarActionId(const std::string& uniqueId);
/// a Thunar action of theirs: its id has ThunarActionId()'s form and its command (as written
/// in the file) runs a menu script.
bool IsListcraftAction(const std::string& uniqueId, const std::string& command);

/// `text` as the body of a notification, which the servers read as markup.
std::string NotificationMarkup(const std::string& text);

/// The unique id that Thunar's action for entry `index` carries.
std::string ThunarActionId(size_t index);
/// Thunar's <action> elements for `entries`, each on lines of its own, each line preceded by a
/// line break: the text to put before the closing </actions>.
std::string ThunarActionsXml(const DesktopPlaces& places, const std::vector<MenuEntry>& entries);

/// Quoting, one rule per reader:
/// `text` as one word of a POSIX shell command line, in single quotes.
std::string ShellQuote(const std::string& text);
/// `text` as one argument of a desktop entry's Exec key, before the value is escaped.
std::string ExecArgument(const std::string& text);
/// `text` as the value of a key of a desktop file (backslash, line breaks and tabs escaped).
std::string DesktopValue(const std::string& text);
/// `text` as the character data of an XML element.
std::string XmlText(const std::string& text);

}  // namespace listcraft
