// The registry below a key as lines of text, for comparing what registration left behind.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

namespace listcraft {
namespace testing_support {

/// Appends one line per value of `key` and of every key below it, and one per key below it:
/// "path\sub" for a key and "path\sub [name] = data" for a value ("@" names the unnamed value;
/// data that is not a string reads "(not a string)"), in UTF-8 read through the wide calls.
/// `path` names `key` itself, which gets no line of its own. Lines come in enumeration order;
/// sort them to compare.
void DumpRegistryTree(HKEY key, const std::string& path, std::vector<std::string>* lines);

}  // namespace testing_support
}  // namespace listcraft
