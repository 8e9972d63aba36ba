// The forms a profile (INI) file takes on Windows, and the one change of form the store makes.
#pragma once

#include <windows.h>

#include <string>

namespace listcraft {

/// kAnsi: bytes in the ANSI code page, the form the profile calls give a new file; kUtf16: UTF-16
/// LE after its byte-order mark, which the wide calls read and write as Unicode; kUtf8: UTF-8
/// after its mark (a file written by hand, say), which the calls read and keep as such.
enum class ProfileForm { kMissing, kAnsi, kUtf16, kUtf8 };

/// The form of `file`, from its first bytes; kMissing when it cannot be opened.
ProfileForm FindProfileForm(const wchar_t* file);

/// Rewrites the ANSI `file` as UTF-16 LE with its byte-order mark, every line's meaning unchanged:
/// its bytes are read in `codePage`, as the wide calls read them; a missing file becomes the mark
/// alone; a file in UTF-16 or UTF-8, which holds every character already, is left as it is. The new
/// text is written beside the file and renamed over it, so that a reader finds the old file or the
/// new one whole, never a part. The caller holds the file's update lock. False, the file unchanged,
/// when it is read-only or cannot be read or replaced.
bool ConvertProfileToUtf16(const wchar_t* file, UINT codePage);

}  // namespace listcraft
