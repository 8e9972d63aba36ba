#include "cli/names.h"

namespace listcraft {

bool ReadNames(std::istream& in, bool nulSeparated, std::vector<std::string>* names) {
  const char end = nulSeparated ? '\0' : '\n';
  std::string name;
  while (std::getline(in, name, end)) {
    if (!nulSeparated && !name.empty() && name.back() == '\r') name.pop_back();
    if (!name.empty()) names->push_back(name);
  }
  return in.eof() && !in.bad();
}

std::string AbsolutePosixPath(const std::string& cwd, const std::string& path) {
  std::string joined = !path.empty() && path[0] == '/' ? path : cwd + "/" + path;
  std::vector<std::string> parts;
  size_t start = 0;
  while (start <= joined.size()) {
    size_t slash = joined.find('/', start);
    if (slash == std::string::npos) slash = joined.size();
    std::string part = joined.substr(start, slash - start);
    if (part == "..") {
      if (!parts.empty()) parts.pop_back();
    } else if (!part.empty() && part != ".") {
      parts.push_back(part);
    }
    start = slash + 1;
  }
  if (parts.empty()) return "/";
  std::string result;
  for (const std::string& part : parts) result += "/" + part;
  return result;
}

std::string StripTrailingWindowsSeparators(const std::string& path) {
  size_t end = path.size();
  while (end > 0 && (path[end - 1] == '\\' || path[end - 1] == '/')) --end;
  if (end == 0) return path;                // only separators: a root
  if (end == 2 && path[1] == ':') end = 3;  // "C:\" keeps its separator
  return path.substr(0, end < path.size() ? end : path.size());
}

}  // namespace listcraft
