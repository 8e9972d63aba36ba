#include "dialog/selection_preview.h"

#include <cstdio>
#include <cstring>

#include "engine/ordering.h"
#include "engine/path_forms.h"
#include "engine/pattern.h"

namespace listcraft {
namespace {

// Appends to a NUL-terminated buffer, dropping what does not fit.
class Appender {
 public:
  Appender(char* out, size_t capacity) : out_(out), limit_(capacity - 1) { out_[0] = '\0'; }
  void Put(char c) {
    if (written_ < limit_) out_[written_++] = c;
    out_[written_] = '\0';
  }
  void Text(const char* text) {
    for (const char* p = text; *p; ++p) Put(*p);
  }
  // A text of the engine, with every line break (CR LF, LF or CR) as CR LF for an edit control.
  void Lines(const char* text, size_t length) {
    for (size_t i = 0; i < length; ++i) {
      if (text[i] == '\r' || text[i] == '\n') {
        if (text[i] == '\r' && i + 1 < length && text[i + 1] == '\n') ++i;
        Put('\r');
        Put('\n');
      } else {
        Put(text[i]);
      }
    }
  }
  bool EndsLine() const { return written_ == 0 || out_[written_ - 1] == '\n'; }
  size_t written() const { return written_; }

 private:
  char* out_;
  size_t limit_;
  size_t written_ = 0;
};

bool NeedsTheDisk(const SortSpec& order) {
  return order.grouping != DirectoryGrouping::kNone || order.key == SortKey::kTime ||
         order.key == SortKey::kSize;
}

}  // namespace

SelectionPreview::SelectionPreview(const Services& services, DropList& drop)
    : services_(services),
      list_(drop),
      commonFolder_(CommonFolderLength(services.pathStyle, services.text, list_.GetEntries(),
                                       static_cast<size_t>(list_.GetCount()))) {}

size_t SelectionPreview::Build(const char* pattern, char* out, size_t capacity) {
  if (!out || capacity == 0) return 0;
  Appender text(out, capacity);
  if (!pattern || count() == 0) return 0;

  SortSpec order;
  const int directive = ParseOrderingDirective(pattern, &order);
  const bool sortLater = directive > 0 && NeedsTheDisk(order);
  // The shown names: the first ones in the copy's order. A sort by name or extension compares
  // only the paths, so the smallest names are found by selection without touching the disk.
  FileEntry* entries = list_.GetEntries();
  const uint32_t total = count();
  const uint32_t shown = total < kShownNames ? total : kShownNames;
  uint32_t picked[kShownNames];
  for (uint32_t k = 0; k < shown; ++k) {
    picked[k] = k;
    if (directive == 0 || sortLater) continue;
    bool first = true;
    for (uint32_t i = 0; i < total; ++i) {
      bool taken = false;
      for (uint32_t j = 0; j < k; ++j) taken = taken || picked[j] == i;
      if (taken) continue;
      if (first || CompareFileEntries(services_, entries[i], entries[picked[k]], order) < 0) {
        picked[k] = i;
        first = false;
      }
    }
  }

  const char* rest = pattern + directive;
  for (uint32_t k = 0; k < shown; ++k) {
    FileEntry& entry = entries[picked[k]];
    const ListPlace place{k + 1, total, commonFolder_};
    char expansion[1024];
    size_t length = sizeof expansion;
    if (ExpandPattern(services_, rest, entry, expansion, &length, &place)) {
      text.Lines(expansion, length);
    } else {
      if (!text.EndsLine()) text.Lines("\n", 1);
      text.Text(entry.GetPath());
      text.Text(": not found\r\n");
    }
  }
  if (total > shown || sortLater) {
    char tail[64];
    if (total > shown) {
      std::snprintf(tail, sizeof tail, "... (%u names%s)", static_cast<unsigned>(total),
                    sortLater ? ", sorted when copied" : "");
    } else {
      std::snprintf(tail, sizeof tail, "(sorted when copied)");
    }
    if (!text.EndsLine()) text.Lines("\n", 1);
    text.Text(tail);
  }
  return text.written();
}

}  // namespace listcraft
