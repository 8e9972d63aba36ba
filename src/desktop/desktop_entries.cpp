#include "desktop/desktop_entries.h"

#include <cstdio>
#include <cstring>
#include <set>

#include "platform/text.h"
#include "platform/unicode.h"

namespace listcraft {
namespace {

constexpr char kSubmenu[] = "Listcraft";
constexpr char kComment[] = "Copy the names of the selected files to the clipboard";
constexpr char kDialogComment[] = "Choose or edit a pattern, then copy the names with it";
// The comment that starts the second line of every script and the first of every other file
// Listcraft writes: what --setup and --remove recognise as their own.
constexpr char kMarker[] = "# Listcraft: ";
constexpr char kMadeBy[] = "made by listcraft --setup; listcraft --remove takes it away\n";
// The longest file name of the file systems the entries live on (NAME_MAX).
constexpr size_t kMaxFileName = 255;

std::string Number(size_t index) {
  char text[24];
  std::snprintf(text, sizeof text, "%02zu", index);
  return text;
}

// The menu script of entry `index`, which every desktop entry but the script folders runs.
std::string MenuScriptPath(const DesktopPlaces& places, size_t index) {
  return ListcraftDataFolder(places) + "/menu/copy-" + Number(index);
}

// A label as a file name: no '/' and no leading '.', which would hide the script.
std::string FileNameOf(const std::string& label) {
  std::string name = label;
  for (char& c : name) {
    if (c == '/') c = '-';
  }
  if (!name.empty() && name[0] == '.') name[0] = '_';
  return name;
}

// The lines every script ends with: the program is checked first, since a checkout or a
// program that moved away would otherwise make the entry do nothing at all; then a copy runs
// with --notify, since no terminal shows its messages.
std::string ListcraftCommand(const MenuCommand& run, const MenuEntry& entry) {
  const std::string& program = entry.opensDialog ? run.dialogProgram : run.program;
  std::string gone = "Listcraft is no longer at " + program + "; run listcraft --setup again";
  std::string command = "program=" + ShellQuote(program) +
                        "\n"
                        "if [ ! -x \"$program\" ]; then\n"
                        "  echo " +
                        ShellQuote(gone) +
                        " >&2\n"
                        "  timeout 5 notify-send --app-name=Listcraft --icon=dialog-error "
                        "Listcraft " +
                        ShellQuote(NotificationMarkup(gone)) +
                        " >/dev/null 2>&1 </dev/null\n"
                        "  exit 1\n"
                        "fi\n"
                        "exec \"$program\"";
  if (!entry.opensDialog) command += " --notify";
  if (!run.settingsFile.empty()) command += " --settings " + ShellQuote(run.settingsFile);
  if (!entry.patternName.empty()) command += " -n " + ShellQuote(entry.patternName);
  return command + " -- \"$@\"\n";
}

const char* CommentOf(const MenuEntry& entry) {
  return entry.opensDialog ? kDialogComment : kComment;
}

// What a script does, for its comment line: `files` names the files it is given.
std::string WhatItDoes(const MenuEntry& entry, const char* files) {
  return std::string("#!/bin/sh\n") + kMarker +
         (entry.opensDialog ? std::string("opens the pattern dialog on ") + files
                            : std::string("copies the names of ") + files + " to the clipboard") +
         ".\n";
}

std::string MenuScript(const MenuCommand& run, const MenuEntry& entry) {
  return WhatItDoes(entry, "the files given") + ListcraftCommand(run, entry);
}

// A script for a file manager's script folder. The file manager runs it in the selected
// files' folder with their exact names as the arguments; the variable, which holds the
// selected local paths one a line (so a name with a line break in it comes apart), is read
// only when there are no arguments.
std::string FolderScript(const MenuCommand& run, const MenuEntry& entry, const char* variable) {
  return WhatItDoes(entry, "the selected files") + "if [ $# -eq 0 ] && [ -n \"${" + variable +
         ":-}\" ]; then\n  IFS='\n'\n  set -f\n  set -- $" + variable + "\nfi\n" +
         ListcraftCommand(run, entry);
}

std::string ExecOf(const DesktopPlaces& places, size_t index) {
  return DesktopValue(ExecArgument(MenuScriptPath(places, index)) + " %F");
}

// Nemo has no submenus: its entries carry the menu's name in their labels.
std::string NemoAction(const DesktopPlaces& places, const MenuEntry& entry, size_t index) {
  return std::string(kMarker) + kMadeBy +
         "[Nemo Action]\n"
         "Active=true\n"
         "Name=" +
         DesktopValue(entry.opensDialog ? std::string(kSubmenu) + "\u2026"
                                        : std::string(kSubmenu) + ": " + entry.label) +
         "\n"
         "Comment=" +
         CommentOf(entry) +
         "\n"
         "Exec=" +
         ExecOf(places, index) +
         "\n"
         "Icon-Name=edit-copy\n"
         "Selection=notnone\n"
         "Extensions=any;\n";
}

std::string DolphinMenu(const DesktopPlaces& places, const std::vector<MenuEntry>& entries) {
  std::string actions;
  for (size_t i = 0; i < entries.size(); ++i) actions += "copy" + Number(i) + ";";
  std::string text = std::string(kMarker) + kMadeBy +
                     "[Desktop Entry]\n"
                     "Type=Application\n"
                     "Name=Listcraft\n"
                     "Comment=" +
                     std::string(kComment) +
                     "\n"
                     "Icon=edit-copy\n"
                     "NoDisplay=true\n"
                     "Exec=" +
                     ExecOf(places, 0) +
                     "\n"
                     "MimeType=application/octet-stream;inode/directory;\n"
                     "Actions=" +
                     actions +
                     "\n"
                     "X-KDE-ServiceTypes=KonqPopupMenu/Plugin\n"
                     "X-KDE-Submenu=" +
                     kSubmenu + "\n";
  for (size_t i = 0; i < entries.size(); ++i) {
    text += "\n[Desktop Action copy" + Number(i) + "]\nName=" + DesktopValue(entries[i].label) +
            "\nIcon=edit-copy\nExec=" + ExecOf(places, i) + "\n";
  }
  return text;
}

std::string FileManagerAction(const DesktopPlaces& places, const MenuEntry& entry, size_t index) {
  return std::string(kMarker) + kMadeBy +
         "[Desktop Entry]\n"
         "Type=Action\n"
         "Name=" +
         DesktopValue(entry.label) +
         "\n"
         "Tooltip=" +
         CommentOf(entry) +
         "\n"
         "Icon=edit-copy\n"
         "Profiles=files;\n"
         "\n"
         "[X-Action-Profile files]\n"
         "Name=" +
         DesktopValue(entry.label) +
         "\n"
         "MimeTypes=all/all;\n"
         "SelectionCount=>0\n"
         "Exec=" +
         ExecOf(places, index) + "\n";
}

std::string FileManagerMenu(size_t count) {
  std::string items;
  for (size_t i = 0; i < count; ++i) items += "listcraft-" + Number(i) + ";";
  return std::string(kMarker) + kMadeBy +
         "[Desktop Entry]\n"
         "Type=Menu\n"
         "Name=" +
         std::string(kSubmenu) +
         "\n"
         "Tooltip=" +
         kComment +
         "\n"
         "Icon=edit-copy\n"
         "ItemsList=" +
         items + "\n";
}

// The file names of the folder scripts, one per entry: the label, cut at a character boundary
// to what a file name holds (the label shown elsewhere stays whole), made unique in any letter
// case (which some file systems do not tell apart) by a number in brackets.
std::vector<std::string> FolderScriptNames(const std::vector<MenuEntry>& entries) {
  std::set<std::string> taken;
  auto folded = [](std::string name) {
    for (char& c : name) c = ToAsciiLower(c);
    return name;
  };
  std::vector<std::string> names;
  for (const MenuEntry& entry : entries) {
    const std::string base = FileNameOf(entry.label);
    auto fitted = [&](const std::string& suffix) {
      const size_t room = kMaxFileName - suffix.size();
      return base.substr(0, Utf8Prefix(base.data(), base.size(), room)) + suffix;
    };
    std::string name = fitted("");
    for (int n = 2; taken.count(folded(name)) != 0; ++n)
      name = fitted(" (" + std::to_string(n) + ")");
    taken.insert(folded(name));
    names.push_back(name);
  }
  return names;
}

// Nemo shows the first entry ("Copy names") and the dialog's, no more: without submenus, every
// pattern of its own would crowd the menu.
bool InNemo(const std::vector<MenuEntry>& entries, size_t index) {
  return index == 0 || entries[index].opensDialog;
}

bool Has(const FileManagers& managers, FileManager manager) { return managers.count(manager) != 0; }

}  // namespace

MenuEntry PatternsEntry() { return {"Patterns\u2026", "", true}; }

const std::vector<FileManagerName>& KnownFileManagers() {
  static const std::vector<FileManagerName> known = {
      {FileManager::kNautilus, "Nautilus", "nautilus"},
      {FileManager::kCaja, "Caja", "caja"},
      {FileManager::kNemo, "Nemo", "nemo"},
      {FileManager::kDolphin, "Dolphin", "dolphin"},
      {FileManager::kThunar, "Thunar", "thunar"},
      {FileManager::kPcmanfmQt, "PCManFM-Qt", "pcmanfm-qt"},
  };
  return known;
}

std::vector<MenuEntry> MenuEntries(const std::vector<std::string>& patternNames,
                                   std::vector<SkippedName>* skipped) {
  std::vector<MenuEntry> entries = {{"Copy names", ""}};
  auto skip = [&](const std::string& name, const std::string& why) {
    if (skipped) skipped->push_back({name, why});
  };
  for (const std::string& name : patternNames) {
    bool control = false;
    for (unsigned char c : name) control = control || c < 0x20 || c == 0x7f;
    if (name.empty()) {
      skip(name, "is empty");
    } else if (control) {
      skip(name, "has a control character");
    } else if (!IsUtf8(name)) {
      // Every menu reads UTF-8 only: Thunar refuses its whole actions file over one such
      // name, the key-file readers the desktop file.
      skip(name, "is not UTF-8 text (a settings file from Windows keeps its code page)");
    } else {
      bool same = false;
      for (size_t i = 1; i < entries.size() && !same; ++i) {
        same = EqualsAsciiNoCase(entries[i].patternName, name);
      }
      // The settings file reads names in any letter case as one: -n runs the first of them.
      if (same) {
        skip(name, "names the same pattern as an earlier one in another letter case");
      } else {
        entries.push_back({name, name});
      }
    }
  }
  return entries;
}

bool IsUtf8(const std::string& text) {
  const unsigned char* p = reinterpret_cast<const unsigned char*>(text.data());
  const unsigned char* end = p + text.size();
  while (p < end) {
    unsigned char c = *p++;
    if (c < 0x80) continue;
    size_t more = c >= 0xC2 && c <= 0xDF   ? 1
                  : c >= 0xE0 && c <= 0xEF ? 2
                  : c >= 0xF0 && c <= 0xF4 ? 3
                                           : 9;
    if (more == 9 || static_cast<size_t>(end - p) < more) return false;
    // The second byte's range rules out overlong forms, surrogates and values past U+10FFFF.
    unsigned char low = c == 0xE0 ? 0xA0 : c == 0xF0 ? 0x90 : 0x80;
    unsigned char high = c == 0xED ? 0x9F : c == 0xF4 ? 0x8F : 0xBF;
    if (p[0] < low || p[0] > high) return false;
    for (size_t k = 1; k < more; ++k) {
      if (p[k] < 0x80 || p[k] > 0xBF) return false;
    }
    p += more;
  }
  return true;
}

std::string ListcraftDataFolder(const DesktopPlaces& places) {
  return places.dataHome + "/listcraft";
}
std::string ManifestPath(const DesktopPlaces& places) {
  return ListcraftDataFolder(places) + "/installed";
}
std::string OldSendToFolder(const DesktopPlaces& places) {
  return ListcraftDataFolder(places) + "/sendto";
}
std::string ThunarActionsPath(const DesktopPlaces& places) {
  return places.configHome + "/Thunar/uca.xml";
}

std::vector<DesktopFile> DesktopFiles(const DesktopPlaces& places, const MenuCommand& run,
                                      const std::vector<MenuEntry>& entries,
                                      const FileManagers& managers) {
  std::vector<DesktopFile> files;
  using FM = FileManager;
  const bool everyScript =
      Has(managers, FM::kDolphin) || Has(managers, FM::kThunar) || Has(managers, FM::kPcmanfmQt);
  for (size_t i = 0; i < entries.size(); ++i) {
    if (everyScript || (Has(managers, FM::kNemo) && InNemo(entries, i))) {
      files.push_back({MenuScriptPath(places, i), MenuScript(run, entries[i]), true});
    }
  }
  const std::vector<std::string> names = FolderScriptNames(entries);
  for (size_t i = 0; i < entries.size(); ++i) {
    if (Has(managers, FM::kNautilus)) {
      files.push_back({places.dataHome + "/nautilus/scripts/" + kSubmenu + "/" + names[i],
                       FolderScript(run, entries[i], "NAUTILUS_SCRIPT_SELECTED_FILE_PATHS"), true});
    }
    if (Has(managers, FM::kCaja)) {
      files.push_back({places.configHome + "/caja/scripts/" + kSubmenu + "/" + names[i],
                       FolderScript(run, entries[i], "CAJA_SCRIPT_SELECTED_FILE_PATHS"), true});
    }
  }
  for (size_t i = 0; i < entries.size() && Has(managers, FM::kNemo); ++i) {
    if (!InNemo(entries, i)) continue;
    files.push_back({places.dataHome + "/nemo/actions/listcraft-" + Number(i) + ".nemo_action",
                     NemoAction(places, entries[i], i), false});
  }
  if (Has(managers, FM::kDolphin)) {
    // Plasma runs only service menus that are executable.
    files.push_back({places.dataHome + "/kio/servicemenus/listcraft.desktop",
                     DolphinMenu(places, entries), true});
  }
  if (Has(managers, FM::kPcmanfmQt)) {
    for (size_t i = 0; i < entries.size(); ++i) {
      files.push_back(
          {places.dataHome + "/file-manager/actions/listcraft-" + Number(i) + ".desktop",
           FileManagerAction(places, entries[i], i), false});
    }
    files.push_back({places.dataHome + "/file-manager/actions/listcraft-menu.desktop",
                     FileManagerMenu(entries.size()), false});
  }
  return files;
}

std::string ThunarActionId(size_t index) { return "listcraft-" + Number(index); }

std::string ThunarActionsXml(const DesktopPlaces& places, const std::vector<MenuEntry>& entries) {
  std::string xml;
  for (size_t i = 0; i < entries.size(); ++i) {
    // Thunar puts each selected path in single quotes and reads a literal '%' as "%%".
    std::string command = ShellQuote(MenuScriptPath(places, i));
    std::string escaped;
    for (char c : command) escaped += c == '%' ? std::string("%%") : std::string(1, c);
    xml +=
        "\n<action>\n"
        "\t<icon>edit-copy</icon>\n"
        "\t<name>" +
        XmlText(entries[i].label) +
        "</name>\n"
        "\t<submenu>" +
        kSubmenu +
        "</submenu>\n"
        "\t<unique-id>" +
        ThunarActionId(i) +
        "</unique-id>\n"
        "\t<command>" +
        XmlText(escaped) +
        " %F</command>\n"
        "\t<description>" +
        CommentOf(entries[i]) +
        "</description>\n"
        "\t<range>*</range>\n"
        "\t<patterns>*</patterns>\n"
        "\t<directories/>\n"
        "\t<audio-files/>\n"
        "\t<image-files/>\n"
        "\t<other-files/>\n"
        "\t<text-files/>\n"
        "\t<video-files/>\n"
        "</action>";
  }
  return xml;
}

std::string ShellQuote(const std::string& text) {
  std::string quoted = "'";
  for (char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

std::string ExecArgument(const std::string& text) {
  std::string quoted = "\"";
  for (char c : text) {
    if (c == '"' || c == '`' || c == '$' || c == '\\') quoted += '\\';
    quoted += c;
    if (c == '%') quoted += '%';  // a field code otherwise
  }
  return quoted + "\"";
}

std::string DesktopValue(const std::string& text) {
  std::string value;
  for (char c : text) {
    switch (c) {
      case '\\':
        value += "\\\\";
        break;
      case '\n':
        value += "\\n";
        break;
      case '\t':
        value += "\\t";
        break;
      case '\r':
        value += "\\r";
        break;
      default:
        value += c;
    }
  }
  return value;
}

std::string XmlText(const std::string& text) {
  std::string xml;
  for (char c : text) {
    switch (c) {
      case '&':
        xml += "&amp;";
        break;
      case '<':
        xml += "&lt;";
        break;
      case '>':
        xml += "&gt;";
        break;
      default:
        xml += c;
    }
  }
  return xml;
}

namespace {

bool AllDigits(const std::string& text) {
  if (text.empty()) return false;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
  }
  return true;
}

// `name` is `prefix`, digits, `suffix`.
bool NumberedName(const std::string& name, const std::string& prefix, const std::string& suffix) {
  if (name.size() <= prefix.size() + suffix.size()) return false;
  if (name.compare(0, prefix.size(), prefix) != 0) return false;
  if (name.compare(name.size() - suffix.size(), suffix.size(), suffix) != 0) return false;
  return AllDigits(name.substr(prefix.size(), name.size() - prefix.size() - suffix.size()));
}

}  // namespace

std::vector<std::string> EntryFolders(const DesktopPlaces& places) {
  return {ListcraftDataFolder(places) + "/menu",
          places.dataHome + "/nautilus/scripts/" + kSubmenu,
          places.configHome + "/caja/scripts/" + kSubmenu,
          places.dataHome + "/nemo/actions",
          places.dataHome + "/kio/servicemenus",
          places.dataHome + "/file-manager/actions"};
}

bool IsEntryPath(const DesktopPlaces& places, const std::string& path) {
  size_t slash = path.rfind('/');
  if (slash == std::string::npos || path.find('\n') != std::string::npos) return false;
  const std::string folder = path.substr(0, slash), name = path.substr(slash + 1);
  const std::vector<std::string> folders = EntryFolders(places);
  if (folder == folders[0]) return NumberedName(name, "copy-", "");
  if (folder == folders[1] || folder == folders[2]) {
    // A label (no '/', as the slash found is the last) in the submenu's own folder, not hidden:
    // its content tells whether Listcraft wrote it.
    return !name.empty() && name[0] != '.';
  }
  if (folder == folders[3]) return NumberedName(name, "listcraft-", ".nemo_action");
  if (folder == folders[4]) return name == "listcraft.desktop";
  if (folder == folders[5]) {
    return name == "listcraft-menu.desktop" || NumberedName(name, "listcraft-", ".desktop");
  }
  return false;
}

bool IsMadeFolder(const DesktopPlaces& places, const std::string& path) {
  if (path.empty() || path.find('\n') != std::string::npos) return false;
  std::vector<std::string> folders = EntryFolders(places);
  folders.push_back(places.configHome + "/Thunar");
  folders.push_back(ListcraftDataFolder(places));
  for (const std::string& base : {places.dataHome, places.configHome}) {
    for (const std::string& folder : folders) {
      // The folder itself or one of its parents up to the base folder, as made for it.
      if (folder.compare(0, base.size() + 1, base + "/") != 0) continue;
      if (path == base) return true;
      if (folder.compare(0, path.size(), path) == 0 && path.size() > base.size() &&
          (folder.size() == path.size() || folder[path.size()] == '/')) {
        return true;
      }
    }
  }
  return false;
}

bool IsEntryContent(const DesktopPlaces& places, const std::string& content) {
  // The marker on the first or second line (after a script's "#!").
  size_t second = content.find('\n');
  if (content.compare(0, std::strlen(kMarker), kMarker) == 0) return true;
  if (second != std::string::npos &&
      content.compare(second + 1, std::strlen(kMarker), kMarker) == 0) {
    return true;
  }
  // The desktop files of earlier versions had no marker: an Exec line runs a menu script.
  const std::string script = ListcraftDataFolder(places) + "/menu/copy-";
  for (size_t at = content.find("\nExec="); at != std::string::npos;
       at = content.find("\nExec=", at + 1)) {
    size_t end = content.find('\n', at + 1);
    if (content.substr(at, end - at).find(script) != std::string::npos) return true;
  }
  return false;
}

bool IsThunarActionId(const std::string& uniqueId) {
  return NumberedName(uniqueId, "listcraft-", "");
}

bool IsListcraftAction(const std::string& uniqueId, const std::string& command) {
  return IsThunarActionId(uniqueId) && command.find("/listcraft/menu/copy-") != std::string::npos;
}

std::string NotificationMarkup(const std::string& text) { return XmlText(text); }

}  // namespace listcraft
