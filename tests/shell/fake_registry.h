// An in-memory registry for the registrar's tests: keys and value names match without regard
// to case, as on Windows; Dump() lists everything in a fixed order for exact comparisons.
#pragma once

#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/text.h"
#include "shell/registrar/registrar.h"

namespace listcraft {

class FakeRegistry : public Registry {
 public:
  bool CreateKey(RegistryRoot root, const std::string& path) override {
    if (Fails(path)) return false;
    std::string sofar;
    for (const std::string& part : Split(path)) {
      sofar = sofar.empty() ? part : sofar + "\\" + part;
      Key& key = keys_[Id(root, sofar)];
      if (key.display.empty()) key.display = RootName(root) + "\\" + sofar;
    }
    return true;
  }
  bool KeyExists(RegistryRoot root, const std::string& path) override {
    return keys_.count(Id(root, path)) != 0;
  }
  bool HasSubkeys(RegistryRoot root, const std::string& path) override {
    std::string prefix = Id(root, path) + "\\";
    auto it = keys_.lower_bound(prefix);
    return it != keys_.end() && it->first.compare(0, prefix.size(), prefix) == 0;
  }
  bool SetString(RegistryRoot root, const std::string& path, const std::string& name,
                 const std::string& data) override {
    auto it = keys_.find(Id(root, path));
    if (it == keys_.end() || Fails(path)) return false;
    it->second.values[Lower(name)] = {name, data};
    return true;
  }
  bool DeleteValue(RegistryRoot root, const std::string& path, const std::string& name) override {
    if (Fails(path)) return false;
    auto it = keys_.find(Id(root, path));
    if (it != keys_.end()) it->second.values.erase(Lower(name));
    return true;
  }
  bool DeleteKey(RegistryRoot root, const std::string& path) override {
    if (HasSubkeys(root, path) || Fails(path)) return false;
    keys_.erase(Id(root, path));
    return true;
  }
  bool DeleteTree(RegistryRoot root, const std::string& path) override {
    if (Fails(path)) return false;
    std::string id = Id(root, path);
    for (auto it = keys_.begin(); it != keys_.end();) {
      bool below = it->first == id || it->first.compare(0, id.size() + 1, id + "\\") == 0;
      it = below ? keys_.erase(it) : std::next(it);
    }
    return true;
  }
  uint32_t LastError() const override { return failing_.empty() ? 0 : 5; }

  /// Every operation on a key whose path is `path` fails from now on.
  void FailOn(const std::string& path) { failing_.insert(Lower(path)); }

  /// One line per key ("HKCR\a\b") and per value ("HKCR\a\b [name] = data", "@" for the unnamed
  /// value), in case-insensitive path order.
  std::vector<std::string> Dump() const {
    std::vector<std::string> lines;
    for (const auto& [id, key] : keys_) {
      lines.push_back(key.display);
      for (const auto& [lower, value] : key.values) {
        lines.push_back(key.display + " [" + (value.first.empty() ? "@" : value.first) +
                        "] = " + value.second);
      }
    }
    return lines;
  }

 private:
  struct Key {
    std::string display;
    std::map<std::string, std::pair<std::string, std::string>> values;
  };

  static std::string Lower(std::string s) {
    for (char& c : s) {
      c = ToAsciiLower(c);
    }
    return s;
  }
  static std::string RootName(RegistryRoot root) {
    switch (root) {
      case RegistryRoot::kClassesRoot:
        return "HKCR";
      case RegistryRoot::kCurrentUser:
        return "HKCU";
      case RegistryRoot::kLocalMachine:
        return "HKLM";
      case RegistryRoot::kUsers:
        return "HKU";
    }
    return "?";
  }
  static std::string Id(RegistryRoot root, const std::string& path) {
    return RootName(root) + "\\" + Lower(path);
  }
  static std::vector<std::string> Split(const std::string& path) {
    std::vector<std::string> parts;
    size_t start = 0;
    while (start <= path.size()) {
      size_t end = path.find('\\', start);
      if (end == std::string::npos) end = path.size();
      parts.push_back(path.substr(start, end - start));
      start = end + 1;
    }
    return parts;
  }
  bool Fails(const std::string& path) const { return failing_.count(Lower(path)) != 0; }

  std::map<std::string, Key> keys_;
  std::set<std::string> failing_;
};

}  // namespace listcraft
