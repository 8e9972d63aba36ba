// Other ways of writing an entry's path: for a shell, for a Unix layer on Windows, as a file URI,
// relative to the folder that the whole selection shares; and a time as a calendar shows it.
#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/file_entry.h"
#include "engine/text_writer.h"
#include "platform/os_types.h"
#include "platform/path_style.h"
#include "platform/text_rules.h"

namespace listcraft {

/// `path` as the style's shell reads it back as one word. Windows (cmd): in double quotes when it
/// holds a space, a tab, a '"' (written twice) or one of & ( ) [ ] { } ^ = ; ! ' + , ~ and '`',
/// else bare. POSIX (sh): bare when every byte is one of A-Z a-z 0-9 _ . / + - , : @ % =, else in
/// single quotes with each ' written as '\''.
void WriteShellWord(PathStyle style, const char* path, TextWriter& out, bool doubling);

enum class UnixLayer {
  kWsl,   // a drive "C:" is the folder /mnt/c
  kMsys,  // a drive "C:" is the folder /c
};

/// `path` as a Unix layer on Windows names it, given the length of its root: the drive as the
/// layer's folder with the letter in lower case, a network root "\\server\share" as
/// "//server/share", every separator '/'. For WSL a path below a distribution's network root
/// ("\\wsl$\Ubuntu" or "\\wsl.localhost\Ubuntu", any letter case) is the path inside the
/// distribution: "\\wsl$\Ubuntu\home\ann" is "/home/ann", the root alone "/". In the POSIX
/// style the path as it is.
void WriteUnixForm(PathStyle style, const char* path, size_t rootLength, UnixLayer layer,
                   TextWriter& out, bool doubling);

/// The file URI of `path` (RFC 8089), given the length of its root: "file:///C:/..." for a
/// drive, "file://server/share/..." for a network path, "file:///..." for a POSIX path. Every
/// byte of the path's UTF-8 outside A-Z a-z 0-9 - . _ ~ is written as %XX (upper-case hex), but
/// '/' and the drive's ':'; a POSIX path's bytes are taken as the file system holds them.
void WriteFileUri(PathStyle style, const char* path, size_t rootLength, TextWriter& out);

/// The number of leading characters that the usual form (UsualPath) of every path of `entries`
/// shares as its common folder,
/// the deepest folder that holds every one of them, with its trailing separator: for
/// C:\Docs\a.txt and C:\Docs\Sub\b.txt the 8 characters of "C:\Docs\". 0 when there is none
/// (two drives, a root among the names, no entries). Windows-style paths compare ASCII letters in
/// any case and '\' the same as '/'. Reads only the paths, never the file system.
size_t CommonFolderLength(PathStyle style, TextRules& text, const FileEntry* entries, size_t count);

/// `path` (in its usual form, as CommonFolderLength measured it) behind its first `commonLength`
/// characters (the whole path for 0, or when it is not
/// longer), with the style's own separator.
void WriteRelativePath(PathStyle style, const char* path, size_t commonLength, TextWriter& out,
                       bool doubling);

/// "2026-12-22 05:20:54".
void WriteCivilTime(const CivilTime& time, TextWriter& out);

}  // namespace listcraft
