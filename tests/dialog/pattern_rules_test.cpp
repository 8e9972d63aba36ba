// The list rules of the pattern dialog on an in-memory list and a real settings file in a
// temporary folder (the host's profile calls of the UTF-8 services, which the dialog is given:
// the POSIX INI layer natively, the platform's own on Wine).
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "dialog/fake/built_in_prompts.h"
#include "dialog/fake/memory_pattern_list.h"
#include "dialog/pattern_rules.h"
#include "platform/fake/fake_services.h"
#include "resources/resource.h"
#include "settings/pattern_table.h"
#include "settings/settings_file.h"
#include "support/temp_folder.h"

namespace listcraft {
namespace {

using Rows = std::vector<std::pair<std::string, std::string>>;

class PatternRulesTest : public ::testing::Test {
 protected:
  // Writes the settings file: the General lines, then the Patterns section (none if null).
  void WriteSettings(const std::vector<std::string>& general, const Rows* patterns) {
    std::ofstream out(path_, std::ios::binary);
    out << "[General]\r\n";
    for (const std::string& line : general) out << line << "\r\n";
    if (patterns) {
      out << "[Patterns]\r\n";
      for (const auto& p : *patterns) out << p.first << "=" << p.second << "\r\n";
    }
  }

  SettingsFile Settings() const { return SettingsFile(HostServices(nullptr), path_.c_str()); }

  Rows StoredPatterns() const {
    PatternTable table;
    EXPECT_TRUE(LoadPatterns(Settings(), table));
    Rows rows;
    for (int32_t i = 0; i < table.GetCount(); ++i) {
      rows.emplace_back(table.GetName(i), table.GetFormat(i));
    }
    return rows;
  }
  std::string Stored(const char* key) const {
    char buffer[1024];
    SettingsFile file = Settings();
    if (std::string(key) == "LastUsed") {
      file.ReadLastUsed(buffer, sizeof buffer, "<missing>");
    } else {
      file.ReadDefaultPattern(buffer, sizeof buffer, "<missing>");
    }
    return buffer;
  }

  Rows ListRows() {
    Rows rows;
    for (int i = 0; i < list_.GetCount(); ++i) rows.emplace_back(Cell(i, 0), Cell(i, 1));
    return rows;
  }
  std::string Cell(int row, int column) {
    char buffer[1024];
    list_.GetCellText(row, column, buffer, sizeof buffer);
    return buffer;
  }
  void AddRows(const Rows& rows) {
    for (const auto& r : rows) {
      list_.SetCellText(list_.InsertRow(r.first.c_str()), kFormatColumn, r.second.c_str());
    }
  }

