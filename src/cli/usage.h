// The texts of --help and --version.
#pragma once

#include <ostream>

namespace listcraft {

/// The usage, the options, the pattern codes and the exit codes; names `settingsPath`, the
/// settings file.
void WriteHelp(std::ostream& out, const char* settingsPath);
/// "listcraft VERSION".
void WriteVersion(std::ostream& out);

}  // namespace listcraft
