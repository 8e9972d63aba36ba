#include "dialog/pattern_rules.h"

#include <cstdio>
#include <cstring>
#include <new>
#include <string>
#include <string_view>

#include "platform/text.h"
#include "platform/unicode.h"
#include "resources/resource.h"
#include "resources/strings.h"
#include "settings/pattern_table.h"

namespace listcraft {

namespace {

// Buffer sizes of the strings, as the string table's users load them.
constexpr size_t kNameFormBuffer = 40;
constexpr size_t kExistsFormBuffer = 40;
constexpr size_t kUnstorableFormBuffer = 200;
constexpr size_t kFileProblemFormBuffer = 256;
constexpr size_t kFormatFormBuffer = 256;
constexpr size_t kMessageBuffer = 1024;

// Formats `form` into `out` (`size` bytes) with "%d" replaced by `number` and "%s" by `text`,
// "%%" giving '%'. Any other '%' is copied as it stands: a form taken from the string table
// never reaches a printf-style call with arguments it does not name.
void FormatText(const char* form, int number, const char* text, char* out, size_t size) {
  size_t used = 0;
  auto put = [&](const char* s, size_t n) {
    for (size_t i = 0; i < n && used + 1 < size; ++i) out[used++] = s[i];
  };
  for (const char* p = form; *p; ++p) {
    if (p[0] == '%' && p[1] == 'd') {
      char digits[16];
      int n = 0;
      unsigned value = number < 0 ? 0u - static_cast<unsigned>(number) : number;
      do {
        digits[n++] = static_cast<char>('0' + value % 10);
        value /= 10;
      } while (value != 0);
      if (number < 0) put("-", 1);
      while (n > 0) put(&digits[--n], 1);
      ++p;
    } else if (p[0] == '%' && p[1] == 's') {
      put(text, std::strlen(text));
      ++p;
    } else if (p[0] == '%' && p[1] == '%') {
      put("%", 1);
      ++p;
    } else {
      put(p, 1);
    }
  }
  out[used] = '\0';
}

// Empty, cut by an '=', or white space alone: not a name the settings file can hold.
bool IsMalformedName(const char* text) {
  if (text[0] == '\0') return true;
  bool allWhite = true;
  for (const char* p = text; *p; ++p) {
    if (*p == '=') return true;
    if (!IsAsciiSpace(*p)) allWhite = false;
  }
  return allWhite;
}

// `text` without the white space around it, as the settings file keeps a name.
std::string_view TrimWhiteSpace(const char* text) {
  std::string_view s(text);
  while (!s.empty() && IsAsciiSpace(s.front())) s.remove_prefix(1);
  while (!s.empty() && IsAsciiSpace(s.back())) s.remove_suffix(1);
  return s;
}

}  // namespace

int GetDefaultRow(PatternList& list) {
  const int count = list.GetCount();
  for (int row = 0; row < count; ++row) {
    if (list.GetStateImage(row) == kStateImageDefault) return row;
  }
  return -1;
}

void ToggleDefault(PatternList& list, int row) {
  const int current = GetDefaultRow(list);
  if (current != -1) list.SetStateImage(current, kStateImageBlank);
  if (row == current || row == -1) return;
  list.SetStateImage(row, kStateImageDefault);
}

void DeleteSelected(PatternList& list) {
  const int selected = list.GetSelectedCount();
  if (selected == list.GetCount()) {
    list.DeleteAllRows();
    return;
  }
  if (selected <= 0) return;
  for (int row = list.GetNextSelected(-1); row != -1; row = list.GetNextSelected(-1)) {
    if (!list.DeleteRow(row)) break;
  }
  const int focused = list.GetFocusedRow();
  if (focused != -1) list.SelectAndFocus(focused);
}

PatternRules::PatternRules(PatternList& list, const SettingsFile& settings, DialogPrompts& prompts,
                           const char* initialPattern, const char* defaultPattern)
    : list_(list),
      settings_(settings),
      prompts_(prompts),
      initialPattern_(initialPattern ? initialPattern : kDefaultPattern),
      defaultPattern_(defaultPattern ? defaultPattern : kDefaultPattern) {
  chosenPattern_[0] = '\0';
}

bool PatternRules::LoadStoredPatterns(PatternTable& table, std::string* why) {
  LoadReport report;
  const bool loaded = LoadPatterns(settings_, table, &report);
  *why = report.problem;
  return loaded;
}

void PatternRules::FillPatternList() {
  char defaultPattern[kStoredTextBuffer];
  if (settings_.ReadDefaultPattern(defaultPattern, sizeof defaultPattern, defaultPattern_) == 0) {
    defaultPattern[0] = '\0';
  }
  PatternTable table;
  loadProblem_.clear();
  loadFailed_ = !LoadStoredPatterns(table, &loadProblem_);
  if (!loadFailed_) {
    bool marked = false;
    for (int32_t i = 0; i < table.GetCount(); ++i) {
      const int row = list_.InsertRow(table.GetName(i));
      if (row == -1) continue;
      list_.SetCellText(row, kFormatColumn, table.GetFormat(i));
      if (!marked && std::strcmp(table.GetPattern(i), defaultPattern) == 0) {
        ToggleDefault(list_, row);
        marked = true;
      }
    }
  }
  if (list_.GetCount() > 0) {
    list_.AutosizeColumns();
    char lastUsed[kStoredTextBuffer];
    settings_.ReadLastUsed(lastUsed, sizeof lastUsed, "");
    int row = list_.FindName(lastUsed, -1);
    if (row == -1) row = 0;
    list_.SelectAndFocus(row);
  }
  table.Clear();
}

bool PatternRules::ReportFailedLoad() {
  if (!loadFailed_) return false;
  ShowFileProblem(IDS_LOAD_FAILED, loadProblem_.empty() ? "not enough memory" : loadProblem_);
  return true;
}

void PatternRules::ShowFileProblem(unsigned id, const std::string& why) {
  char form[kFileProblemFormBuffer];
  prompts_.LoadText(id, form, sizeof form);
  std::string detail;
  try {
    detail = std::string(settings_.Path()) + ": " + why;
  } catch (const std::bad_alloc&) {
  }
  char message[kMessageBuffer];
  FormatText(form, 0, detail.c_str(), message, sizeof message);
  prompts_.ShowMessage(message, LISTCRAFT_TEXT_CAPTION);
}

void PatternRules::TakeChosenPattern() {
  const int row = list_.GetNextSelected(-1);
  if (row == -1) return;
  list_.GetCellText(row, kFormatColumn, chosenPattern_, sizeof chosenPattern_);
  CutToPatternLength(chosenPattern_);
}

bool PatternRules::SavePatternList(bool lastUsed) {
  // A list that could not be filled lacks the stored patterns: saving it would erase them.
  if (loadFailed_) return false;
  PatternTable table;
  const int count = list_.GetCount();
  std::string name;
  std::string format;
  for (int row = 0; row < count; ++row) {
    if (!list_.GetWholeCellText(row, kNameColumn, &name) ||
        !list_.GetWholeCellText(row, kFormatColumn, &format) ||
        !table.Add(name.c_str(), format.c_str())) {
      char message[kPatternBuffer];
      if (prompts_.LoadText(IDS_NO_MEMORY, message, sizeof message) != 0) {
        prompts_.ShowMessage(message, "");
      }
      table.Clear();
      return false;
    }
  }
  std::string why;
  if (!SavePatterns(settings_, table, &why)) {
    ShowFileProblem(IDS_SAVE_FAILED, why);
    return false;
  }
  const int selected = lastUsed ? list_.GetNextSelected(-1) : -1;
  if (selected != -1) {
    char name[kStoredTextBuffer];
    list_.GetCellText(selected, kNameColumn, name, sizeof name);
    settings_.WriteLastUsed(name);
  }
  const int marked = GetDefaultRow(list_);
  if (marked != -1) {
    char format[kStoredTextBuffer];
    list_.GetCellText(marked, kFormatColumn, format, sizeof format);
    settings_.WriteDefaultPattern(format);
  } else {
    settings_.WriteDefaultPattern(defaultPattern_);
  }
  table.Clear();
  return true;
}

void PatternRules::NewPatternName(char* out, size_t size) {
  char form[kNameFormBuffer];
  if (prompts_.LoadText(IDS_NEW_NAME_FORM, form, sizeof form) == 0)
    CopyBounded(form, sizeof form, "%d");
  // Of count + 1 different names at least one is free; the bound only matters for a form
  // without "%d", whose one name is then given even when a row has it.
  const int last = list_.GetCount() + 1;
  for (int n = 1; n <= last; ++n) {
    FormatText(form, n, "", out, size);
    if (list_.FindName(out, -1) == -1) return;
  }
}

int PatternRules::InsertPattern() {
  char name[kPatternBuffer];
  NewPatternName(name, sizeof name);
  const int row = list_.InsertRow(name);
  if (row == -1) return -1;
  list_.SetCellText(row, kFormatColumn, initialPattern_);
  list_.BeginRename(row);
  return row;
}

// The settings file drops the white space around a name, so " Lines " and "Lines" would end up
// as one key and one of the two patterns would be lost by the next save.
int PatternRules::FindTrimmedName(const char* text, int except) {
  const std::string_view wanted = TrimWhiteSpace(text);
  const int count = list_.GetCount();
  for (int i = 0; i < count; ++i) {
    if (i == except) continue;
    char name[kStoredTextBuffer];
    list_.GetCellText(i, kNameColumn, name, sizeof name);
    if (EqualsAsciiNoCase(TrimWhiteSpace(name), wanted)) return i;
  }
  return -1;
}

bool PatternRules::ValidatePatternName(int row, int column, const char* text) {
  if (text == nullptr) return true;
  if (column != kNameColumn) return CheckFormatEdges(text);
  int other = list_.FindName(text, -1);
  if (other == row) other = list_.FindName(text, row);
  if (other == -1) other = FindTrimmedName(text, row);
  char message[kMessageBuffer];
  if (other != -1) {
    char form[kExistsFormBuffer];
    prompts_.LoadText(IDS_NAME_EXISTS, form, sizeof form);
    FormatText(form, 0, text, message, sizeof message);
  } else if (IsMalformedName(text)) {
    prompts_.LoadText(IDS_NAME_INVALID, message, kPatternBuffer);
  } else if (CheckPatternName(text) != NameProblem::kStorable) {
    // A comment or section mark in front, or white space at an end: the file would give the
    // name back as another line, or trimmed.
    char form[kUnstorableFormBuffer];
    prompts_.LoadText(IDS_NAME_UNSTORABLE, form, sizeof form);
    FormatText(form, 0, text, message, sizeof message);
  } else {
    return true;
  }
  prompts_.ShowMessage(message, LISTCRAFT_TEXT_CAPTION);
  list_.BeginRename(row);
  return false;
}

// The settings file trims a value, so "%f " would come back as "%f" after the next load.
bool PatternRules::CheckFormatEdges(const char* text) {
  const size_t length = std::strlen(text);
  if (length == 0 || (!IsAsciiSpace(text[0]) && !IsAsciiSpace(text[length - 1]))) return true;
  char form[kFormatFormBuffer];
  prompts_.LoadText(IDS_FORMAT_UNSTORABLE, form, sizeof form);
  char message[kMessageBuffer];
  FormatText(form, 0, text, message, sizeof message);
  prompts_.ShowMessage(message, LISTCRAFT_TEXT_CAPTION);
  return false;
}

}  // namespace listcraft