  testing_support::TempFolder folder_{"rules"};
  const std::string path_ = folder_.Path("Lstcraft.ini");
  MemoryPatternList list_;
  BuiltInPrompts prompts_;
};

const char kDefault[] = R"(%f\r\n)";

TEST_F(PatternRulesTest, FillShowsSortedRowsAndCopyWritesThemBackInListOrder) {
  const Rows stored = {{"zeta", "%n"}, {"Alpha", kDefault}, {"beta", "%e"}};
  WriteSettings({}, &stored);
  SettingsFile settings = Settings();
  PatternRules rules(list_, settings, prompts_, nullptr);
  rules.FillPatternList();
  const Rows sorted = {{"Alpha", kDefault}, {"beta", "%e"}, {"zeta", "%n"}};
  EXPECT_EQ(ListRows(), sorted);
  EXPECT_EQ(list_.autosizeCalls, 1);

  EXPECT_FALSE(rules.ReportFailedLoad());
  EXPECT_TRUE(rules.SavePatternList());
  EXPECT_EQ(StoredPatterns(), sorted);
  EXPECT_TRUE(prompts_.messages.empty());
}

struct MarkerCase {
  const char* label;
  Rows stored;
  const char* defaultLine;  // the DefaultPattern line of the file, or null for none
  const char* marked;       // the name that carries the marker, or null
};

TEST_F(PatternRulesTest, FillMarksTheFirstPatternInFileOrderWithTheDefaultFormat) {
  const MarkerCase cases[] = {
      {"same format twice, file order decides",
       {{"zz", "%n"}, {"aa", "%n"}},
       "DefaultPattern=%n",
       "zz"},
      {"letter case differs", {{"Names", "%n"}}, "DefaultPattern=%N", nullptr},
      {"missing key means the default pattern",
       {{"Full", kDefault}, {"Bare", "%n"}},
       nullptr,
       "Full"},
      {"present but empty matches an empty format",
       {{"Full", kDefault}, {"Nothing", ""}},
       "DefaultPattern=",
       "Nothing"},
      {"no format matches", {{"Full", kDefault}}, "DefaultPattern=%p", nullptr},
  };
  for (const MarkerCase& c : cases) {
    SCOPED_TRACE(c.label);
    MemoryPatternList list;
    std::vector<std::string> general;
    if (c.defaultLine) general.push_back(c.defaultLine);
    WriteSettings(general, &c.stored);
    SettingsFile settings = Settings();
    PatternRules rules(list, settings, prompts_, nullptr);
    rules.FillPatternList();
    int marks = 0;
    for (int i = 0; i < list.GetCount(); ++i) marks += list.GetStateImage(i) == 2 ? 1 : 0;
    const int row = GetDefaultRow(list);
    if (c.marked) {
      ASSERT_NE(row, -1);
      char name[256];
      list.GetCellText(row, kNameColumn, name, sizeof name);
      EXPECT_STREQ(name, c.marked);
      EXPECT_EQ(marks, 1);
    } else {
      EXPECT_EQ(row, -1);
      EXPECT_EQ(marks, 0);
    }
  }
}

TEST_F(PatternRulesTest, FillSelectsTheLastUsedRowWithoutRegardToCaseElseTheFirstRow) {
  const Rows stored = {{"zeta", "%n"}, {"Lines", kDefault}, {"beta", "%e"}};
  const struct {
    const char* lastUsedLine;
    const char* selected;
  } cases[] = {
      {"LastUsed=LINES", "Lines"},
      {"LastUsed=nothing like it", "beta"},
      {nullptr, "beta"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.lastUsedLine ? c.lastUsedLine : "no LastUsed");
    MemoryPatternList list;
    std::vector<std::string> general;
    if (c.lastUsedLine) general.push_back(c.lastUsedLine);
    WriteSettings(general, &stored);
    SettingsFile settings = Settings();
    PatternRules rules(list, settings, prompts_, nullptr);
    rules.FillPatternList();
    ASSERT_EQ(list.GetSelectedCount(), 1);
    const int row = list.GetNextSelected(-1);
    EXPECT_EQ(list.GetFocusedRow(), row);
    char name[256];
    list.GetCellText(row, kNameColumn, name, sizeof name);
    EXPECT_STREQ(name, c.selected);
  }
}

TEST_F(PatternRulesTest, FillWithoutPatternsLeavesAnEmptyUnselectedList) {
  WriteSettings({"LastUsed=Lines"}, nullptr);
  SettingsFile settings = Settings();
  PatternRules rules(list_, settings, prompts_, nullptr);
  rules.FillPatternList();
  EXPECT_EQ(list_.GetCount(), 0);
  EXPECT_EQ(list_.GetSelectedCount(), 0);
  EXPECT_EQ(list_.autosizeCalls, 0);
}

TEST_F(PatternRulesTest, FillSkipsRowsTheListRefuses) {
  const Rows stored = {{"a", "1"}};
  WriteSettings({}, &stored);
  SettingsFile settings = Settings();
  list_.FailInserts(true);
  PatternRules rules(list_, settings, prompts_, nullptr);
  rules.FillPatternList();
  EXPECT_EQ(list_.GetCount(), 0);
}

TEST_F(PatternRulesTest, ChosenPatternIsTheFirstSelectedRowsFormatCutTo255) {
  const std::string longFormat(300, 'x');
  AddRows({{"a", "%n"}, {"b", "%e"}, {"c", longFormat}});
  SettingsFile settings = Settings();

  PatternRules none(list_, settings, prompts_, nullptr);
  none.TakeChosenPattern();
  EXPECT_STREQ(none.chosenPattern(), "");

  list_.SetSelected(2, true);
  list_.SetSelected(1, true);
  list_.SetSelected(0, false);
  PatternRules several(list_, settings, prompts_, nullptr);
  several.TakeChosenPattern();
  EXPECT_STREQ(several.chosenPattern(), "%e");

  list_.SetSelected(1, false);
  PatternRules cut(list_, settings, prompts_, nullptr);
  cut.TakeChosenPattern();
  EXPECT_EQ(std::string(cut.chosenPattern()), longFormat.substr(0, 255));
}

// On POSIX the default pattern ends its lines in LF alone: a missing DefaultPattern marks that
// format, and a save without a marked row writes it, never the Windows default.
TEST_F(PatternRulesTest, ThePlatformsDefaultPatternStandsForAMissingOrUnmarkedDefault) {
  const char posixDefault[] = R"(%f\n)";
  const Rows stored = {{"Windows", kDefault}, {"Posix", posixDefault}};
  WriteSettings({}, &stored);
  SettingsFile settings = Settings();
  PatternRules rules(list_, settings, prompts_, posixDefault, posixDefault);
  rules.FillPatternList();
  const int marked = GetDefaultRow(list_);
  ASSERT_NE(marked, -1);
  EXPECT_EQ(Cell(marked, kNameColumn), "Posix");
  EXPECT_TRUE(rules.SavePatternList());
  EXPECT_EQ(Stored("DefaultPattern"), posixDefault);

  ToggleDefault(list_, marked);  // no row marked now
  ASSERT_EQ(GetDefaultRow(list_), -1);
  WriteSettings({"DefaultPattern=%p"}, &stored);
  EXPECT_TRUE(rules.SavePatternList());
  EXPECT_EQ(Stored("DefaultPattern"), posixDefault);
}

TEST_F(PatternRulesTest, SaveWithoutMarkerOrSelectionWritesTheDefaultPatternAndKeepsLastUsed) {
  const Rows stored = {{"Names", "%n"}};
  WriteSettings({"LastUsed=Names", "DefaultPattern=%p"}, &stored);
  SettingsFile settings = Settings();
  PatternRules rules(list_, settings, prompts_, nullptr);
  rules.FillPatternList();
  ASSERT_EQ(GetDefaultRow(list_), -1);
  list_.ClearSelection();
  list_.SetCellText(list_.InsertRow("Other"), kFormatColumn, "%e");

  rules.TakeChosenPattern();
  EXPECT_TRUE(rules.SavePatternList());
  EXPECT_STREQ(rules.chosenPattern(), "");
  EXPECT_EQ(Stored("DefaultPattern"), kDefault);
  EXPECT_EQ(Stored("LastUsed"), "Names");
  EXPECT_EQ(StoredPatterns(), (Rows{{"Names", "%n"}, {"Other", "%e"}}));
}

// A dialog closed without a copy keeps its edits and the default, but used no pattern.
TEST_F(PatternRulesTest, SaveWithoutLastUsedWritesTheTableAndTheDefaultOnly) {
  const Rows stored = {{"Names", "%n"}, {"Paths", "%f"}};
  WriteSettings({"LastUsed=Names", "DefaultPattern=%n"}, &stored);
  SettingsFile settings = Settings();
  PatternRules rules(list_, settings, prompts_, nullptr);
  rules.FillPatternList();
  list_.ClearSelection();
  list_.SelectAndFocus(1);
  ToggleDefault(list_, 1);
  list_.SetCellText(1, kFormatColumn, "%P");

  EXPECT_TRUE(rules.SavePatternList(false));
  EXPECT_EQ(Stored("LastUsed"), "Names");
  EXPECT_EQ(Stored("DefaultPattern"), "%P");
  EXPECT_EQ(StoredPatterns(), (Rows{{"Names", "%n"}, {"Paths", "%P"}}));
}

TEST_F(PatternRulesTest, SaveOfAnEmptyListRemovesEveryPattern) {
  const Rows stored = {{"Names", "%n"}, {"Full", kDefault}};
  WriteSettings({"DefaultPattern=%n"}, &stored);
  SettingsFile settings = Settings();
  PatternRules rules(list_, settings, prompts_, nullptr);
  rules.FillPatternList();
  list_.SelectAll();
  DeleteSelected(list_);
  EXPECT_TRUE(rules.SavePatternList());
  EXPECT_TRUE(StoredPatterns().empty());
  EXPECT_EQ(Stored("DefaultPattern"), kDefault);
}

TEST_F(PatternRulesTest, SaveWritesTheMarkedRowsFormatWhereverTheRowMoved) {
  const Rows stored = {{"b", "%e"}, {"c", "%n"}, {"d", "%p"}};
  WriteSettings({"DefaultPattern=%n", "LastUsed=d"}, &stored);
  SettingsFile settings = Settings();
  PatternRules rules(list_, settings, prompts_, nullptr);
  rules.FillPatternList();
  ASSERT_EQ(GetDefaultRow(list_), 1);
  list_.SetCellText(list_.InsertRow("a"), kFormatColumn, "%d");  // sorts above the marked row
  list_.ClearSelection();
  list_.SelectAndFocus(1);  // "b", above the marked row
  DeleteSelected(list_);
  EXPECT_TRUE(rules.SavePatternList());
  EXPECT_EQ(Stored("DefaultPattern"), "%n");
  EXPECT_EQ(Stored("LastUsed"), "c");  // the focused row took the selection after the deletion

  list_.ClearSelection();
  list_.SelectAndFocus(GetDefaultRow(list_));
  DeleteSelected(list_);
  EXPECT_EQ(GetDefaultRow(list_), -1);
  EXPECT_TRUE(rules.SavePatternList());
  EXPECT_EQ(Stored("DefaultPattern"), kDefault);
}

// The 255-character limit is the editor's, for what the user types: rows the fill gave their
// stored texts are written back as read, however long, and names that differ only after
// character 255 stay two patterns. LastUsed and DefaultPattern are read back at most 255
// characters long, so they are written so.
TEST_F(PatternRulesTest, RowsTheUserDidNotEditAreSavedExactlyAsStored) {
  const std::string stem(300, 'n');
  const std::string longFormat(20000, 'f');
  const Rows stored = {
      {stem + "b", "%n"}, {stem + "a", longFormat}, {"Short", std::string(256, 'g')}};
  WriteSettings({}, &stored);
  SettingsFile settings = Settings();
  PatternRules rules(list_, settings, prompts_, nullptr);
  rules.FillPatternList();
  const Rows sorted = {stored[1], stored[0], stored[2]};
  ASSERT_EQ(ListRows().size(), 3u);
  list_.SelectAndFocus(0);
  ToggleDefault(list_, 0);
  EXPECT_TRUE(rules.SavePatternList());
  EXPECT_EQ(StoredPatterns(), sorted);
  EXPECT_EQ(Stored("DefaultPattern"), longFormat.substr(0, 255));
  EXPECT_EQ(Stored("LastUsed"), stem.substr(0, 255));
  EXPECT_TRUE(prompts_.messages.empty());
}

// A fill whose load runs out of memory after the first pattern.
class FailingLoadRules : public PatternRules {
 public:
  using PatternRules::PatternRules;

