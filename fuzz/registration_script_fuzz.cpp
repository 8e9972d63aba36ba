// The registration-script parser on arbitrary text: no crash, and the module path (taken from
// the input too) never changes which keys and values a script names, only their data; a script
// that parses registers and unregisters on an in-memory registry.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "../tests/shell/fake_registry.h"
#include "shell/registrar/registration_script.h"

namespace {

using listcraft::ScriptKey;

bool SameShape(const std::vector<ScriptKey>& a, const std::vector<ScriptKey>& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (a[i].name != b[i].name || a[i].noRemove != b[i].noRemove ||
        a[i].forceRemove != b[i].forceRemove || a[i].hasDefault != b[i].hasDefault ||
        a[i].values.size() != b[i].values.size() || !SameShape(a[i].subkeys, b[i].subkeys)) {
      return false;
    }
    for (size_t v = 0; v < a[i].values.size(); ++v) {
      if (a[i].values[v].name != b[i].values[v].name) return false;
    }
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view input(reinterpret_cast<const char*>(data), size);
  size_t split = input.find('\n');
  std::string module =
      split == std::string_view::npos ? std::string() : std::string(input.substr(0, split));
  std::string_view text = split == std::string_view::npos ? input : input.substr(split + 1);
  if (module.find('\0') != std::string::npos) return 0;

  listcraft::RegistrationScript withModule, plain;
  bool parsed = listcraft::ParseRegistrationScript(text, {{"MODULE", module.c_str()}}, &withModule);
  bool parsedPlain = listcraft::ParseRegistrationScript(text, {{"MODULE", "C:\\m.dll"}}, &plain);
  if (parsed && parsedPlain) {
    if (withModule.size() != plain.size()) std::abort();
    for (size_t r = 0; r < plain.size(); ++r) {
      if (withModule[r].root != plain[r].root || !SameShape(withModule[r].keys, plain[r].keys)) {
        std::abort();
      }
    }
  }
  if (parsed) {
    listcraft::FakeRegistry registry;
    if (!listcraft::ApplyRegistrationScript(withModule, listcraft::RegistrarMode::kRegister,
                                            registry)) {
      std::abort();
    }
    listcraft::ApplyRegistrationScript(withModule, listcraft::RegistrarMode::kUnregister, registry);
  }
  return 0;
}
