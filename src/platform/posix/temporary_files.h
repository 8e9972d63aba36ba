// The temporary files of the writes that replace a file atomically (POSIX): one form for every
// writer, so that what a killed write left behind is known for what it is and taken away.
#pragma once

#include <string>

namespace listcraft {

/// Creates a new file in `folder` for the text that is to replace a file there: hidden (so no
/// file manager lists it as an entry), named ".listcraft-" and ten letters or digits (short, so
/// that any file name has a temporary), opened for writing with O_CREAT|O_EXCL|O_NOFOLLOW and
/// mode 0600, so that a file or link planted at the name is never opened. Returns the
/// descriptor and its path in `path`, or -1 with errno set.
int CreateTemporaryIn(const std::string& folder, std::string* path);

/// Whether `name` (a file name, without folder) has CreateTemporaryIn's form.
bool IsTemporaryName(const std::string& name);

/// Removes the regular files of CreateTemporaryIn's form in `folder`: what writes that were
/// killed left. Only for a caller holding the lock that every writer into the folder takes.
void RemoveLeftTemporaries(const std::string& folder);

}  // namespace listcraft