 protected:
  bool LoadStoredPatterns(PatternTable& table, std::string* why) override {
    table.Add("Names", "%n");
    *why = "not enough memory";
    return false;
  }
};

TEST_F(PatternRulesTest, AListThatCouldNotBeLoadedIsNeverSavedOverTheStoredPatterns) {
  const Rows stored = {{"Names", "%n"}, {"Full", kDefault}};
  WriteSettings({"DefaultPattern=%n", "LastUsed=Full"}, &stored);
  SettingsFile settings = Settings();
  FailingLoadRules rules(list_, settings, prompts_, nullptr);
  rules.FillPatternList();
  EXPECT_EQ(list_.GetCount(), 0);
  rules.InsertPattern();
  list_.SelectAndFocus(0);
  EXPECT_FALSE(rules.SavePatternList());
  EXPECT_EQ(StoredPatterns(), stored);
  EXPECT_EQ(Stored("DefaultPattern"), "%n");
  EXPECT_EQ(Stored("LastUsed"), "Full");
  ASSERT_TRUE(rules.ReportFailedLoad());
  ASSERT_EQ(prompts_.messages.size(), 1u);
  EXPECT_EQ(prompts_.messages[0].text,
            "The patterns could not be read from the settings file " + path_ +
                ": not enough memory. The list shows none of them, and Copy will not save it "
                "over them.");
  EXPECT_EQ(prompts_.messages[0].caption, "Listcraft");
}

// A settings path that is there but is no readable file reads as an empty section through the
// profile calls: the fill tells it from an empty file and says so.
TEST_F(PatternRulesTest, AFileThatIsThereButCannotBeReadIsAFailedLoadThatSaysWhy) {
  ASSERT_TRUE(std::filesystem::create_directory(path_));
  SettingsFile settings = Settings();
  PatternRules rules(list_, settings, prompts_, nullptr);
  rules.FillPatternList();
  EXPECT_TRUE(rules.loadFailed());
  EXPECT_EQ(list_.GetCount(), 0);
  ASSERT_TRUE(rules.ReportFailedLoad());
  ASSERT_EQ(prompts_.messages.size(), 1u);
  EXPECT_NE(prompts_.messages[0].text.find(path_ + ": it is a folder."), std::string::npos)
      << prompts_.messages[0].text;
  EXPECT_FALSE(rules.SavePatternList());
  EXPECT_EQ(prompts_.messages.size(), 1u);  // nothing was tried, so nothing more to say
}

TEST_F(PatternRulesTest, NewNamesTakeTheFirstFreeNumberWithoutRegardToCase) {
  const struct {
    Rows rows;
    bool formLoads;
    const char* expected;
  } cases[] = {
      {{}, true, "Pattern1"},
      {{{"Pattern1", ""}, {"Pattern2", ""}}, true, "Pattern3"},
      {{{"pattern1", ""}, {"Pattern3", ""}}, true, "Pattern2"},
      {{{"PATTERN2", ""}}, true, "Pattern1"},
      {{}, false, "1"},
      {{{"1", ""}, {"Pattern2", ""}}, false, "2"},
  };
  for (const auto& c : cases) {
    MemoryPatternList list;
    for (const auto& r : c.rows) list.InsertRow(r.first.c_str());
    BuiltInPrompts prompts;
    if (!c.formLoads) prompts.Hide(IDS_NEW_NAME_FORM);
    SettingsFile settings = Settings();
    PatternRules rules(list, settings, prompts, nullptr);
    char name[256];
    rules.NewPatternName(name, sizeof name);
    EXPECT_STREQ(name, c.expected);
  }
}

TEST_F(PatternRulesTest, InsertAddsTheInitialPatternUnderANewNameAndStartsRenamingIt) {
  AddRows({{"Pattern1", "%n"}, {"Pattern2", "%e"}, {"zeta", "%p"}});
  SettingsFile settings = Settings();
  PatternRules rules(list_, settings, prompts_, nullptr);
  const int row = rules.InsertPattern();
  ASSERT_EQ(row, 2);
  EXPECT_EQ(Cell(row, 0), "Pattern3");
  EXPECT_EQ(Cell(row, 1), kDefault);
  EXPECT_EQ(list_.renameRow, row);

  PatternRules own(list_, settings, prompts_, "%n%e");
  EXPECT_EQ(Cell(own.InsertPattern(), 1), "%n%e");

  list_.FailInserts(true);
  const int renames = list_.renameCalls;
  EXPECT_EQ(rules.InsertPattern(), -1);
  EXPECT_EQ(list_.renameCalls, renames);
}

TEST_F(PatternRulesTest, RenamesAreRefusedForDuplicateAndMalformedNames) {
  const char* kExists = nullptr;  // marks the duplicate message, formatted with the text
  const char kInvalid[] = "Pattern name  is empty or contains one or more\ninvalid characters.";
  const char kUnstorable[] = "";  // marks the message of a name the file cannot keep
  const char kEdges[] = "";       // marks the message of a format the file cannot keep
  const struct {
    int row;
    int column;
    const char* text;  // null: the edit was cancelled
    bool accepted;
    const char* message;
  } cases[] = {
      {2, 0, " PADDED ", false, kExists},  // the first row's name
      {3, 0, "Alpha", false, kExists},
      {1, 0, "ZETA", false, kExists},  // another row's name in other letter case
      {1, 0, "alpha", true, nullptr},  // the row's own name, case changed
      {2, 0, "Beta", true, nullptr},   // unchanged
      {2, 0, "", false, kInvalid},     // empty
      {2, 0, "   ", false, kInvalid},  // white space alone
      {2, 0, "\t\r\n\v\f", false, kInvalid},
      {2, 0, "a=b", false, kInvalid},
      {2, 0, "=", false, kInvalid},
      {2, 0, "two words", true, nullptr},
      {2, 0, " Lines ", false, kUnstorable},  // the file trims it
      {2, 0, "Lines\t", false, kUnstorable},
      {2, 0, ";Lines", false, kUnstorable},   // a comment line
      {2, 0, "[Lines]", false, kUnstorable},  // a section line
      {2, 0, "[Lines", false, kUnstorable},
      {2, 0, "Lines; [x]", true, nullptr},  // marks inside the name are kept
      {2, 0, " alpha\t", false, kExists},   // the settings file would merge it with Alpha
      {1, 0, "Padded", false, kExists},     // ... and this one with " padded "
      {2, 0, "\u00A0", true, nullptr},      // characters from U+0080 up are not white space
      {2, 0, nullptr, true, nullptr},       // cancelled
      {2, 1, "", true, nullptr},            // format cells take any text
      {2, 1, "a=b", true, nullptr},
      {2, 1, "Alpha", true, nullptr},
      {2, 1, "%f ", false, kEdges},  // the file trims a value
      {2, 1, "\t%f", false, kEdges},
      {2, 1, " ", false, kEdges},
      {2, 1, "\\ %f", true, nullptr},  // an escaped space is kept
      {2, 1, "%f\\ ", false, kEdges},  // ... but not at the end, where the file trims it
      {2, 1, "%q%|\\ ", false, kEdges},
      {2, 1, "\"%f\"\\ %|", true, nullptr},  // the space before a closing %|
  };
  AddRows({{"Alpha", "%n"}, {"Beta", "%e"}, {"zeta", "%p"}, {" padded ", "%d"}});
  SettingsFile settings = Settings();
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "row " << c.row << " column " << c.column << " text '"
                                    << (c.text ? c.text : "(cancelled)") << "'");
    BuiltInPrompts prompts;
    list_.renameRow = -1;
    PatternRules rules(list_, settings, prompts, nullptr);
    EXPECT_EQ(rules.ValidatePatternName(c.row, c.column, c.text), c.accepted);
    if (c.accepted) {
      EXPECT_TRUE(prompts.messages.empty());
      EXPECT_EQ(list_.renameRow, -1);
      continue;
    }
    ASSERT_EQ(prompts.messages.size(), 1u);
    const std::string expected =
        c.message == kExists ? "Pattern name '" + std::string(c.text) + "' already exists."
        : c.message == kUnstorable
            ? "Pattern name '" + std::string(c.text) +
                  "' cannot be kept in the settings file: a name may not begin with ';' or '[', "
                  "nor begin or end with white space."
        : c.message == kEdges
            ? "The format '" + std::string(c.text) +
                  "' cannot be kept in the settings file, which drops white space at the ends of "
                  "a value. The text was not changed. Write a space at the start as a backslash "
                  "and the space (\\ %f), and one at the end before a closing %| (%f\\ %|)."
            : std::string(c.message);
    EXPECT_EQ(prompts.messages[0].text, expected);
    EXPECT_EQ(prompts.messages[0].caption, "Listcraft");
    // A refused format ends its edit; a refused name is edited again.
    EXPECT_EQ(list_.renameRow, c.column == 0 ? c.row : -1);
  }
  EXPECT_EQ(ListRows(),
            (Rows{{" padded ", "%d"}, {"Alpha", "%n"}, {"Beta", "%e"}, {"zeta", "%p"}}));
}

