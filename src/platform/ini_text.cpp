#include "platform/ini_text.h"

#include <cstring>

#include "platform/text.h"

namespace listcraft {
namespace ini {
namespace {

// One line of the text: [begin, end) without its line break, `next` where the next one starts.
struct Line {
  size_t begin;
  size_t end;
  size_t next;
};

// Lines end as the platform's calls end them: at an LF (a CR in front of it is not part of the
// line); where no LF follows any more, at a CR, so that a file with CR-only line ends reads
// line by line too.
bool NextLine(std::string_view text, size_t at, Line* line) {
  if (at >= text.size()) return false;
  size_t stop = text.find('\n', at);
  if (stop == std::string_view::npos) stop = text.find('\r', at);
  line->begin = at;
  if (stop == std::string_view::npos) {
    line->end = line->next = text.size();
  } else {
    line->end = stop;
    line->next = stop + 1;
  }
  if (line->end > line->begin && text[line->end - 1] == '\r') --line->end;
  return true;
}

// Before an edit: the CR-only line ends after the last LF become CR LF. The edit writes lines
// that end in CR LF, and an LF after them would make the platform read those CR-only lines as
// one; so the lines are the same before and after, on both platforms.
void EndCrOnlyLines(std::string& text) {
  size_t lastLf = text.rfind('\n');
  size_t from = lastLf == std::string::npos ? 0 : lastLf + 1;
  for (size_t at = text.find('\r', from); at != std::string::npos; at = text.find('\r', at + 2)) {
    text.insert(at + 1, 1, '\n');
  }
}

std::string_view Trim(std::string_view s) {
  while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
  while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
  return s;
}

bool SameName(std::string_view a, const char* b) { return EqualsAsciiNoCase(a, Trim(b)); }

enum class Kind { kBlank, kComment, kSection, kEntry };

struct Parsed {
  Kind kind;
  std::string_view name;   // section name or key
  std::string_view value;  // entry value (trimmed)
  bool hasEquals;
};

Parsed Parse(std::string_view raw) {
  std::string_view s = Trim(raw);
  if (s.empty()) return {Kind::kBlank, {}, {}, false};
  if (s.front() == ';') return {Kind::kComment, {}, {}, false};
  // A '[' without its ']' opens no section (as the platform reads it): the line is an entry.
  size_t close = s.front() == '[' ? s.find(']') : std::string_view::npos;
  if (close != std::string_view::npos)
    return {Kind::kSection, Trim(s.substr(1, close - 1)), {}, false};
  size_t eq = s.find('=');
  if (eq == std::string_view::npos) return {Kind::kEntry, s, {}, false};
  return {Kind::kEntry, Trim(s.substr(0, eq)), Trim(s.substr(eq + 1)), true};
}

// Where a section's lines lie: `header` is the "[name]" line; `body` its first line after it;
// `end` where the next section begins (or the text ends); `lastUsed` just after the last
// non-blank line of the section (the header's own end when it has none).
struct SectionSpan {
  Line header;
  size_t body;
  size_t end;
  size_t lastUsed;
};

bool FindSection(std::string_view text, const char* section, SectionSpan* span) {
  Line line;
  bool inside = false;
  for (size_t at = 0; NextLine(text, at, &line); at = line.next) {
    Parsed p = Parse(text.substr(line.begin, line.end - line.begin));
    if (inside) {
      if (p.kind == Kind::kSection) {
        span->end = line.begin;
        return true;
      }
      if (p.kind != Kind::kBlank) span->lastUsed = line.next;
    } else if (p.kind == Kind::kSection && SameName(p.name, section)) {
      inside = true;
      span->header = line;
      span->body = span->lastUsed = line.next;
    }
  }
  span->end = text.size();
  return inside;
}

// When the line before `at` ends the text without its line break (only the last one can),
// completes that break so that text inserted at `at` starts a line of its own. Returns the
// bytes added.
size_t EndLineAt(std::string& text, size_t at) {
  if (at == 0 || text[at - 1] == '\n') return 0;
  const char* end = text[at - 1] == '\r' ? "\n" : "\r\n";
  text.insert(at, end);
  return std::strlen(end);
}

// Adds a new section with its lines at the end of the text.
void AppendSection(std::string& text, const char* section, const std::string& lines) {
  EndLineAt(text, text.size());
  text += '[';
  text += Trim(section);
  text += "]\r\n";
  text += lines;
}

bool HasLineBreak(const char* s) { return s && std::strpbrk(s, "\r\n") != nullptr; }

}  // namespace

bool FindValue(std::string_view text, const char* section, const char* key,
               std::string_view* value) {
  if (!section || !key) return false;
  SectionSpan span;
  if (!FindSection(text, section, &span)) return false;
  Line line;
  for (size_t at = span.body; at < span.end && NextLine(text, at, &line); at = line.next) {
    Parsed p = Parse(text.substr(line.begin, line.end - line.begin));
    if (p.kind == Kind::kEntry && SameName(p.name, key)) {
      if (!p.hasEquals) return false;
      *value = p.value;
      return true;
    }
  }
  return false;
}

std::string_view Unquote(std::string_view value) {
  if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
      value.back() == value.front()) {
    return value.substr(1, value.size() - 2);
  }
  return value;
}

size_t GetString(std::string_view text, const char* section, const char* key, const char* fallback,
                 char* out, size_t size) {
  if (!out || size == 0) return 0;
  std::string_view value;
  if (!FindValue(text, section, key, &value)) {
    value = fallback ? std::string_view(fallback) : std::string_view();
  } else {
    value = Unquote(value);
  }
  return CopyBounded(out, size, value);
}

int32_t ParseInt(const std::string_view* value, int32_t fallback) {
  if (!value || value->empty()) return fallback;
  std::string_view s = *value;
  size_t i = 0;
  bool negative = false;
  if (i < s.size() && (s[i] == '-' || s[i] == '+')) negative = s[i++] == '-';
  uint32_t base = 10;
  if (i + 1 < s.size() && s[i] == '0' && (s[i + 1] == 'x' || s[i + 1] == 'X')) {
    base = 16;
    i += 2;
  }
  uint32_t result = 0;  // unsigned, so that overflow wraps as the platform's does
  for (; i < s.size(); ++i) {
    int d = HexDigitValue(s[i]);
    if (d < 0 || static_cast<uint32_t>(d) >= base) break;
    result = result * base + static_cast<uint32_t>(d);
  }
  if (negative) result = 0u - result;
  return static_cast<int32_t>(result);
}

size_t GetSection(std::string_view text, const char* section, char* out, size_t size) {
  if (!out || size < 2) {
    if (out && size) out[0] = '\0';
    return 0;
  }
  // As the platform's call counts: `left` is the room still free, two bytes of it kept for the
  // ends of the list; an entry that does not fit is cut to what is left, and a read that ends
  // with at most one byte free answers size - 2.
  size_t used = 0;
  size_t left = size;
  SectionSpan span;
  if (section && FindSection(text, section, &span)) {
    Line line;
    for (size_t at = span.body; at < span.end && left > 2 && NextLine(text, at, &line);
         at = line.next) {
      Parsed p = Parse(text.substr(line.begin, line.end - line.begin));
      if (p.kind != Kind::kEntry) continue;
      std::string entry(p.name);
      if (p.hasEquals) {
        entry += '=';
        entry.append(p.value.data(), p.value.size());
      }
      const size_t n = CopyBounded(out + used, left - 1, entry);
      used += n + 1;
      left -= n + 1;
    }
  }
  out[used] = '\0';
  if (used == 0) out[1] = '\0';
  return left <= 1 ? size - 2 : used;
}

bool WriteString(std::string& text, const char* section, const char* key, const char* value) {
  if (!section || HasLineBreak(section) || HasLineBreak(key) || HasLineBreak(value)) return false;
  if (key) {
    std::string_view k = Trim(key);
    if (!k.empty() && (k.front() == '[' || k.front() == ';')) return false;
    if (k.find('=') != std::string_view::npos) return false;
  }
  EndCrOnlyLines(text);
  SectionSpan span;
  bool found = FindSection(text, section, &span);
  if (!key) {
    if (found) text.erase(span.header.begin, span.end - span.header.begin);
    return true;
  }
  std::string entry = std::string(Trim(key));
  if (value) {
    entry += '=';
    entry += value;
  }
  entry += "\r\n";
  if (!found) {
    if (value) AppendSection(text, section, entry);
    return true;
  }
  Line line;
  for (size_t at = span.body; at < span.end && NextLine(text, at, &line); at = line.next) {
    Parsed p = Parse(std::string_view(text).substr(line.begin, line.end - line.begin));
    if (p.kind == Kind::kEntry && SameName(p.name, key)) {
      if (!value) {
        text.erase(line.begin, line.next - line.begin);
        return true;
      }
      // The key keeps its spelling in the file; the line gets the new value.
      std::string replaced(p.name);
      replaced += '=';
      replaced += value;
      replaced += "\r\n";
      text.replace(line.begin, line.next - line.begin, replaced);
      return true;
    }
  }
  if (!value) return true;
  size_t at = span.lastUsed;
  at += EndLineAt(text, at);
  text.insert(at, entry);
  return true;
}

bool WriteSection(std::string& text, const char* section, const char* list) {
  if (!section || !list || HasLineBreak(section)) return false;
  std::string lines;
  for (const char* entry = list; *entry; entry += std::strlen(entry) + 1) {
    if (HasLineBreak(entry)) return false;
    lines += entry;
    lines += "\r\n";
  }
  EndCrOnlyLines(text);
  SectionSpan span;
  if (!FindSection(text, section, &span)) {
    AppendSection(text, section, lines);
    return true;
  }
  size_t added = EndLineAt(text, span.body);
  text.replace(span.body + added, span.end - span.body, lines);
  return true;
}

std::string EncodeStruct(const void* data, size_t size) {
  const unsigned char* bytes = static_cast<const unsigned char*>(data);
  std::string out;
  out.reserve(size * 2 + 2);
  unsigned sum = 0;
  for (size_t i = 0; i < size; ++i) {
    out += kHexDigits[bytes[i] >> 4];
    out += kHexDigits[bytes[i] & 15];
    sum += bytes[i];
  }
  out += kHexDigits[(sum >> 4) & 15];
  out += kHexDigits[sum & 15];
  return out;
}

bool DecodeStruct(std::string_view value, void* data, size_t size) {
  if (!data || value.size() != size * 2 + 2) return false;
  std::string decoded(size + 1, '\0');
  unsigned sum = 0;
  for (size_t i = 0; i <= size; ++i) {
    int hi = HexDigitValue(value[2 * i]);
    int lo = HexDigitValue(value[2 * i + 1]);
    if (hi < 0 || lo < 0) return false;
    decoded[i] = static_cast<char>(hi * 16 + lo);
    if (i < size) sum += static_cast<unsigned char>(decoded[i]);
  }
  if ((sum & 0xFF) != static_cast<unsigned char>(decoded[size])) return false;
  std::memcpy(data, decoded.data(), size);
  return true;
}

}  // namespace ini
}  // namespace listcraft
