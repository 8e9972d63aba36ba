// The pattern table and the Patterns section, on real files through the host's profile calls.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "platform/fake/fake_services.h"
#include "platform/fake/fake_text_rules.h"
#include "platform/profile.h"
#include "platform/unicode.h"
#include "settings/pattern_table.h"
#include "settings_test_support.h"

namespace listcraft {
namespace {

using namespace testing_support;
using Pairs = std::vector<std::pair<std::string, std::string>>;

Pairs PairsOf(const PatternTable& table) {
  Pairs pairs;
  for (int32_t i = 0; i < table.GetCount(); ++i)
    pairs.emplace_back(table.GetName(i), table.GetFormat(i));
  return pairs;
}

// Every line of the section, read with a buffer large enough for all of it.
std::vector<std::string> WholeSection(const std::string& file) {
  std::vector<char> buffer(8 << 20);
  size_t n = HostServices(nullptr).profile.GetSection(file.c_str(), "Patterns", buffer.data(),
                                                      buffer.size());
  std::vector<std::string> lines;
  for (size_t at = 0; at < n && buffer[at]; at += lines.back().size() + 1)
    lines.emplace_back(&buffer[at]);
  return lines;
}

class PatternTableTest : public ::testing::Test {
 protected:
  std::string File() const { return folder_.Path("Lstcraft.ini"); }
  SettingsFile Settings() const { return SettingsFile(HostServices(nullptr), File().c_str()); }
  Pairs Load() const {
    PatternTable table;
    EXPECT_TRUE(LoadPatterns(Settings(), table));
    return PairsOf(table);
  }
  TempFolder folder_;
};

TEST(PatternTable, KeepsOrderDuplicatesAndEmptyTextsAsOwnedCopies) {
  PatternTable table;
  std::string name = "Names";
  ASSERT_TRUE(table.Add(name.c_str(), "%n%e"));
  name[0] = 'X';  // the table holds its own copy
  ASSERT_TRUE(table.Add("Names", ""));
  ASSERT_TRUE(table.Add("", "%f"));
  ASSERT_TRUE(table.Add(nullptr, nullptr));
  EXPECT_EQ(PairsOf(table), (Pairs{{"Names", "%n%e"}, {"Names", ""}, {"", "%f"}, {"", ""}}));
  table.Clear();
  EXPECT_EQ(table.GetCount(), 0);
  ASSERT_TRUE(table.Add("again", "%f"));
  EXPECT_EQ(PairsOf(table), (Pairs{{"again", "%f"}}));
}

TEST_F(PatternTableTest, SectionLinesSplitAtTheFirstEqualsSign) {
  WriteBytes(File(),
             "[General]\r\nVersion=1\r\n[Patterns]\r\na=b=c\r\na=\r\n=x\r\nno equals sign\r\n"
             "Full paths=%f\\r\\n\r\n[Other]\r\nz=1\r\n");
  EXPECT_EQ(Load(), (Pairs{{"a", "b=c"}, {"a", ""}, {"", "x"}, {"Full paths", "%f\\r\\n"}}));
}

TEST_F(PatternTableTest, MissingFileOrSectionLoadsEmpty) {
  EXPECT_EQ(Load(), Pairs{});
  WriteBytes(File(), "[General]\r\nVersion=1\r\n[Patterns]\r\n");
  EXPECT_EQ(Load(), Pairs{});
  PatternTable table;
  ASSERT_TRUE(table.Add("kept", "x"));
  EXPECT_TRUE(LoadPatterns(Settings(), table));  // appends after what is there
  EXPECT_EQ(PairsOf(table), (Pairs{{"kept", "x"}}));
}

TEST_F(PatternTableTest, DuplicateNamesLoadTwiceAndSaveAsOneLineWithTheLastFormat) {
  WriteBytes(File(), "[Patterns]\r\nSame=first\r\nOther=o\r\nSame=second\r\n");
  PatternTable table;
  ASSERT_TRUE(LoadPatterns(Settings(), table));
  EXPECT_EQ(PairsOf(table), (Pairs{{"Same", "first"}, {"Other", "o"}, {"Same", "second"}}));
  ASSERT_TRUE(table.Add(" SAME ", "third"));
  EXPECT_TRUE(SavePatterns(Settings(), table));
  EXPECT_EQ(ReadBytes(File()), "[Patterns]\r\nSame=third\r\nOther=o\r\n");
}

TEST_F(PatternTableTest, SaveReplacesTheSectionAndAnEmptyTableRemovesIt) {
  WriteBytes(File(), "[General]\r\nVersion=1\r\n[Patterns]\r\nold=1\r\n[Other]\r\nz=1\r\n");
  PatternTable table;
  ASSERT_TRUE(table.Add("new", "%f"));
  ASSERT_TRUE(table.Add("empty", ""));
  EXPECT_TRUE(SavePatterns(Settings(), table));
  EXPECT_EQ(ReadBytes(File()),
            "[General]\r\nVersion=1\r\n[Patterns]\r\nnew=%f\r\nempty=\r\n[Other]\r\nz=1\r\n");
  table.Clear();
  EXPECT_TRUE(SavePatterns(Settings(), table));
  EXPECT_EQ(ReadBytes(File()), "[General]\r\nVersion=1\r\n[Other]\r\nz=1\r\n");
}

TEST_F(PatternTableTest, APairWithALineBreakIsLeftOutAndTheRestSaved) {
  PatternTable table;
  ASSERT_TRUE(table.Add("Good", "%f"));
  ASSERT_TRUE(table.Add("Bad\r\n[General]\r\nAlwaysShowDialog", "1"));
  ASSERT_TRUE(table.Add("Also bad", "%f\n"));
  EXPECT_TRUE(SavePatterns(Settings(), table));
  EXPECT_EQ(ReadBytes(File()), "[Patterns]\r\nGood=%f\r\n");
}

TEST_F(PatternTableTest, WritePatternReplacesInPlaceAddsAtTheEndAndRefusesEmptyTexts) {
  WriteBytes(File(), "[Patterns]\r\nBeta=old\r\nGamma=g\r\n");
  EXPECT_TRUE(WritePattern(Settings(), "beta", "new"));
  EXPECT_TRUE(WritePattern(Settings(), "Delta", "d"));
  EXPECT_FALSE(WritePattern(Settings(), "Epsilon", ""));
  EXPECT_FALSE(WritePattern(Settings(), "", "x"));
  EXPECT_FALSE(WritePattern(Settings(), nullptr, "x"));
  EXPECT_FALSE(WritePattern(Settings(), "Zeta", nullptr));
  EXPECT_EQ(ReadBytes(File()), "[Patterns]\r\nBeta=new\r\nGamma=g\r\nDelta=d\r\n");
}

TEST(PatternSection, EqualsSignSearchStepsOverDoubleByteCharacters) {
  FakeTextRules rules;
  rules.SetLeadBytes(0x81, 0x9F);
  // "\x81=" is one double-byte character whose trail byte is '='.
  const char list[] = "\x81=name=fmt\0plain\0=x\0";
  PatternTable table;
  ASSERT_TRUE(AppendSectionLines(list, sizeof list, rules, table));
  EXPECT_EQ(PairsOf(table), (Pairs{{"\x81=name", "fmt"}, {"", "x"}}));
}

TEST(PatternSection, WalkStopsAtItsBoundEvenWithoutTheFinalNul) {
  const char bytes[] = {'a', '=', '1', '\0', 'b', '=', '2'};  // the second text is unended
  PatternTable table;
  FakeTextRules rules;
  ASSERT_TRUE(AppendSectionLines(bytes, sizeof bytes, rules, table));
  EXPECT_EQ(PairsOf(table), (Pairs{{"a", "1"}}));
}

// A section past the 32000-byte read: what fits loads whole (never a cut format), and a save
// of the loaded and edited table keeps every line that was never loaded.
TEST_F(PatternTableTest, LinesBeyondTheReadSurviveASave) {
  std::string text = "[General]\r\nVersion=1\r\n[Patterns]\r\n";
  Pairs stored;
  for (int i = 0; i < 1000; ++i) {
    stored.emplace_back("Pattern " + std::to_string(i),
                        "%n%e\\t%s\\r\\n " + std::string(i % 40, '-') + std::to_string(i));
    text += stored.back().first + "=" + stored.back().second + "\r\n";
  }
  text += "[Other]\r\nz=1\r\n";
  WriteBytes(File(), text);
  ASSERT_GT(text.size(), kPatternSectionRead + 10000);

  PatternTable table;
  ASSERT_TRUE(LoadPatterns(Settings(), table));
  Pairs loaded = PairsOf(table);
  ASSERT_GT(loaded.size(), 100u);
  ASSERT_LT(loaded.size(), stored.size());
  EXPECT_EQ(loaded, Pairs(stored.begin(), stored.begin() + loaded.size()));

  // The user edits: drops the first pattern, renames the second, and adds one whose name
  // is also a line beyond the read (the table's format wins).
  PatternTable edited;
  ASSERT_TRUE(edited.Add("Renamed", loaded[1].second.c_str()));
  for (size_t i = 2; i < loaded.size(); ++i)
    edited.Add(loaded[i].first.c_str(), loaded[i].second.c_str());
  std::string beyondName = stored.back().first;
  ASSERT_TRUE(edited.Add(beyondName.c_str(), "edited"));
  EXPECT_TRUE(SavePatterns(Settings(), edited));

  std::vector<std::string> lines = WholeSection(File());
  std::vector<std::string> expected;
  expected.push_back("Renamed=" + loaded[1].second);
  for (size_t i = 2; i < loaded.size(); ++i)
    expected.push_back(loaded[i].first + "=" + loaded[i].second);
  expected.push_back(beyondName + "=edited");
  for (size_t i = loaded.size(); i + 1 < stored.size(); ++i) {
    expected.push_back(stored[i].first + "=" + stored[i].second);
  }
  EXPECT_EQ(lines, expected);
  char z[4];
  HostServices(nullptr).profile.GetString(File().c_str(), "Other", "z", "", z, sizeof z);
  EXPECT_STREQ(z, "1");
}

// A table name with white space around it is the same key as a line beyond the read that the
// profile calls give trimmed: the table's format wins there too.
TEST_F(PatternTableTest, BeyondLineNeverOverwritesATableNameWithWhiteSpace) {
  std::string text = "[Patterns]\r\n";
  for (int i = 0; text.size() < kPatternSectionRead + 1000; ++i)
    text += "Pattern " + std::to_string(i) + "=" + std::string(60, 'x') + "\r\n";
  text += "Last=old\r\n";
  WriteBytes(File(), text);
  PatternTable table;
  ASSERT_TRUE(table.Add(" Last ", "edited"));
  EXPECT_TRUE(SavePatterns(Settings(), table));
  char value[16];
  HostServices(nullptr).profile.GetString(File().c_str(), "Patterns", "Last", "", value,
                                          sizeof value);
  EXPECT_STREQ(value, "edited");
}

TEST_F(PatternTableTest, MegabyteFileWithJunkAroundThePatterns) {
  std::mt19937 random(1234);
  std::string text;
  text.reserve(1 << 20);
  while (text.size() < (1 << 20)) {
    std::string line;
    for (int i = static_cast<int>(random() % 200); i > 0; --i) {
      char c = static_cast<char>(random() % 256);
      if (c == '\n' || c == '\r' || c == '[') c = '.';
      line += c;
    }
    text += line + "\r\n";
  }
  text += "[Patterns]\r\nFull paths=%f\\r\\n\r\nNames=%n%e\\r\\n\r\n";
  text += std::string("\0\x01\xff junk\r\n=only format\r\n", 24);
  WriteBytes(File(), text);
  PatternTable table;
  ASSERT_TRUE(LoadPatterns(Settings(), table));
  Pairs pairs = PairsOf(table);
  ASSERT_GE(pairs.size(), 2u);
  EXPECT_EQ(pairs[0], (std::pair<std::string, std::string>{"Full paths", "%f\\r\\n"}));
  EXPECT_EQ(pairs[1], (std::pair<std::string, std::string>{"Names", "%n%e\\r\\n"}));

  EXPECT_TRUE(SavePatterns(Settings(), table));
  EXPECT_EQ(Load(), pairs);
}

TEST_F(PatternTableTest, BinaryJunkLoadsWithoutHarm) {
  std::mt19937 random(99);
  for (int round = 0; round < 20; ++round) {
    std::string junk = "[Patterns]\r\n";
    for (int i = 0; i < 4000; ++i) {
      static const char kAlphabet[] = "ab=[];\r\n\t \0\x81\xff";
      junk += kAlphabet[random() % (sizeof kAlphabet - 1)];
    }
    WriteBytes(File(), junk);
    PatternTable table;
    EXPECT_TRUE(LoadPatterns(Settings(), table));
    for (int32_t i = 0; i < table.GetCount(); ++i) {
      EXPECT_EQ(std::strchr(table.GetName(i), '='), nullptr);
    }
  }
}

TEST_F(PatternTableTest, NonWritableFileKeepsItsPatterns) {
#ifdef _WIN32
  if (WritesIgnorePermissions(folder_)) GTEST_SKIP() << "this platform writes read-only files";
#endif
  const std::string before = "[Patterns]\r\nFull paths=%f\\r\\n\r\n";
  WriteBytes(File(), before);
  MakeReadOnly(File());
  PatternTable table;
  ASSERT_TRUE(table.Add("New", "%n"));
  std::string why;
  EXPECT_FALSE(SavePatterns(Settings(), table, &why));
  EXPECT_EQ(why, "it could not be written");
  EXPECT_FALSE(WritePattern(Settings(), "Other", "%f"));
  EXPECT_EQ(ReadBytes(File()), before);
  EXPECT_EQ(Load(), (Pairs{{"Full paths", "%f\\r\\n"}}));
}

// A section whose lines fill the 32000-byte read exactly, or to one byte short of it: the read
// answers as for a cut one, yet every line is whole and loads, the last one included. One byte
// more and the last line is cut: it is not loaded, and the report says what was left.
TEST_F(PatternTableTest, AnExactFitOfTheReadLoadsTheLastPattern) {
  const struct {
    size_t sectionBytes;  // the texts of the section with their NULs, without the list's end
    bool lastLoaded;
  } cases[] = {{31997, true}, {31998, true}, {31999, true}, {32000, false}, {32001, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.sectionBytes);
    std::vector<std::string> lines;
    size_t used = 0;
    for (int i = 0; i < 390; ++i) {
      lines.push_back("p" + std::to_string(1000 + i) + "=" + std::string(75, 'v'));
      used += lines.back().size() + 1;
    }
    const std::string last = "last=LAST";
    lines.push_back("fill=" + std::string(c.sectionBytes - used - (last.size() + 1) - 6, 'w'));
    lines.push_back(last);
    std::string text = "[Patterns]\r\n";
    size_t bytes = 0;
    for (const std::string& line : lines) {
      text += line + "\r\n";
      bytes += line.size() + 1;
    }
    ASSERT_EQ(bytes, c.sectionBytes);
    text += "[General]\r\nVersion=1\r\n";
    WriteBytes(File(), text);

    PatternTable table;
    LoadReport report;
    ASSERT_TRUE(LoadPatterns(Settings(), table, &report));
    Pairs pairs = PairsOf(table);
    ASSERT_EQ(pairs.size(), c.lastLoaded ? lines.size() : lines.size() - 1);
    EXPECT_EQ(pairs.back().first, c.lastLoaded ? "last" : "fill");
    EXPECT_EQ(report.sectionLines, lines.size());
    EXPECT_EQ(report.readLines, pairs.size());
    EXPECT_EQ(report.longestUnread, c.lastLoaded ? 0u : last.size());
  }
}

// The report of a section larger than the read, and of a single line longer than the read,
// which hides every line after it.
TEST_F(PatternTableTest, TheReportTellsWhatTheLoadLeft) {
  std::string text = "[Patterns]\r\n";
  for (int i = 0; i < 5000; ++i) text += "n" + std::to_string(i) + "=%f\r\n";
  WriteBytes(File(), text);
  PatternTable table;
  LoadReport report;
  ASSERT_TRUE(LoadPatterns(Settings(), table, &report));
  EXPECT_EQ(report.sectionLines, 5000u);
  EXPECT_EQ(report.readLines, static_cast<size_t>(table.GetCount()));
  EXPECT_LT(report.readLines, 5000u);
  EXPECT_GT(report.longestUnread, 0u);

  const std::string longLine = "huge=" + std::string(40000, 'x');
  WriteBytes(File(), "[Patterns]\r\nfirst=1\r\n" + longLine + "\r\nafter=2\r\n");
  table.Clear();
  ASSERT_TRUE(LoadPatterns(Settings(), table, &report));
  EXPECT_EQ(PairsOf(table), (Pairs{{"first", "1"}}));
  EXPECT_EQ(report.sectionLines, 3u);
  EXPECT_EQ(report.readLines, 1u);
  EXPECT_EQ(report.longestUnread, longLine.size());

  WriteBytes(File(), "[Patterns]\r\nfirst=1\r\nsecond=2\r\n");
  table.Clear();
  ASSERT_TRUE(LoadPatterns(Settings(), table, &report));
  EXPECT_EQ(report.sectionLines, 2u);
  EXPECT_EQ(report.readLines, 2u);
  EXPECT_EQ(report.longestUnread, 0u);
}

TEST(PatternName, TheRulesOfAStorableName) {
  const struct {
    const char* name;
    NameProblem problem;
  } cases[] = {
      {"Full paths", NameProblem::kStorable},
      {"a;b [c]", NameProblem::kStorable},
      {"\xA0x\xA0", NameProblem::kStorable},  // bytes from 0x80 up are no white space
      {"", NameProblem::kEmpty},
      {nullptr, NameProblem::kEmpty},
      {"a=b", NameProblem::kEquals},
      {"a\nb", NameProblem::kLineBreak},
      {"a\r", NameProblem::kLineBreak},
      {";comment", NameProblem::kCommentOrSection},
      {"[General]", NameProblem::kCommentOrSection},
      {"[", NameProblem::kCommentOrSection},
      {" lead", NameProblem::kEdgeSpace},
      {"trail\t", NameProblem::kEdgeSpace},
      {"\v", NameProblem::kEdgeSpace},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name ? c.name : "(null)");
    EXPECT_EQ(CheckPatternName(c.name), c.problem);
  }
}

// Names that would be written as a comment or a section line are left out of a save: a section
// line with a ']' would hide every pattern after it. The rest is saved and reads back whole.
TEST_F(PatternTableTest, ASaveLeavesOutNamesTheFileWouldReadAsOtherLines) {
  WriteBytes(File(), "[General]\r\nVersion=1\r\n");
  PatternTable table;
  ASSERT_TRUE(table.Add("First", "%f"));
  ASSERT_TRUE(table.Add(";Commented", "%n"));
  ASSERT_TRUE(table.Add("[General]x", "%e"));
  ASSERT_TRUE(table.Add("[Open", "%p"));
  ASSERT_TRUE(table.Add("Last", "%s"));
  EXPECT_TRUE(SavePatterns(Settings(), table));
  EXPECT_EQ(Load(), (Pairs{{"First", "%f"}, {"Last", "%s"}}));
  EXPECT_EQ(SettingsFile(HostServices(nullptr), File().c_str()).ReadVersion(), 1);
}

TEST_F(PatternTableTest, WritePatternRefusesNamesTheFileCannotHold) {
  WriteBytes(File(), "[Patterns]\r\nKept=k\r\n");
  for (const char* name : {";x", "[x]", "[x", " x", "x ", "a=b"}) {
    SCOPED_TRACE(name);
    EXPECT_FALSE(WritePattern(Settings(), name, "%f"));
  }
  EXPECT_EQ(ReadBytes(File()), "[Patterns]\r\nKept=k\r\n");
}

// The settings file in the ANSI code page of a Western Windows (Windows-1252), held by the
// fakes: the store hands out and takes UTF-8, and converts at the file.
class Windows1252StoreTest : public ::testing::Test {
 protected:
  static constexpr const char* kPath = "C:\\Users\\ann\\Lstcraft.ini";
  Windows1252StoreTest() {
    fake_.files.AddDirectory("C:\\Users\\ann");
    fake_.profile.UseWindows1252();
  }
  void Write(const std::string& bytes) { fake_.files.AddFile(kPath).content = bytes; }
  std::string Bytes() const { return fake_.files.Find(kPath)->content; }
  SettingsFile Settings() const { return SettingsFile(fake_.services, kPath); }
  Pairs Load() const {
    PatternTable table;
    EXPECT_TRUE(LoadPatterns(Settings(), table));
    return PairsOf(table);
  }
  FakeServices fake_;
};

// Texts as a Windows-1252 file holds them and their UTF-8 forms: accented letters, the
// guillemets, the euro sign (0x80), the five bytes the code page leaves unassigned (kept as
// the C1 controls of the same value, as Windows maps them) and the last bytes of its upper half.
struct CodePageCase {
  const char* file;
  const char* utf8;
};
const CodePageCase kWindows1252Texts[] = {
    {"Caf\xE9 cr\xE8me", "Café crème"},
    {"\xAB %n \xBB", "« %n »"},
    {"\x80"
     "%s",
     "€%s"},
    {"\x81\x8D\x8F\x90\x9D", "\xC2\x81\xC2\x8D\xC2\x8F\xC2\x90\xC2\x9D"},
    {"\x9F\xFE\xFF", "Ÿþÿ"},
    {"plain %f\\r\\n", "plain %f\\r\\n"},
};

TEST_F(Windows1252StoreTest, PatternsLoadInUtf8AndSaveBackToTheSameBytes) {
  for (const CodePageCase& c : kWindows1252Texts) {
    SCOPED_TRACE(c.utf8);
    const std::string file = std::string("[Patterns]\r\n") + c.file + "=" + c.file + "\r\n";
    Write(file);
    PatternTable table;
    ASSERT_TRUE(LoadPatterns(Settings(), table));
    EXPECT_EQ(PairsOf(table), (Pairs{{c.utf8, c.utf8}}));
    EXPECT_TRUE(SavePatterns(Settings(), table));
    EXPECT_EQ(Bytes(), file);
    Write("");
    EXPECT_TRUE(WritePattern(Settings(), c.utf8, c.utf8));
    EXPECT_EQ(Bytes(), file);
  }
}

// Characters that Windows-1252 lacks: an arrow, Japanese, a character outside the BMP, one
// that a best-fit mapping would turn into a plain 'a', and bytes that are not UTF-8 at all
// (stored as U+FFFD, the character the conversion reads them as).
struct UnheldCase {
  const char* text;
  const char* stored;  // as the UTF-16 file gives it back
};
const UnheldCase kUnheldTexts[] = {{"→ %n", "→ %n"},
                                   {"日本", "日本"},
                                   {"📄 %n", "📄 %n"},
                                   {"\xC4\x81", "\xC4\x81"},
                                   {"x\xFFy", "x\xEF\xBF\xBDy"}};

TEST_F(Windows1252StoreTest, AWriteOfACharacterTheCodePageLacksTurnsTheFileIntoUtf16Once) {
  const std::string file =
      "[General]\r\nLastUsed=Caf\xE9\r\nDefaultPattern=%f\r\n"
      "[Patterns]\r\nCaf\xE9=%n\r\n";
  const std::string utf8 =
      "[General]\r\nLastUsed=Café\r\nDefaultPattern=%f\r\n"
      "[Patterns]\r\nCafé=%n\r\n";
  struct Case {
    const char* what;
    std::function<bool(const SettingsFile&, const char*)> write;
    std::function<std::string(const char*)> after;  // the file's text then, in UTF-8
  };
  const std::string head = "[General]\r\nLastUsed=Café\r\nDefaultPattern=";
  const Case writes[] = {
      {"a new name", [](const SettingsFile& f, const char* t) { return WritePattern(f, t, "%n"); },
       [&](const char* t) { return utf8 + t + "=%n\r\n"; }},
      {"a format", [](const SettingsFile& f, const char* t) { return WritePattern(f, "Café", t); },
       [&](const char* t) { return head + "%f\r\n[Patterns]\r\nCafé=" + t + "\r\n"; }},
      {"DefaultPattern",
       [](const SettingsFile& f, const char* t) { return f.WriteDefaultPattern(t); },
       [&](const char* t) { return head + t + "\r\n[Patterns]\r\nCafé=%n\r\n"; }},
      {"a save",
       [](const SettingsFile& f, const char* t) {
         PatternTable table;
         return table.Add("Café", "%n") && table.Add(t, "%e") && SavePatterns(f, table);
       },
       [&](const char* t) { return utf8 + t + "=%e\r\n"; }},
  };
  for (const Case& w : writes) {
    for (const UnheldCase& c : kUnheldTexts) {
      SCOPED_TRACE(std::string(w.what) + ": " + c.text);
      Write(file);
      fake_.profile.conversions = 0;
      ASSERT_TRUE(w.write(Settings(), c.text));
      EXPECT_EQ(fake_.profile.conversions, 1);
      const std::string after = w.after(c.stored);
      EXPECT_EQ(Bytes(), Utf16LeFileFromUtf8(after.data(), after.size()));
      // Read back whole; the next write keeps the file as it now is, without a second change.
      char buffer[kStoredTextBuffer];
      Settings().ReadLastUsed(buffer, sizeof buffer, "");
      EXPECT_STREQ(buffer, "Café");
      ASSERT_TRUE(Settings().WriteLastUsed(c.text));
      Settings().ReadLastUsed(buffer, sizeof buffer, "");
      EXPECT_STREQ(buffer, c.stored);
      EXPECT_EQ(fake_.profile.conversions, 1);
      EXPECT_EQ(Bytes().compare(0, 2, "\xFF\xFE"), 0);
    }
  }
}

TEST_F(Windows1252StoreTest, AFileThatHoldsEverythingWrittenStaysInTheCodePage) {
  const std::string file = "[General]\r\nDefaultPattern=%f\r\n[Patterns]\r\nKept=%n\r\n";
  Write(file);
  ASSERT_TRUE(WritePattern(Settings(), "« Café »", "€ %n"));
  ASSERT_TRUE(Settings().WriteLastUsed("« Café »"));
  EXPECT_EQ(Bytes(),
            "[General]\r\nDefaultPattern=%f\r\nLastUsed=\xAB Caf\xE9 \xBB\r\n"
            "[Patterns]\r\nKept=%n\r\n\xAB Caf\xE9 \xBB=\x80 %n\r\n");
  EXPECT_EQ(fake_.profile.conversions, 0);
}

TEST(Utf8Store, AFileInUtf8IsReadAndWrittenUnchanged) {
  // The POSIX INI layer's files (and the fakes' by default) are UTF-8: no conversion, and
  // every character can be held.
  FakeServices fake;
  fake.files.AddDirectory("/home/ann");
  const char* path = "/home/ann/Lstcraft.ini";
  SettingsFile settings(fake.services, path);
  ASSERT_TRUE(WritePattern(settings, "Flèche →", "→ %n « »"));
  ASSERT_TRUE(settings.WriteDefaultPattern("📄 %n"));
  EXPECT_EQ(fake.files.Find(path)->content,
            "[Patterns]\r\nFlèche →=→ %n « »\r\n[General]\r\nDefaultPattern=📄 %n\r\n");
  PatternTable table;
  ASSERT_TRUE(LoadPatterns(settings, table));
  EXPECT_EQ(PairsOf(table), (Pairs{{"Flèche →", "→ %n « »"}}));
  char buffer[kStoredTextBuffer];
  EXPECT_EQ(settings.ReadDefaultPattern(buffer, sizeof buffer, kDefaultPattern), 7u);
  EXPECT_STREQ(buffer, "📄 %n");
}

}  // namespace
}  // namespace listcraft
