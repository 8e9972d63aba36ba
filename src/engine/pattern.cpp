#include "engine/pattern.h"

#include "engine/path_parts.h"

namespace listcraft {
namespace {

// Writes into a bounded buffer; everything past the limit is dropped.
class Writer {
 public:
  Writer(char* out, size_t limit) : out_(out), limit_(limit) {}
  bool Full() const { return written_ >= limit_; }
  size_t Written() const { return written_; }
  void Put(char c) {
    if (written_ < limit_) out_[written_++] = c;
  }
  // A text that a code inserts. With doubling, each '\' is written twice; when the limit falls
  // between the two, the first still counts, so a cut text always fills the buffer.
  void Insert(const char* text, bool doubling) {
    for (const char* p = text; *p && written_ < limit_; ++p) {
      out_[written_++] = *p;
      if (doubling && *p == '\\') Put('\\');
    }
  }
  void InsertSlashed(const char* text) {
    for (const char* p = text; *p && written_ < limit_; ++p) {
      out_[written_++] = *p == '\\' ? '/' : *p;
    }
  }

 private:
  char* out_;
  size_t limit_;
  size_t written_ = 0;
};

void FormatDecimal(uint64_t value, char* out) {
  char digits[24];
  int n = 0;
  do {
    digits[n++] = static_cast<char>('0' + value % 10);
    value /= 10;
  } while (value);
  for (int i = 0; i < n; ++i) out[i] = digits[n - 1 - i];
  out[n] = '\0';
}

char Unescape(char c) {
  switch (c) {
    case 'n':
      return '\n';
    case 'r':
      return '\r';
    case 't':
      return '\t';
    default:
      return c;  // "\\" gives '\', any other character stands for itself
  }
}

}  // namespace

bool ExpandPattern(const Services& services, const char* pattern, FileEntry& entry, char* out,
                   size_t* length) {
  if (!pattern || !out || !length || *length == 0) return false;
  PathParts parts;
  if (!DecomposePath(services, entry.GetPath(), &parts, true)) return false;
  const bool nameWasEmpty = parts.name[0] == '\0';
  bool rederived = false;
  bool doubling = false;
  Writer writer(out, *length - 1);

  // A directory has no name of its own: the first code that needs one takes the last folder of
  // the directory part, as a file name, and keeps it for the rest of the expansion.
  auto nameParts = [&]() {
    if (nameWasEmpty && !rederived) {
      rederived = true;
      DecomposePath(services, parts.directory, nullptr, nullptr, parts.name, parts.extension,
                    false);
    }
  };

  for (const char* p = pattern; *p && !writer.Full(); ++p) {
    if (*p == '\\') {
      if (!*++p) break;
      writer.Put(Unescape(*p));
      continue;
    }
    if (*p != '%') {
      writer.Put(*p);
      continue;
    }
    if (!*++p) break;
    switch (*p) {
      case 'f':
        writer.Insert(entry.GetPath(), doubling);
        break;
      case 'p':
        writer.Insert(parts.directory, doubling);
        break;
      case 'P':
        writer.InsertSlashed(parts.directory);
        break;
      case 'n':
        nameParts();
        writer.Insert(parts.name, doubling);
        break;
      case 'e':
        nameParts();
        writer.Insert(parts.extension, doubling);
        break;
      case 'E':
        nameParts();
        if (parts.extension[0] == '.') writer.Insert(parts.extension + 1, doubling);
        break;
      case 'd':
        if (parts.root[0] && parts.root[0] != '\\') writer.Put(parts.root[0]);
        break;
      case 'D':
        writer.Insert(parts.root, doubling);
        break;
      case 'u':
        if (parts.root[0] == '\\') writer.Insert(parts.root, doubling);
        break;
      case 's': {
        char digits[24];
        FormatDecimal(entry.GetSize(services.files), digits);
        writer.Insert(digits, doubling);
        break;
      }
      case '%':
        writer.Put('%');
        break;
      case '?':
        doubling = !doubling;
        break;
      default:
        break;  // an unknown code writes nothing
    }
  }
  out[writer.Written()] = '\0';
  *length = writer.Written();
  return true;
}

}  // namespace listcraft