TEST_F(PatternRulesTest, DuplicateMessageHoldsALongNameWhole) {
  const std::string name(300, 'q');
  AddRows({{name, "%n"}, {"b", "%e"}});
  SettingsFile settings = Settings();
  PatternRules rules(list_, settings, prompts_, nullptr);
  EXPECT_FALSE(rules.ValidatePatternName(0, 0, name.c_str()));  // row 0 is "b"
  ASSERT_EQ(prompts_.messages.size(), 1u);
  EXPECT_EQ(prompts_.messages[0].text, "Pattern name '" + name + "' already exists.");
}

// The rules over a settings file in the ANSI code page of a Western Windows (Windows-1252, held
// by the fakes): the list shows and edits UTF-8, the file keeps its own bytes.
class Windows1252RulesTest : public ::testing::Test {
 protected:
  static constexpr const char* kPath = "C:\\Users\\ann\\Lstcraft.ini";
  Windows1252RulesTest() {
    fake_.files.AddDirectory("C:\\Users\\ann");
    fake_.profile.UseWindows1252();
  }
  void Write(const std::string& bytes) { fake_.files.AddFile(kPath).content = bytes; }
  std::string Bytes() const { return fake_.files.Find(kPath)->content; }
  Rows ListRows() {
    Rows rows;
    for (int i = 0; i < list_.GetCount(); ++i) {
      char name[kStoredTextBuffer];
      char format[kStoredTextBuffer];
      list_.GetCellText(i, kNameColumn, name, sizeof name);
      list_.GetCellText(i, kFormatColumn, format, sizeof format);
      rows.emplace_back(name, format);
    }
    return rows;
  }

