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

// A set of codes, one bit per ASCII character that may follow a '%'.
struct CodeSet {
  uint64_t bits[2] = {0, 0};

  constexpr void Add(char c) {
    unsigned u = static_cast<unsigned char>(c);
    if (u < 128) bits[u >> 6] |= uint64_t{1} << (u & 63);
  }
  constexpr bool HasAny(CodeSet other) const {
    return ((bits[0] & other.bits[0]) | (bits[1] & other.bits[1])) != 0;
  }
};

constexpr CodeSet CodesIn(const char* codes) {
  CodeSet set;
  for (; *codes; ++codes) set.Add(*codes);
  return set;
}

// The codes that `pattern` holds, escapes and "%%" read as the expansion reads them.
CodeSet CodesOf(const char* pattern) {
  CodeSet set;
  for (const char* p = pattern; *p; ++p) {
    if (*p != '%' && *p != '\\') continue;
    const bool code = *p == '%';
    if (!*++p) break;
    if (code) set.Add(*p);
  }
  return set;
}

// The codes that write a part of the split path; those of them that need a file's name; those
// that need the directory part; those that need only the root's length; those of the find data.
constexpr CodeSet kPartCodes = CodesIn("pPneEdDu");
constexpr CodeSet kNameCodes = CodesIn("neE");
constexpr CodeSet kDirectoryCodes = CodesIn("pP");
constexpr CodeSet kRootLengthCodes = CodesIn("wmU");
constexpr CodeSet kFindDataCodes = CodesIn("st");

}  // namespace

bool PatternUsesCode(const char* pattern, const char* codes) {
  if (!pattern || !codes) return false;
  return CodesOf(pattern).HasAny(CodesIn(codes));
}

bool PatternNeedsTheList(const char* pattern) { return PatternUsesCode(pattern, "iNr|"); }

