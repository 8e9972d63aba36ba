#include "settings/pattern_table.h"

#include <cstring>
#include <map>
#include <memory>
#include <new>
#include <string>
#include <utility>
#include <vector>

#include "platform/text.h"

namespace listcraft {
namespace {

constexpr const char kPatterns[] = "Patterns";
// The largest section a save reads back whole to keep the lines a load never saw.
constexpr size_t kLargestSection = size_t{64} << 20;

char* CopyText(const char* text, size_t n) {
  char* copy = new (std::nothrow) char[n + 1];
  if (!copy) return nullptr;
  if (n) std::memcpy(copy, text, n);
  copy[n] = '\0';
  return copy;
}

// The first equals sign of `text`, found character by character so that the trail byte of a
// double-byte character is never taken for one; null when there is none.
const char* FindEquals(const char* text, TextRules& rules) {
  for (const char* p = text; *p; p = rules.Next(p)) {
    if (*p == '=') return p;
  }
  return nullptr;
}

// The whole section into `buffer`, read with a buffer that grows until the read is not cut.
// False when memory ran out or the section is larger than any read made here.
bool ReadWholeSection(const SettingsFile& file, std::string* buffer) {
  try {
    for (size_t size = size_t{1} << 16; size <= kLargestSection; size *= 2) {
      buffer->assign(size, '\0');
      size_t got = file.profile().GetSection(file.Path(), kPatterns, &(*buffer)[0], size);
      if (got != size - 2) {
        buffer->resize(got + 1);  // the texts and the NUL of the last one
        return true;
      }
    }
    return false;
  } catch (const std::bad_alloc&) {
    return false;
  }
}

// The section as a load reads it: `loaded` holds the texts of the first 32000 bytes; `whole`,
// when the read filled that buffer, the whole section to tell a cut from an exact fit.
struct SectionRead {
  std::unique_ptr<char[]> loaded;
  bool cut = false;        // the section holds texts that `loaded` lacks
  bool wholeRead = false;  // `whole` holds every text of the section
  std::string whole;
  size_t loadedTexts = 0;
  LoadReport report;
};

// Reads the section as a load does: 32000 bytes. A read that fills the buffer may have cut its
// last text, or may be an exact fit (the platform answers size - 2 for both): the section is
// then read whole, and a loaded text is kept only when it is the same as the whole section's
// text in its place, so that a cut format is never taken for the stored one and a whole one
// is never dropped. Only when the whole section cannot be had is the last text dropped
// unseen. False when memory ran out.
bool ReadSection(const SettingsFile& file, SectionRead* read) {
  read->loaded.reset(new (std::nothrow) char[kPatternSectionRead]);
  if (!read->loaded) return false;
  char* buffer = read->loaded.get();
  buffer[0] = buffer[1] = '\0';
  size_t got = file.profile().GetSection(file.Path(), kPatterns, buffer, kPatternSectionRead);
  buffer[kPatternSectionRead - 1] = '\0';
  buffer[kPatternSectionRead - 2] = '\0';
  char* last = buffer;
  size_t texts = 0;
  for (char* p = buffer; *p; p += std::strlen(p) + 1, ++texts) last = p;
  read->loadedTexts = texts;
  if (got == kPatternSectionRead - 2) {
    read->wholeRead = ReadWholeSection(file, &read->whole);
    size_t index = 0;
    size_t at = 0;
    bool lastWhole = false;
    size_t wholeTexts = 0;
    size_t longestUnread = 0;
    if (read->wholeRead) {
      read->whole.push_back('\0');  // the list's end, also after a text cut by the read
      for (; at < read->whole.size() && read->whole[at]; ++index) {
        size_t length = std::strlen(read->whole.c_str() + at);
        if (index + 1 == texts) lastWhole = std::strcmp(read->whole.c_str() + at, last) == 0;
        if (index + 1 >= texts && !(index + 1 == texts && lastWhole) && length > longestUnread)
          longestUnread = length;
        at += length + 1;
      }
      wholeTexts = index;
    }
    if (texts > 0 && !lastWhole) {
      *last = '\0';
      --texts;
      read->loadedTexts = texts;
    }
    read->cut = !read->wholeRead || wholeTexts > texts;
    read->report.sectionLines = read->wholeRead ? wholeTexts : texts + 1;
    read->report.longestUnread = longestUnread;
  } else {
    read->report.sectionLines = texts;
  }
  read->report.readLines = read->loadedTexts;
  return true;
}

// The pairs of the lines that lie past what a load of the section reads. False when they
// cannot all be had.
bool ReadLinesBeyondLoad(const SettingsFile& file, PatternTable& beyond) {
  SectionRead read;
  if (!ReadSection(file, &read)) return false;
  if (!read.cut) return true;  // the load saw every line
  if (!read.wholeRead) return false;
  const std::string& whole = read.whole;
  size_t at = 0;
  for (size_t index = 0; at < whole.size() && whole[at]; ++index) {
    size_t length = std::strlen(whole.c_str() + at);
    if (index >= read.loadedTexts &&
        !AppendSectionLines(whole.c_str() + at, length + 1, file.text(), beyond)) {
      return false;
    }
    at += length + 1;
  }
  return true;
}

}  // namespace

bool PatternTable::Add(const char* name, const char* format) {
  return Add(name, name ? std::strlen(name) : 0, format);
}

bool PatternTable::Add(const char* name, size_t nameLength, const char* format) {
  char* nameCopy = CopyText(name, nameLength);
  if (!nameCopy) return false;
  char* formatCopy = CopyText(format, format ? std::strlen(format) : 0);
  if (!formatCopy) {
    delete[] nameCopy;
    return false;
  }
  try {
    pairs_.push_back(Pair{nameCopy, formatCopy, nullptr});
  } catch (const std::bad_alloc&) {
    delete[] nameCopy;
    delete[] formatCopy;
    return false;
  }
  // A format longer than the copy uses gets its cut form beside it; the stored text stays.
  char* cut = CopyText(formatCopy, std::strlen(formatCopy));
  if (!cut) {
    Clear(pairs_.size() - 1);
    return false;
  }
  CutToPatternLength(cut);
  if (std::strcmp(cut, formatCopy) == 0) {
    delete[] cut;
  } else {
    pairs_.back().pattern = cut;
  }
  return true;
}

void PatternTable::Clear(size_t from) {
  for (size_t i = from; i < pairs_.size(); ++i) {
    delete[] pairs_[i].name;
    delete[] pairs_[i].format;
    delete[] pairs_[i].pattern;
  }
  pairs_.resize(from < pairs_.size() ? from : pairs_.size());
}

bool AppendSectionLines(const char* list, size_t size, TextRules& text, PatternTable& table) {
  if (!list) return true;
  for (size_t at = 0; at < size && list[at];) {
    const void* stop = std::memchr(list + at, '\0', size - at);
    if (!stop) break;  // a text without its NUL inside the bound is not a whole text
    const char* line = list + at;
    const char* equals = FindEquals(line, text);
    if (equals && !table.Add(line, static_cast<size_t>(equals - line), equals + 1)) return false;
    at = static_cast<size_t>(static_cast<const char*>(stop) - list) + 1;
  }
  return true;
}

NameProblem CheckPatternName(const char* name) {
  if (!name || !*name) return NameProblem::kEmpty;
  if (std::strchr(name, '=')) return NameProblem::kEquals;
  if (std::strpbrk(name, "\r\n")) return NameProblem::kLineBreak;
  if (name[0] == ';' || name[0] == '[') return NameProblem::kCommentOrSection;
  if (IsAsciiSpace(name[0]) || IsAsciiSpace(name[std::strlen(name) - 1]))
    return NameProblem::kEdgeSpace;
  return NameProblem::kStorable;
}

bool LoadPatterns(const SettingsFile& file, PatternTable& table, LoadReport* report) {
  ProfileReadHold hold(file.profile(), file.Path());
  if (!hold.usable()) {
    if (report) report->problem = hold.why().empty() ? "it cannot be read" : hold.why();
    return false;
  }
  SectionRead read;
  if (!ReadSection(file, &read)) {
    if (report) report->problem = "not enough memory";
    return false;
  }
  hold.Release();
  if (report) *report = read.report;
  if (AppendSectionLines(read.loaded.get(), kPatternSectionRead, file.text(), table)) return true;
  if (report) report->problem = "not enough memory";
  return false;
}

bool SavePatterns(const SettingsFile& file, const PatternTable& table, std::string* why) {
  auto fail = [why](const char* reason) {
    if (why) *why = reason;
    return false;
  };
  // Lines past what a load reads never reached the table; they are kept after its pairs, so
  // that no stored pattern is lost by saving a table loaded from a large section. When they
  // cannot all be read back (the file cannot be read, memory ran out, a section beyond 64 MiB),
  // the section is left as it is rather than cut.
  ProfileUpdateLock lock(file.profile(), file.Path());
  PatternTable beyond;
  {
    // Held for the read only: the platform's write may want the file to itself.
    ProfileReadHold hold(file.profile(), file.Path());
    if (!hold.usable()) {
      if (why) *why = hold.why().empty() ? "it cannot be read" : hold.why();
      return false;
    }
    if (!ReadLinesBeyondLoad(file, beyond)) {
      return fail("its Patterns section is too large to be read back whole");
    }
  }
  // The section as deleting it and writing every pair in turn would leave it (names that match
  // without regard to case make one line: the first's place, the last's format), written in
  // one replacement of the file, so that no crash can leave half of it behind.
  std::vector<std::pair<std::string, std::string>> lines;
  std::map<std::string, size_t> byName;
  try {
    size_t tableLines = 0;
    auto put = [&](const char* name, const char* format) {
      // A line break would end the line early, and a name the file cannot hold would come
      // back as another line or not at all: such a pair cannot be stored, the rest can.
      // (White space around a name is no loss: the file gives the name back trimmed, the
      // key it is matched by anyway.)
      NameProblem problem = CheckPatternName(name);
      if (problem == NameProblem::kLineBreak || problem == NameProblem::kCommentOrSection ||
          std::strpbrk(format, "\r\n")) {
        return;
      }
      // Keys match as the profile calls match them: white space around them aside, any case.
      std::string key = name;
      key.erase(0, key.find_first_not_of(" \t"));
      key.erase(key.find_last_not_of(" \t") + 1);
      for (char& c : key) c = ToAsciiLower(c);
      auto found = byName.find(key);
      if (found != byName.end()) {
        // A line beyond the load never overrides a name the table has: the table is newer.
        if (found->second < tableLines) return;
        lines[found->second].second = format;
      } else {
        byName.emplace(key, lines.size());
        lines.emplace_back(name, format);
      }
    };
    for (int32_t i = 0; i < table.GetCount(); ++i) {
      put(table.GetName(i), table.GetFormat(i));
    }
    tableLines = lines.size();
    for (int32_t i = 0; i < beyond.GetCount(); ++i) put(beyond.GetName(i), beyond.GetFormat(i));
    if (lines.empty()) {
      if (file.profile().WriteString(file.Path(), kPatterns, nullptr, nullptr)) return true;
      // A missing file has no section to delete: nothing is lost.
      std::string unused;
      if (file.profile().CheckFile(file.Path(), &unused) == Profile::FileState::kMissing) {
        return true;
      }
      return fail("it could not be written");
    }
    std::string list;
    for (const auto& line : lines) {
      list += line.first;
      list += '=';
      list += line.second;
      list += '\0';
    }
    list += '\0';
    if (!file.profile().WriteSection(file.Path(), kPatterns, list.c_str())) {
      return fail("it could not be written");
    }
  } catch (const std::bad_alloc&) {
    // Memory ran out before anything was written: the section stays as it was.
    return fail("not enough memory");
  }
  return true;
}

bool WritePattern(const SettingsFile& file, const char* name, const char* format) {
  if (!name || !*name || !format || !*format) return false;
  if (CheckPatternName(name) != NameProblem::kStorable) return false;
  return file.profile().WriteString(file.Path(), kPatterns, name, format);
}

}  // namespace listcraft
