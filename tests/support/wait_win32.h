// Waiting on a condition in a Windows test: poll it with a bounded timeout, never sleep a fixed
// time and hope that what was awaited has happened.
#pragma once

#include <functional>

namespace listcraft {
namespace testing_support {

/// Polls `done` every 10 ms, answering the messages sent to this thread meanwhile, until it
/// holds or `timeoutMs` passed. True when it held.
bool WaitUntil(const std::function<bool()>& done, int timeoutMs = 5000);

}  // namespace testing_support
}  // namespace listcraft
