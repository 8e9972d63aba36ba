// What `listcraft` needs of the platform beyond the OS seam: the current folder, the console's
// byte modes and the reason a clipboard refused. host_posix.cpp or host_win32.cpp.
#pragma once

#include <functional>
#include <string>

#include "cli/command.h"

namespace listcraft {

/// `path` made absolute the platform's way (POSIX: against the current folder, textually;
/// Windows: GetFullPathNameA), without a trailing separator. False when it cannot be done.
bool HostAbsolutePath(const std::string& path, std::string* out);

/// Standard input and output carry bytes unchanged (Windows: binary mode; POSIX: always so).
void UseBinaryStdin();
void UseBinaryStdout();

/// Why standard input cannot be read for names (POSIX: it is a folder), or empty.
std::string HostInputProblem();

/// Why the last text handed to the host's clipboard did not get there, one line.
std::string HostClipboardError();

/// The file managers' right-click entries of this desktop (POSIX); none on Windows, which has
/// its shell extension.
DesktopHooks HostDesktopHooks();

/// A desktop notification for the outcome of a copy, when standard error is no terminal and a
/// desktop session is there to show it (notify-send); empty otherwise, and on Windows.
std::function<void(const std::string& message)> HostNotifier();

}  // namespace listcraft
