// The module's registration script: its text form, parsed into a tree before anything is written.
//
// The grammar (keywords match without regard to case):
//   script  := { root '{' entries '}' }
//   root    := HKCR | HKCU | HKLM | HKU | HKEY_CLASSES_ROOT | HKEY_CURRENT_USER
//              | HKEY_LOCAL_MACHINE | HKEY_USERS
//   entries := { key | value }
//   key     := [NoRemove | ForceRemove] name [ '=' 's' string ] [ '{' entries '}' ]
//   value   := 'val' name '=' 's' string
//   name    := word | string        (a word that is a keyword is not a name; quote it)
// A string is quoted with apostrophes; '' stands for one apostrophe. Inside a string (and only
// there) %NAME% is replaced by the value of the variable NAME, taken as plain text, and %% by
// one percent sign. A word is a run of characters other than white space, braces, '=' and the
// apostrophe, so a name in braces (a GUID) is quoted.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace listcraft {

enum class RegistryRoot { kClassesRoot, kCurrentUser, kLocalMachine, kUsers };

/// A string value; an empty name is the key's unnamed (default) value.
struct ScriptValue {
  std::string name;
  std::string data;
};

struct ScriptKey {
  std::string name;
  bool noRemove = false;     ///< never deleted at unregistration
  bool forceRemove = false;  ///< deleted with its subtree before it is written
  bool hasDefault = false;
  std::string defaultData;
  std::vector<ScriptValue> values;  ///< the `val` entries, in script order
  std::vector<ScriptKey> subkeys;   ///< in script order
};

struct ScriptRoot {
  RegistryRoot root;
  std::vector<ScriptKey> keys;
};

using RegistrationScript = std::vector<ScriptRoot>;

/// A variable that strings of the script may name, such as MODULE for the module's path.
struct ScriptVariable {
  const char* name;
  const char* value;
};

/// Limits beyond which a script is refused rather than guessed at.
constexpr size_t kMaxScriptBytes = 64 * 1024;
constexpr size_t kMaxScriptDepth = 16;
constexpr size_t kMaxRegistryName = 255;

/// Parses the whole of `text` into `out`. Anything unexpected refuses the whole script (false,
/// `out` empty): an unknown root, keyword, type or variable; a string that is not closed; a
/// variable outside a data string; a name that is empty, too long, holds a backslash, a
/// percent sign or a control character; unbalanced braces; a NUL byte; nesting beyond
/// kMaxScriptDepth or text beyond kMaxScriptBytes. Because variables are substituted into
/// parsed strings, no value of theirs can change the shape of the tree.
bool ParseRegistrationScript(std::string_view text, const std::vector<ScriptVariable>& variables,
                             RegistrationScript* out);

}  // namespace listcraft
