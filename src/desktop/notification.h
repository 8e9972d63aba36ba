// Desktop notifications of the outcome of a copy started from a file manager (POSIX).
#pragma once

#include <functional>
#include <string>

namespace listcraft {

/// Shows a message through notify-send (its text escaped for the servers' markup), when a
/// desktop session is there to show it; empty otherwise. notify-send gets a few seconds, then
/// it is stopped with every process it started, so a session bus that never answers holds the
/// copy no longer than that.
std::function<void(const std::string& message)> DesktopNotifier();

}  // namespace listcraft
