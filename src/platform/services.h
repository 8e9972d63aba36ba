// The platform services a subsystem may use, in one bundle. The top of each program (the
// module's entry points, the command-line program's main, a test fixture) builds it once, from
// the host's services or from the fakes, and hands it down; nothing below the top reaches for
// the host's services on its own.
#pragma once

#include "platform/clipboard.h"
#include "platform/file_system.h"
#include "platform/module_folders.h"
#include "platform/path_style.h"
#include "platform/profile.h"
#include "platform/text_rules.h"

namespace listcraft {

/// Every member refers to a service that outlives the bundle and every copy of it.
struct Services {
  FileSystem& files;
  TextRules& text;
  /// Where a copy puts its text.
  Clipboard& clipboard;
  Profile& profile;
  ModuleFolders& folders;
  /// The module whose file name and strings the folders give (null: the running program).
  ModuleHandle module;
  PathStyle pathStyle;

  /// The same services with the text of a copy going to `target` instead.
  Services WithClipboard(Clipboard& target) const {
    return Services{files, text, target, profile, folders, module, pathStyle};
  }
};

/// The platform's own services for `module`, for text in UTF-8: the real file system, the
/// user's text rules, the system clipboard, the profile calls (Windows) or the INI layer (POSIX),
/// the user's folders. A program builds one bundle, at its top.
Services HostServices(ModuleHandle module);

}  // namespace listcraft
