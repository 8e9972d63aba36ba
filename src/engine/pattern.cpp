#include "engine/pattern.h"

#include <cstring>

#include "engine/path_forms.h"
#include "engine/path_parts.h"
#include "engine/text_writer.h"

namespace listcraft {
namespace {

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

// The codes that write a part of the split path (or need its root's length).
constexpr const char kPartCodes[] = "pPneEdDuwmU";

}  // namespace

bool PatternUsesCode(const char* pattern, const char* codes) {
  if (!pattern || !codes) return false;
  for (const char* p = pattern; *p; ++p) {
    if (*p != '%' && *p != '\\') continue;
    const bool code = *p == '%';
    if (!*++p) break;
    if (code && std::strchr(codes, *p)) return true;
  }
  return false;
}

bool PatternNeedsTheList(const char* pattern) { return PatternUsesCode(pattern, "iNr|"); }

bool ExpandPattern(const Services& services, const char* pattern, FileEntry& entry, char* out,
                   size_t* length, const ListPlace* place) {
  if (!pattern || !out || !length || *length == 0) return false;
  const PathStyle style = services.pathStyle;
  // Most patterns are a few codes of the whole path: the split into parts (and its copies) is
  // made only for a pattern that writes one of them. The attributes are read either way, since
  // a name that is not there fails the copy.
  PathParts parts;
  if (PatternUsesCode(pattern, kPartCodes)) {
    if (!DecomposePath(services, entry.GetPath(), &parts, true)) return false;
  } else {
    if (services.files.GetAttributes(entry.GetPath()) == kInvalidFileAttributes) return false;
    parts.root[0] = parts.directory[0] = parts.name[0] = parts.extension[0] = '\0';
  }
  ListPlace alone{1, 1, 0};
  if (!place) {
    alone.commonFolderLength = CommonFolderLength(style, services.text, &entry, 1);
    place = &alone;
  }
  const bool nameWasEmpty = parts.name[0] == '\0';
  bool rederived = false;
  bool doubling = false;
  bool split = false;
  bool ended = false;
  TextWriter writer(out, *length - 1);

  // A directory has no name of its own: the first code that needs one takes the last folder of
  // the directory part, as a file name, and keeps it for the rest of the expansion.
  auto nameParts = [&]() {
    if (nameWasEmpty && !rederived) {
      rederived = true;
      DecomposePath(services, parts.directory, nullptr, nullptr, parts.name, parts.extension,
                    false);
    }
  };

  for (const char* p = pattern; *p && !writer.Full() && !ended; ++p) {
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
      case 't': {
        CivilTime local;
        if (entry.LoadFindData(services.files) &&
            services.text.ToLocalTime(entry.GetLastWriteTime(services.files), &local)) {
          WriteCivilTime(local, writer);
        }
        break;
      }
      case 'q':
        WriteShellWord(style, entry.GetPath(), writer, doubling);
        break;
      case 'w':
      case 'm':
        WriteUnixForm(style, entry.GetPath(), std::strlen(parts.root),
                      *p == 'w' ? UnixLayer::kWsl : UnixLayer::kMsys, writer, doubling);
        break;
      case 'U':
        WriteFileUri(style, entry.GetPath(), std::strlen(parts.root), writer);
        break;
      case 'r':
        WriteRelativePath(style, entry.GetPath(), place->commonFolderLength, writer, doubling);
        break;
      case 'i':
      case 'N': {
        char digits[24];
        FormatDecimal(*p == 'i' ? place->position : place->count, digits);
        writer.Insert(digits, false);
        break;
      }
      case '|':
        // Only the first one splits: what follows it goes between two entries.
        if (!split && place->position >= place->count) ended = true;
        split = true;
        break;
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
