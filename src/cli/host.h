// What `listcraft` needs of the platform beyond the OS seam: the current folder, the console's
// byte modes and its text.
// host_posix.cpp or host_win32.cpp.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "cli/command.h"

namespace listcraft {

/// `path` made absolute the platform's way (POSIX: against the current folder, textually;
/// Windows: GetFullPathNameW over the UTF-8 text), without a trailing separator. False when it
/// cannot be done.
bool HostAbsolutePath(const std::string& path, std::string* out);

/// While the returned object lives, standard output and error that are a console show the
/// program's UTF-8 text through WriteConsoleW, whole characters at a time; redirected, they
/// carry its bytes. Nothing on POSIX, where the terminal reads the bytes.
std::shared_ptr<void> UseConsoleText();

/// Standard input and output carry bytes unchanged (Windows: binary mode; POSIX: always so).
void UseBinaryStdin();
void UseBinaryStdout();

/// Why standard input cannot be read for names (POSIX: it is a folder), or empty.
std::string HostInputProblem();

/// The file managers' right-click entries of this desktop (POSIX); none on Windows, which has
/// its shell extension.
DesktopHooks HostDesktopHooks();

/// A desktop notification for the outcome of a copy (for --notify), when a desktop session is
/// there to show it (notify-send); empty otherwise, and on Windows.
std::function<void(const std::string& message)> HostNotifier();

}  // namespace listcraft
