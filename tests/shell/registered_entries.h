// The keys and values that registering the module leaves in the registry, one line per key
// ("HKCR\a\b") and per value ("HKCR\a\b [name] = data", "@" for the unnamed value), sorted.
#pragma once

#include <algorithm>
#include <string>
#include <vector>

#include "shell/class_id.h"

namespace listcraft {

inline std::vector<std::string> RegisteredEntries(const std::string& module) {
  const std::string clsid = kListcraftClsidText;
  const std::string cls = "HKCR\\CLSID\\" + clsid;
  const std::string command = std::string("HKCR\\CLSID\\") + kListcraftCommandClsidText;
  const std::string approved =
      R"(HKLM\SOFTWARE\Microsoft\Windows\CurrentVersion\Shell Extensions\Approved)";
  std::vector<std::string> lines = {
      "HKCR\\*",
      "HKCR\\*\\shellex",
      "HKCR\\*\\shellex\\ContextMenuHandlers",
      "HKCR\\*\\shellex\\ContextMenuHandlers\\Listcraft",
      "HKCR\\*\\shellex\\ContextMenuHandlers\\Listcraft [@] = " + clsid,
      "HKCR\\.Listcraft",
      "HKCR\\.Listcraft [@] = CLSID\\" + clsid,
      "HKCR\\CLSID",
      cls,
      cls + " [@] = Copy file names to clipboard",
      cls + " [NeverShowExt] = ",
      cls + "\\DefaultIcon",
      cls + "\\DefaultIcon [@] = " + module + ",0",
      cls + "\\InProcServer32",
      cls + "\\InProcServer32 [@] = " + module,
      cls + "\\InProcServer32 [ThreadingModel] = Apartment",
      cls + "\\ShellEx",
      cls + "\\ShellEx\\DropHandler",
      cls + "\\ShellEx\\DropHandler [@] = " + clsid,
      command,
      command + " [@] = Listcraft command",
      command + "\\InProcServer32",
      command + "\\InProcServer32 [@] = " + module,
      command + "\\InProcServer32 [ThreadingModel] = Apartment",
      "HKCR\\Directory",
      "HKCR\\Directory\\shellex",
      "HKCR\\Directory\\shellex\\ContextMenuHandlers",
      "HKCR\\Directory\\shellex\\ContextMenuHandlers\\Listcraft",
      "HKCR\\Directory\\shellex\\ContextMenuHandlers\\Listcraft [@] = " + clsid,
      "HKLM\\SOFTWARE",
      "HKLM\\SOFTWARE\\Microsoft",
      "HKLM\\SOFTWARE\\Microsoft\\Windows",
      "HKLM\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion",
      "HKLM\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Shell Extensions",
      approved,
      approved + " [" + clsid + "] = Copy file names to clipboard",
  };
  std::sort(lines.begin(), lines.end());
  return lines;
}

}  // namespace listcraft