  FakeServices fake_;
  const SettingsFile settings_{fake_.services, kPath};
  MemoryPatternList list_;
  BuiltInPrompts prompts_;
};

TEST_F(Windows1252RulesTest, TheListShowsUtf8AndCopySavesTheFilesOwnBytes) {
  const std::string file =
      "[General]\r\nLastUsed=Caf\xE9\r\nDefaultPattern=\xAB %n \xBB\r\n"
      "[Patterns]\r\nCaf\xE9=\xAB %n \xBB\r\nEuro=\x80 %s\r\n";
  Write(file);
  PatternRules rules(list_, settings_, prompts_, nullptr);
  rules.FillPatternList();
  EXPECT_EQ(ListRows(), (Rows{{"Café", "« %n »"}, {"Euro", "€ %s"}}));
  EXPECT_EQ(GetDefaultRow(list_), 0);
  EXPECT_EQ(list_.GetNextSelected(-1), 0);
  rules.TakeChosenPattern();
  EXPECT_STREQ(rules.chosenPattern(), "« %n »");
  EXPECT_TRUE(rules.SavePatternList());
  EXPECT_EQ(Bytes(), file);
  EXPECT_TRUE(prompts_.messages.empty());
}

TEST_F(Windows1252RulesTest, AnEditInAnyScriptIsAcceptedAndSavedWholeInUtf16) {
  Write("[Patterns]\r\nCaf\xE9=\xAB %n \xBB\r\n");
  const struct {
    int column;
    const char* text;
  } cases[] = {
      {kFormatColumn, "→ %n « »"},
      {kFormatColumn, "%n 📄"},
      {kFormatColumn, "ā"},  // a best-fit mapping would have stored a plain 'a'
      {kNameColumn, "日本 →"},
  };
  PatternRules rules(list_, settings_, prompts_, nullptr);
  rules.FillPatternList();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_TRUE(rules.ValidatePatternName(0, c.column, c.text));
  }
  EXPECT_TRUE(prompts_.messages.empty());
  EXPECT_EQ(fake_.profile.writes, 0);

  list_.SetCellText(0, kFormatColumn, "→ %n « » 📄");
  list_.SetCellText(list_.InsertRow("日本 →"), kFormatColumn, "ā %e");
  ToggleDefault(list_, 1);
  list_.ClearSelection();
  list_.SelectAndFocus(1);
  EXPECT_TRUE(rules.SavePatternList());
  EXPECT_EQ(Bytes().compare(0, 2, "\xFF\xFE"), 0);
  EXPECT_EQ(fake_.profile.conversions, 1);

  list_.DeleteAllRows();
  rules.FillPatternList();
  EXPECT_EQ(ListRows(), (Rows{{"Café", "→ %n « » 📄"}, {"日本 →", "ā %e"}}));
  EXPECT_EQ(GetDefaultRow(list_), 1);
  EXPECT_EQ(list_.GetNextSelected(-1), 1);
  EXPECT_TRUE(prompts_.messages.empty());
}

TEST_F(Windows1252RulesTest, ChosenTextsAreCutTo255CharactersNotBytesAndRowsSavedWhole) {
  std::string e300;
  for (int i = 0; i < 300; ++i) e300 += "é";
  const std::string e255 = e300.substr(0, 2 * 255);
  list_.SetCellText(list_.InsertRow(e300.c_str()), kFormatColumn, e300.c_str());
  ToggleDefault(list_, 0);
  list_.SelectAndFocus(0);
  PatternRules rules(list_, settings_, prompts_, nullptr);
  rules.TakeChosenPattern();
  EXPECT_EQ(std::string(rules.chosenPattern()), e255);
  EXPECT_TRUE(rules.SavePatternList());
  const std::string b255(255, '\xE9');
  const std::string b300(300, '\xE9');
  EXPECT_EQ(Bytes(), "[Patterns]\r\n" + b300 + "=" + b300 + "\r\n[General]\r\nLastUsed=" + b255 +
                         "\r\nDefaultPattern=" + b255 + "\r\n");
}

}  // namespace
}  // namespace listcraft
