// Where `listcraft` gets its names from, and the form in which it hands them to the engine.
#pragma once

#include <istream>
#include <string>
#include <vector>

namespace listcraft {

/// Reads every name from `in`: one a line (LF ends a line; a CR in front of it is dropped, so
/// CR LF files work on every platform) or, with `nulSeparated`, NUL-separated. Empty names are
/// skipped; the last name needs no terminator. False when the stream failed before its end.
bool ReadNames(std::istream& in, bool nulSeparated, std::vector<std::string>* names);

/// `path` made absolute against `cwd` (an absolute POSIX folder), written as POSIX paths are:
/// runs of '/' become one, "." components go, ".." takes the component before it away (never
/// above "/"), and no '/' ends the result but the root's own. Purely textual: symbolic links
/// are not followed, as the shell does not follow them in what it hands over either.
std::string AbsolutePosixPath(const std::string& cwd, const std::string& path);

/// `path` with separators ('\' and '/') at its end removed, unless they are all there is or
/// they follow a drive ("C:\", "C:/"). The shell never hands over a path ending in one.
std::string StripTrailingWindowsSeparators(const std::string& path);

}  // namespace listcraft
