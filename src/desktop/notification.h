// Desktop notifications of the outcome of a copy started from a file manager (POSIX).
#pragma once

#include <functional>
#include <string>

namespace listcraft {

/// Shows a message through notify-send, when standard error is no terminal and a desktop
/// session is there to show it; empty otherwise.
std::function<void(const std::string& message)> DesktopNotifier();

}  // namespace listcraft
