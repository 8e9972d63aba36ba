// Names from standard input, and the absolute form in which they reach the engine.
#include <gtest/gtest.h>

#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "cli/names.h"

namespace listcraft {
namespace {

std::string Joined(const std::vector<std::string>& names) {
  std::string all;
  for (const std::string& name : names) all += "[" + name + "]";
  return all;
}

// Every text of 1 to `longest` characters of '/', '.' and 'x': the pieces that decide whether a
// path is in normal form.
std::vector<std::string> PathTails(size_t longest) {
  const char alphabet[] = {'/', '.', 'x'};
  std::vector<std::string> tails;
  for (size_t length = 1; length <= longest; ++length) {
    size_t total = 1;
    for (size_t i = 0; i < length; ++i) total *= 3;
    for (size_t code = 0; code < total; ++code) {
      std::string tail;
      for (size_t i = 0, rest = code; i < length; ++i, rest /= 3) tail += alphabet[rest % 3];
      tails.push_back(tail);
    }
  }
  return tails;
}

TEST(ReadNames, LinesAndNulSeparated) {
  struct Case {
    std::string input;
    bool nul;
    const char* names;
  } cases[] = {
      {"a\nb c\n", false, "[a][b c]"},
      {"a\r\nb\r\n", false, "[a][b]"},  // CR LF files
      {"a\n\n\nb", false, "[a][b]"},    // empty lines skipped, no final LF needed
      {"a\r\r\n", false, "[a\r]"},      // only the CR in front of LF goes
      {std::string("a\nb\0c\0", 6), true, "[a\nb][c]"},
      {std::string("\0\0x", 3), true, "[x]"},
      {"", false, ""},
      {"", true, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.names);
    std::istringstream in(c.input);
    std::vector<std::string> names;
    EXPECT_EQ(ReadNames(in, c.nul, &names), NamesRead::kRead);
    EXPECT_EQ(Joined(names), c.names);
  }
}

// Names that straddle the blocks standard input is read in come out whole.
TEST(NameList, ReadsInputLargerThanOneBlock) {
  std::string input;
  size_t count = 0;
  while (input.size() < 3u * 1024 * 1024) {
    input += "/some/folder/name-" + std::to_string(count++) + ".txt\r\n";
  }
  std::istringstream in(input);
  NameList names;
  ASSERT_EQ(names.Read(in, false), NamesRead::kRead);
  ASSERT_EQ(names.Count(), count);
  for (size_t i = 0; i < count; i += 997) {
    EXPECT_EQ(std::string(names.Name(i), names.Length(i)),
              "/some/folder/name-" + std::to_string(i) + ".txt");
  }
  EXPECT_EQ(std::string(names.Name(count - 1)),
            "/some/folder/name-" + std::to_string(count - 1) + ".txt");
}

// Names added and read (empty lines, CR LF, names of 64 KiB and more) in turn come back in every
// order of asking: in order, backwards, and in strides that cross the marks the list keeps every
// 64 names.
TEST(NameList, EveryNameInEveryOrderOfAsking) {
  NameList names;
  std::vector<std::string> expected;
  for (int round = 0; round < 3; ++round) {
    names.Add("");  // an empty argument is kept
    expected.push_back("");
    names.Add(std::string(65534 + round, 'A'));
    expected.push_back(std::string(65534 + round, 'A'));
    std::string input;
    for (int i = 0; i < 150; ++i) {
      std::string name =
          "/r" + std::to_string(round) + "/" + std::string(i % 7, 'n') + std::to_string(i);
      // Lengths about the longest the list keeps beside its names (65 534), beyond it looked up.
      if (i == 70) name = "/" + std::string(65533 + round, 'L');
      input += name + (i % 3 ? "\n" : "\r\n") + (i % 5 ? "" : "\n\r\n");
      expected.push_back(name);
    }
    std::istringstream in(input);
    ASSERT_EQ(names.Read(in, false), NamesRead::kRead);
  }
  ASSERT_EQ(names.Count(), expected.size());
  auto check = [&](size_t i) {
    ASSERT_EQ(std::string(names.Name(i)), expected[i]) << i;
    ASSERT_EQ(names.Length(i), expected[i].size()) << i;
  };
  for (size_t i = 0; i < expected.size(); ++i) check(i);
  for (size_t i = expected.size(); i-- > 0;) check(i);
  for (size_t stride : {63u, 64u, 65u, 129u}) {
    for (size_t i = 0; i < expected.size(); i += stride) check(i);
  }
}

TEST(IsNormalPosixPath, OnlyWhatAbsolutePosixPathWouldWriteUnchanged) {
  struct Case {
    const char* path;
    bool normal;
  } const cases[] = {
      {"/", true},       {"/a", true},     {"/a/b.txt", true}, {"/a/...", true},
      {"/a/.b", true},   {"/a/b..", true}, {"a", false},       {"", false},
      {"//a", false},    {"/a//b", false}, {"/a/", false},     {"/a/.", false},
      {"/a/./b", false}, {"/a/..", false}, {"/a/../b", false}, {"/.", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(IsNormalPosixPath(c.path, std::strlen(c.path)), c.normal);
    if (c.normal) {
      EXPECT_EQ(AbsolutePosixPath("/cwd", c.path), c.path);
    }
  }
}

// Every path of up to 9 characters of '/', '.' and 'x', alone and behind folders of several
// lengths, so that its characters fall at many places of a sixteen-byte block and across the
// blocks' edges: normal exactly when AbsolutePosixPath gives it back unchanged.
TEST(IsNormalPosixPath, AgreesWithAbsolutePosixPathOnEveryShortPath) {
  const std::vector<std::string> tails = PathTails(9);
  int wrong = 0;
  for (const char* prefix : {"", "/abcdef", "/abcdefgh/ij", "/a/bcd/efghijk/l"}) {
    for (const std::string& tail : tails) {
      const std::string path = prefix + tail;
      const bool normal = path[0] == '/' && AbsolutePosixPath("/cwd", path) == path;
      if (IsNormalPosixPath(path.data(), path.size()) != normal && ++wrong < 10)
        ADD_FAILURE() << path << " taken for " << (normal ? "not normal" : "normal");
    }
  }
  EXPECT_EQ(wrong, 0);
}

// The names to be made absolute are found as the input is split: exactly those that
// IsNormalPosixPath refuses, wherever their bytes fall in the steps of the split (behind folders
// of several lengths), with LF, CR LF or NUL after them, and among empty names; Add finds them
// too, counting on from the names read.
TEST(NameList, NotNormalPosixIsWhatIsNormalPosixPathRefuses) {
  const std::vector<std::string> tails = PathTails(6);
  for (const char* end : {"\n", "\r\n", "\0"}) {
    const bool nul = *end == '\0';
    std::string input;
    std::vector<std::string> expected;
    for (const char* prefix : {"", "/abcdefghijklmn", "/abcdefghijklmnopqrstuvwxyz/0123", "rel"}) {
      for (const std::string& tail : tails) {
        expected.push_back(prefix + tail);
        input += expected.back();
        input.append(end, nul ? 1 : std::strlen(end));
        if (expected.size() % 7 == 0) input.append(end, nul ? 1 : std::strlen(end));  // empty
      }
    }
    SCOPED_TRACE(nul ? "NUL" : end);
    std::istringstream in(input);
    NameList names;
    ASSERT_EQ(names.Read(in, nul), NamesRead::kRead);
    names.Add("/added/./name");
    names.Add("/added/name");
    expected.push_back("/added/./name");
    expected.push_back("/added/name");
    ASSERT_EQ(names.Count(), expected.size());
    std::vector<size_t> refused;
    for (size_t i = 0; i < expected.size(); ++i) {
      ASSERT_EQ(std::string(names.Name(i), names.Length(i)), expected[i]);
      if (!IsNormalPosixPath(expected[i].c_str(), expected[i].size())) refused.push_back(i);
    }
    EXPECT_EQ(names.NotNormalPosix(), refused);
  }
}

// A run of names asked at once is the names asked one by one, from wherever the walk stood, and
// across the marks and names too long for their lengths to be kept beside them.
TEST(NameList, NamesAtOnceAreTheNamesOneByOne) {
  NameList names;
  std::string input;
  std::vector<std::string> expected;
  for (int i = 0; i < 300; ++i) {
    expected.push_back(i % 97 == 5 ? "/" + std::string(70000, 'L') : "/n/" + std::to_string(i));
    input += expected.back() + "\n";
  }
  std::istringstream in(input);
  ASSERT_EQ(names.Read(in, false), NamesRead::kRead);
  struct Run {
    size_t before, first, count;
  } const runs[] = {{0, 0, 300}, {250, 5, 1}, {0, 63, 130}, {299, 299, 1}, {10, 11, 256}};
  for (const Run& run : runs) {
    SCOPED_TRACE(std::to_string(run.first) + "+" + std::to_string(run.count));
    names.Name(run.before);
    std::vector<const char*> texts(run.count);
    std::vector<size_t> lengths(run.count);
    names.Names(run.first, run.count, texts.data(), lengths.data());
    for (size_t k = 0; k < run.count; ++k) {
      ASSERT_EQ(lengths[k], expected[run.first + k].size());
      ASSERT_EQ(std::string(texts[k]), expected[run.first + k]);
    }
    // The walk goes on from the run's last name.
    const size_t next = run.first + run.count;
    if (next < expected.size()) {
      EXPECT_EQ(std::string(names.Name(next)), expected[next]);
    }
  }
}

// The engine's view of the names: a run of them at once is each asked alone, whether some of
// them were made absolute or none, within the range it was made for.
TEST(NameDropList, ARunOfNamesIsEachNameAlone) {
  NameList names;
  for (const char* name : {"/a", "b", "/c", "d", "/e"}) names.Add(name);
  std::vector<char> paths;
  for (const char* path : {"/cwd/b", "/cwd/d"}) paths.insert(paths.end(), path, path + 7);
  const std::vector<size_t> some = {NameDropList::kAsGiven, 0, NameDropList::kAsGiven, 7,
                                    NameDropList::kAsGiven};
  const std::vector<size_t> none;
  for (const std::vector<size_t>* starts : {&some, &none}) {
    NameDropList drop(names, paths, *starts, 1, 4);
    const char* texts[4];
    size_t lengths[4];
    ASSERT_TRUE(drop.PeekNames(0, 4, texts, lengths));
    for (uint32_t k = 0; k < 4; ++k) {
      size_t length = 0;
      const char* alone = drop.PeekName(k, &length);
      EXPECT_EQ(texts[k], alone) << k;
      EXPECT_EQ(lengths[k], length) << k;
    }
    EXPECT_STREQ(texts[0], starts->empty() ? "b" : "/cwd/b");
    EXPECT_TRUE(drop.PeekNames(3, 1, texts, lengths));
    EXPECT_FALSE(drop.PeekNames(3, 2, texts, lengths));
    EXPECT_FALSE(drop.PeekNames(5, 0, texts, lengths));
  }
}

// A NUL in line-separated names is reported, never taken as the end of a name (which would
// name another file): the input wants -0.
TEST(ReadNames, ANulWithoutNulSeparationIsReported) {
  for (const std::string& input : {std::string("/etc/passwd\0junk\n", 17), std::string("a\nb\0", 4),
                                   std::string("\0", 1), std::string("a\n\0\n", 4)}) {
    SCOPED_TRACE(Joined({input}));
    std::istringstream in(input);
    std::vector<std::string> names;
    EXPECT_EQ(ReadNames(in, false, &names), NamesRead::kNulInLine);
    for (const std::string& name : names) EXPECT_EQ(name.find('\0'), std::string::npos);
  }
}

TEST(AbsolutePosixPath, JoinsAndNormalisesAsWritten) {
  struct Case {
    const char* cwd;
    const char* path;
    const char* expected;
  } cases[] = {
      {"/home/u", "a.txt", "/home/u/a.txt"},
      {"/home/u", "./a.txt", "/home/u/a.txt"},
      {"/home/u", "../v/a.txt", "/home/v/a.txt"},
      {"/home/u", "../../../../a", "/a"},
      {"/home/u", "dir/", "/home/u/dir"},
      {"/home/u", "dir//sub///x", "/home/u/dir/sub/x"},
      {"/home/u", ".", "/home/u"},
      {"/home/u", "..", "/home"},
      {"/home/u", "/etc/passwd", "/etc/passwd"},
      {"/home/u", "//etc/./x/..", "/etc"},
      {"/", "a", "/a"},
      {"/", "..", "/"},
      {"/home/u", "a b/c d.txt", "/home/u/a b/c d.txt"},
      {"/home/u", "...", "/home/u/..."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(AbsolutePosixPath(c.cwd, c.path), c.expected);
  }
}

TEST(StripTrailingWindowsSeparators, KeepsRootsWhole) {
  struct Case {
    const char* path;
    const char* expected;
  } cases[] = {
      {"C:\\Docs\\", "C:\\Docs"}, {"C:\\Docs\\\\/", "C:\\Docs"},
      {"C:\\", "C:\\"},           {"C:/", "C:/"},
      {"C:\\\\", "C:\\"},         {"\\\\server\\share\\", "\\\\server\\share"},
      {"C:\\Docs", "C:\\Docs"},   {"\\", "\\"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(StripTrailingWindowsSeparators(c.path), c.expected);
  }
}

}  // namespace
}  // namespace listcraft
