// How many processors this process may run on.
#pragma once

namespace listcraft {

/// The processors that the calling process may run its threads on now (its affinity, which
/// `taskset` or a job object narrows), at least 1.
unsigned UsableProcessors();

}  // namespace listcraft
