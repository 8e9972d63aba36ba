#include "desktop/desktop_entries.h"

#include <cstdio>
#include <set>

namespace listcraft {
namespace {

constexpr char kSubmenu[] = "Listcraft";
constexpr char kComment[] = "Copy the names of the selected files to the clipboard";
constexpr char kDialogComment[] = "Choose or edit a pattern, then copy the names with it";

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

std::string ListcraftCommand(const MenuCommand& run, const MenuEntry& entry) {
  std::string command = "exec " + ShellQuote(entry.opensDialog ? run.dialogProgram : run.program);
  if (!run.settingsFile.empty()) command += " --settings " + ShellQuote(run.settingsFile);
  if (!entry.patternName.empty()) command += " -n " + ShellQuote(entry.patternName);
  return command + " -- \"$@\"\n";
}

const char* CommentOf(const MenuEntry& entry) {
  return entry.opensDialog ? kDialogComment : kComment;
}

// What a script does, for its comment line: `files` names the files it is given.
std::string WhatItDoes(const MenuEntry& entry, const char* files) {
  return std::string("#!/bin/sh\n# Listcraft: ") +
         (entry.opensDialog ? std::string("opens the pattern dialog on ") + files
                            : std::string("copies the names of ") + files + " to the clipboard") +
         ".\n";
}

std::string MenuScript(const MenuCommand& run, const MenuEntry& entry) {
  return WhatItDoes(entry, "the files given") + ListcraftCommand(run, entry);
}

// A script for a file manager's script folder: the selection comes from the variable that
// holds the selected local paths, one a line, else from the arguments.
std::string FolderScript(const MenuCommand& run, const MenuEntry& entry, const char* variable) {
  return WhatItDoes(entry, "the selected files") + "if [ -n \"${" + variable +
         ":-}\" ]; then\n  IFS='\n'\n  set -f\n  set -- $" + variable + "\nfi\n" +
         ListcraftCommand(run, entry);
}

std::string ExecOf(const DesktopPlaces& places, size_t index) {
  return DesktopValue(ExecArgument(MenuScriptPath(places, index)) + " %F");
}

// Nemo has no submenus: its entries carry the menu's name in their labels.
std::string NemoAction(const DesktopPlaces& places, const MenuEntry& entry, size_t index) {
  return "[Nemo Action]\n"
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
  std::string text =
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
  return "[Desktop Entry]\n"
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
  return "[Desktop Entry]\n"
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

// The file names of the folder scripts, one per entry: the label, made unique in any letter
// case (which some file systems do not tell apart) by a number in brackets.
std::vector<std::string> FolderScriptNames(const std::vector<MenuEntry>& entries) {
  std::set<std::string> taken;
  auto folded = [](std::string name) {
    for (char& c : name) {
      if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return name;
  };
  std::vector<std::string> names;
  for (const MenuEntry& entry : entries) {
    const std::string base = FileNameOf(entry.label);
    std::string name = base;
    for (int n = 2; taken.count(folded(name)) != 0; ++n)
      name = base + " (" + std::to_string(n) + ")";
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
                                   std::vector<std::string>* skipped) {
  std::vector<MenuEntry> entries = {{"Copy names", ""}};
  for (const std::string& name : patternNames) {
    bool control = false;
    for (unsigned char c : name) control = control || c < 0x20 || c == 0x7f;
    if (control || name.empty()) {
      if (skipped) skipped->push_back(name);
      continue;
    }
    entries.push_back({name, name});
  }
  return entries;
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

}  // namespace listcraft