bool ExpandPattern(const Services& services, const char* pattern, FileEntry& entry, char* out,
                   size_t* length, const ListPlace* place) {
  if (!pattern || !out || !length || *length == 0) return false;
  const PathStyle style = services.pathStyle;
  FileSystem& files = services.files;
  const CodeSet codes = CodesOf(pattern);
  // One query of the file system per expansion: the find data for a pattern that writes a size
  // or a time, or those that a sort of this list (or the queries ahead of the copy) loaded and
  // nothing has written yet; else the attributes, or those that the queries ahead kept. They are
  // read either way, since a name that is not there fails the copy. A path with attributes but no
  // find data (a drive root) is asked for its attributes too.
  uint32_t attributes;
  bool haveData = entry.TakeUnusedFindData();
  if (haveData) {
    attributes = entry.GetAttributes(files);
  } else if (codes.HasAny(kFindDataCodes)) {
    haveData = entry.ReloadFindData(files);
    attributes = haveData ? entry.GetAttributes(files) : files.GetAttributes(entry.GetPath());
  } else if (!entry.TakeUnusedAttributes(&attributes)) {
    attributes = files.GetAttributes(entry.GetPath());
  }
  if (attributes == kInvalidFileAttributes) return false;
  // Most patterns are a few codes of the whole path: the split into parts (and its copies) is
  // made only for a pattern that writes one of them, its directory part only when that is
  // written or a directory's name is taken from it.
  // The codes but %f and %q write from the usual form of an extended-length path.
  const UsualPath usual(style, entry.GetPath());
  if (!usual.ok()) return false;
  PathParts parts;
  size_t rootLength = 0;
  if (codes.HasAny(kPartCodes)) {
    const bool directory = codes.HasAny(kDirectoryCodes) ||
                           (codes.HasAny(kNameCodes) && (attributes & kFileAttributeDirectory));
    DecomposePathWithAttributes(services, usual.get(), attributes, parts.root,
                                directory ? parts.directory : nullptr, parts.name, parts.extension);
    if (!directory) parts.directory[0] = '\0';
    rootLength = std::strlen(parts.root);
  } else {
    parts.root[0] = parts.directory[0] = parts.name[0] = parts.extension[0] = '\0';
    if (codes.HasAny(kRootLengthCodes))
      rootLength = PathRootLength(style, services.text, usual.get());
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
        writer.Insert(entry.GetPath(), entry.GetPathLength(), doubling);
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
        FormatDecimal(haveData ? entry.GetSize(files) : 0, digits);
        writer.Insert(digits, doubling);
        break;
      }
      case 't': {
        if (!haveData) break;
        const FileTime time = entry.GetLastWriteTime(files);
        const uint64_t second =
            ((uint64_t{time.dwHighDateTime} << 32) | time.dwLowDateTime) / 10000000;
        LocalTimeMemo* memo = place->times;
        LocalTimeMemo::Slot* slot = memo ? &memo->slots[second % LocalTimeMemo::kSlots] : nullptr;
        if (slot && slot->kept && slot->second == second) {
          writer.Insert(slot->text, slot->length, false);
          break;
        }
        CivilTime local;
        if (services.text.ToLocalTime(time, &local)) {
          if (!slot) {
            WriteCivilTime(local, writer);
            break;
          }
          // Made whole into the slot, then written as one run: cut by the writer's limit alone.
          TextWriter made(slot->text, sizeof slot->text);
          WriteCivilTime(local, made);
          slot->second = second;
          slot->length = static_cast<uint8_t>(made.Written());
          slot->kept = true;
          writer.Insert(slot->text, slot->length, false);
        }
        break;
      }
      case 'q':
        WriteShellWord(style, entry.GetPath(), writer, doubling);
        break;
      case 'w':
      case 'm':
        WriteUnixForm(style, usual.get(), rootLength,
                      *p == 'w' ? UnixLayer::kWsl : UnixLayer::kMsys, writer, doubling);
        break;
      case 'U':
        WriteFileUri(style, usual.get(), rootLength, writer);
        break;
      case 'r':
        WriteRelativePath(style, usual.get(), place->commonFolderLength, writer, doubling);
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

PathsPattern::PathsPattern(const char* pattern) {
  if (!pattern) return;
  for (const char* p = pattern; *p; ++p) {
    char c = *p;
    if (c == '\\' || c == '%') {
      if (!*++p) break;  // a lone '\' or '%' at the end writes nothing, as in ExpandPattern
      if (c == '\\') {
        c = Unescape(*p);
      } else if (*p == '%') {
        c = '%';
      } else if (*p == 'f' && paths_ < kMostPaths) {
        pieceEnd_[paths_++] = static_cast<uint16_t>(fixed_);
        continue;
      } else {
        return;  // another code
      }
    }
    if (fixed_ == kMostText) return;
    text_[fixed_++] = c;
  }
  pieceEnd_[paths_] = static_cast<uint16_t>(fixed_);
  ok_ = true;
}

uint32_t PathsPattern::ExpandAll(const Services& services, FileEntry* entries, uint32_t count,
                                 char* out) const {
  if (paths_ != 1) {
    for (uint32_t i = 0; i < count; ++i) {
      if (!Expand(services, entries[i], out)) return i;
      out += Length(entries[i].GetPathLength());
    }
    return count;
  }
  // Text, the path, text ("%f\n"): the shape in locals, since a write through `out` could be
  // any of the members for all the compiler knows.
  const size_t cut = pieceEnd_[0];
  const size_t tail = fixed_ - cut;
  const char* const head = text_;
  const char* const after = text_ + cut;
  for (uint32_t i = 0; i < count; ++i) {
    FileEntry& entry = entries[i];
    uint32_t attributes;
    if (!entry.TakeUnusedAttributes(&attributes)) attributes = Query(services, entry);
    if (attributes == kInvalidFileAttributes) return i;
    if (cut != 0) {
      CopyBytes(out, head, cut);
      out += cut;
    }
    const size_t length = entry.GetPathLength();
    CopyBytes(out, entry.GetPath(), length);
    out += length;
    if (tail == 1) {
      *out++ = *after;
    } else if (tail != 0) {
      CopyBytes(out, after, tail);
      out += tail;
    }
  }
  return count;
}

uint32_t PathsPattern::Query(const Services& services, FileEntry& entry) {
  // Find data loaded by a sort and not written yet, else a query of the attributes alone.
  if (entry.TakeUnusedFindData()) return entry.GetAttributes(services.files);
  return services.files.GetAttributes(entry.GetPath());
}

}  // namespace listcraft
