// Writing and removing the file managers' right-click entries in the user's folders (POSIX).
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "desktop/desktop_entries.h"

namespace listcraft {

/// XDG_DATA_HOME and XDG_CONFIG_HOME as the XDG base directories define them (an absolute
/// value, else ~/.local/share and ~/.config). False when there is no home folder either.
bool HostDesktopPlaces(DesktopPlaces* places);

/// listcraft-dialog in the folder of `program` (the listcraft program), absolute, when it is an
/// executable file there; empty otherwise.
std::string DialogProgramBeside(const std::string& program);

/// Writes (or refreshes) the entries for `patternNames` run with `run` (and "Patterns…" when
/// `run.dialogProgram` is set) for the file managers whose programs are on PATH: every file of
/// DesktopFiles() and Thunar's actions, written whole or not at all, then takes away what an
/// earlier set-up wrote and this one did not, and the Send To folder of earlier versions. A
/// manifest in ListcraftDataFolder() records the files, Thunar's action ids and the folders
/// made, for the next set-up and for RemoveDesktopEntries; so the entries of a file manager
/// that is no longer there go too. Says what it did on `out` (the file managers written for
/// and passed over, and that a running Thunar has not read the new actions), every problem on
/// `err`; true when there was none.
bool InstallDesktopEntries(const DesktopPlaces& places, const MenuCommand& run,
                           const std::vector<std::string>& patternNames, std::ostream& out,
                           std::ostream& err);

/// Removes exactly what the manifest names (files, Thunar's actions, then the folders made if
/// they are empty), the Send To entry of earlier versions and the manifest itself.
bool RemoveDesktopEntries(const DesktopPlaces& places, std::ostream& out, std::ostream& err);

}  // namespace listcraft
