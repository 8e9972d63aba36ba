// A shell item array made in memory, standing in for the shell's where a real one cannot be
// had: a name longer than Wine's shell gives (it cuts every path to 259 characters), or a
// selection of 100 000 items whose making is not what a benchmark measures.
#pragma once

#include <windows.h>

#include <shobjidl.h>

#include <string>
#include <vector>

#include "shell/win32/com_support.h"

namespace listcraft {
namespace testing_support {

/// An array of one item per path, in order: each answers GetDisplayName with its path for
/// SIGDN_FILESYSPATH (and the other forms), GetAttributes with SFGAO_FILESYSTEM, and E_NOTIMPL
/// to what else the shell's items do; an empty path stands for an item without a file-system
/// path, which fails GetDisplayName as a virtual folder's item does. The array answers GetCount
/// and GetItemAt. Null when no memory.
ComPtr<IShellItemArray> MakeSyntheticItems(const std::vector<std::wstring>& paths);

}  // namespace testing_support
}  // namespace listcraft
