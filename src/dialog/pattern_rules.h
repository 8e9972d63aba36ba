// The pattern dialog's rules for its list: filling it from the settings file, the pattern that
// Copy hands back and what Copy saves, the names of new patterns, the check of a renamed
// pattern, and the moves of the default marker. They work on a PatternList and keep no state
// between calls except the two texts of the dialog (initial and chosen pattern).
#pragma once

#include <cstddef>
#include <string>

#include "dialog/dialog_prompts.h"
#include "dialog/pattern_list_model.h"
#include "platform/os_types.h"
#include "settings/settings_file.h"

namespace listcraft {

class PatternTable;

/// The row that shows the default marker (state image 2), or -1. The marker is found by its
/// image, so it stays with its row when rows are added, deleted or re-sorted.
int GetDefaultRow(PatternList& list);

/// Takes the marker from the current default row (which then shows the blank image); unless
/// `row` was that row, puts the marker on `row`. `row` -1 only clears the marker.
void ToggleDefault(PatternList& list, int row);

/// Deletes the selected rows: all at once when every row is selected, otherwise the first
/// selected row again and again; then the focused row, if any, is scrolled into view, selected
/// and focused. Deleting the default row leaves no default row.
void DeleteSelected(PatternList& list);

class PatternRules {
 public:
  /// `initialPattern` (null: "%f\r\n" as written) is the format of every inserted row;
  /// `defaultPattern` (null: "%f\r\n") is the platform's default pattern, which stands for a
  /// missing DefaultPattern and is saved when no row is marked ("%f\n" on POSIX, whose
  /// lines end in LF alone). Both must outlive the rules; so must `list`, `settings` and
  /// `prompts`.
  PatternRules(PatternList& list, const SettingsFile& settings, DialogPrompts& prompts,
               const char* initialPattern, const char* defaultPattern = nullptr);

  /// Adds a row for every stored pattern (none when loading fails), marks the first one in file
  /// order whose format is exactly DefaultPattern (missing: the default pattern), sizes the
  /// columns and selects, focuses and shows the row named by LastUsed (without regard to
  /// case), else the first row. The rows hold the stored texts whole, however long.
  void FillPatternList();

  /// After a fill whose load failed (the settings file is there but could not be read, or
  /// memory ran out): shows message 1010 with the file and the reason, captioned "Listcraft",
  /// and returns true. Nothing otherwise. The window calls it once it shows.
  bool ReportFailedLoad();
  bool loadFailed() const { return loadFailed_; }

  /// The format of the first selected row, cut to 255 characters (of UTF-8), becomes
  /// chosenPattern; with no selected row chosenPattern keeps its text (empty unless an earlier
  /// call filled it).
  void TakeChosenPattern();

  /// Replaces the stored patterns by the rows in list order, then writes LastUsed (the first
  /// selected row's name; not written with no selection) and DefaultPattern (the marked row's
  /// format, else the default pattern). The rows are saved whole, so that a row the user did not
  /// edit is written back exactly as it was read (the 255-character limit is the editor's, for
  /// what the user types); LastUsed and DefaultPattern are cut to 255 characters, as they are
  /// read. When memory runs out while the rows are gathered, shows "Not enough memory." (string
  /// 1002, empty caption) and writes nothing. When the fill could not load the stored patterns,
  /// writes nothing either (the list lacks them; saving it would erase them). When the save finds
  /// the file unreadable or cannot write it, shows message 1011 with the file and the reason and
  /// writes neither key. False in these cases; the dialog goes on as if it had saved. Without
  /// `lastUsed` (a dialog that closes without copying) LastUsed is left as it was.
  bool SavePatternList(bool lastUsed = true);

  /// The first of form(1), form(2), ... that no row has as its name (without regard to case),
  /// where form is string 1004 ("Pattern%d"; "%d" when it does not load). Written into `out`
  /// (`size` bytes, at least kPatternBuffer), cut to fit.
  void NewPatternName(char* out, size_t size);

  /// Adds a row named by NewPatternName with initialPattern as its format and starts renaming
  /// it. Returns the new row's index, or -1 (nothing changes, nothing is shown).
  int InsertPattern();

  /// The check at the end of an edit of cell (`row`, `column`) with the new UTF-8 `text` (null:
  /// the edit was cancelled). True: the list applies the edit (cancelled edits are not
  /// examined). A format is refused when it begins or ends with white space, which the settings
  /// file drops (message 1009); the editor has gone and the cell keeps its text. A name is refused
  /// with a message (1000 when another row has the name, without regard to case and to white space
  /// around it, which the settings file drops; else 1001 when it is empty, holds '=' or is all
  /// white space; else 1007 when it begins with ';' or '[' or has white space at an end, which the
  /// file cannot keep), and the rename of `row` is started again. Characters of any script are
  /// taken: the settings file holds them all. False for a refused text.
  bool ValidatePatternName(int row, int column, const char* text);

  const char* initialPattern() const { return initialPattern_; }
  const char* chosenPattern() const { return chosenPattern_; }

  virtual ~PatternRules() = default;

 protected:
  /// The load of the fill: LoadPatterns on the settings file (a test may stand in for it); the
  /// reason of a failure in `why`.
  virtual bool LoadStoredPatterns(PatternTable& table, std::string* why);

 private:
  int FindTrimmedName(const char* text, int except);
  /// False, after message 1009, when `text` has white space at an end.
  bool CheckFormatEdges(const char* text);
  /// Message `id` (a form with one "%s") with "FILE: why" in it, captioned "Listcraft".
  void ShowFileProblem(unsigned id, const std::string& why);

  PatternList& list_;
  const SettingsFile& settings_;
  DialogPrompts& prompts_;
  const char* initialPattern_;
  const char* defaultPattern_;
  char chosenPattern_[kStoredTextBuffer];
  bool loadFailed_ = false;
  std::string loadProblem_;
};

}  // namespace listcraft
