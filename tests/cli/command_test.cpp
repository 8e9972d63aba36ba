// listcraft end to end in one process: real files in a temporary folder, a real settings file,
// string streams for the console and a fake clipboard, on every platform.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "cli/command.h"
#include "cli/host.h"
#include "platform/fake/fake_clipboard.h"
#include "platform/fake/fake_file_system.h"
#include "platform/fake/fake_module_folders.h"
#include "platform/fake/fake_profile.h"
#include "settings/settings_file.h"
#include "support/temp_folder.h"

namespace listcraft {
namespace {

namespace fs = std::filesystem;

const char kSettings[] =
    "[General]\n"
    "DefaultPattern=%n%e;\n"
    "[Patterns]\n"
    "Full paths=%f\\r\\n\n"
    "Bare names=%n%e\\r\\n\n"
    "Sorted by size=%Ss%n %s\\n\n"
    "Nothing=\n";

class ListcraftCommandTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::create_directories(folder_.root() / "sub");
    ASSERT_TRUE(HostAbsolutePath(folder_.root().string(), &root_));
    Write("a.txt", "12345");
    Write("b.log", "1");
    Write("settings.ini", kSettings);
    Write("empty-default.ini", "[General]\nDefaultPattern=\n");

    context_.in = &in_;
    context_.out = &out_;
    context_.err = &err_;
    clipboard_.reason = "the clipboard is busy";
    context_.absolutePath = HostAbsolutePath;
    context_.beginBinaryOutput = [this] { ++binarySwitches_; };
  }
  // A test may have entered the folder; it cannot be removed while it is the current one.
  void TearDown() override { fs::current_path(fs::temp_directory_path()); }

  void Write(const std::string& name, const std::string& text) {
    std::ofstream(fs::path(Path(name)), std::ios::binary) << text;
  }
  std::string Path(const std::string& name) const { return root_ + Separator() + Expand(name); }
  static char Separator() { return static_cast<char>(fs::path::preferred_separator); }
  // The user's settings file, as the top of the program hands it to the command.
  void UseSettings(const std::string& path) {
    context_.settings = NamedSettingsPath(context_.services, path);
  }
  // The platform's limit of a path, as the messages write it.
  std::string Limit() const {
    return host_.pathStyle == PathStyle::kPosix
               ? std::to_string(kMaxPosixNameBytes) + " bytes"
               : std::to_string(kMaxWindowsNameUnits) + " characters";
  }

  // Runs listcraft with `args`, where "{root}" stands for the temporary folder and "{sep}" for
  // the platform's separator (in the arguments, standard input and the expected texts alike).
  int Run(std::vector<std::string> args, const std::string& input = "",
          CliContext* context = nullptr) {
    in_.str(Expand(input));
    in_.clear();
    out_.str("");
    err_.str("");
    std::vector<const char*> argv = {"listcraft"};
    for (std::string& arg : args) {
      arg = Expand(arg);
      argv.push_back(arg.c_str());
    }
    return RunListcraft(static_cast<int>(argv.size()), argv.data(), context ? *context : context_);
  }
  // "{droot}" and "{dsep}" are the same with every backslash doubled.
  std::string Expand(std::string text) const {
    std::string doubled;
    for (char ch : root_) doubled += ch == '\\' ? std::string(2, ch) : std::string(1, ch);
    std::string dsep = Separator() == '\\' ? "\\\\" : "/";
    for (size_t at; (at = text.find("{droot}")) != std::string::npos;) text.replace(at, 7, doubled);
    for (size_t at; (at = text.find("{dsep}")) != std::string::npos;) text.replace(at, 6, dsep);
    for (size_t at; (at = text.find("{root}")) != std::string::npos;) text.replace(at, 6, root_);
    for (size_t at; (at = text.find("{sep}")) != std::string::npos;) {
      text.replace(at, 5, 1, Separator());
    }
    return text;
  }

  testing_support::TempFolder folder_{"cli"};
  std::string root_;  ///< the folder's path as the command line makes it absolute
  std::istringstream in_;
  std::ostringstream out_;
  std::ostringstream err_;
  FakeClipboard clipboard_;
  FakeModuleFolders folders_;
  int binarySwitches_ = 0;
  // The host's files, text rules and profile; the test's clipboard and folders.
  const Services host_ = HostServices(nullptr);
  CliContext context_{Services{host_.files, host_.text, clipboard_, host_.profile, folders_,
                               nullptr, host_.pathStyle}};
};

struct OutputCase {
  std::vector<std::string> args;  // -o and --settings {root}{sep}settings.ini are added
  const char* input;
  const char* output;  // exactly what reaches standard output
};

TEST_F(ListcraftCommandTest, StandardOutputIsTheClipboardTextByteForByte) {
  const OutputCase cases[] = {
      {{"-p", "%f\\r\\n", "{root}{sep}a.txt", "{root}{sep}b.log"},
       "",
       "{root}{sep}a.txt\r\n{root}{sep}b.log\r\n"},
      // The order of the arguments is kept.
      {{"-p", "%n%e\\n", "{root}{sep}b.log", "{root}{sep}a.txt", "{root}{sep}b.log"},
       "",
       "b.log\na.txt\nb.log\n"},
      {{"-p", "%n|%E|%s\\t", "{root}{sep}a.txt"}, "", "a|txt|5\t"},
      {{"-p", "%?%f", "{root}{sep}a.txt"}, "", "{droot}{dsep}a.txt"},
      {{"-p", "%sn", "{root}{sep}a.txt"}, "", ""},
      // Without -p: the DefaultPattern of the settings file.
      {{"{root}{sep}a.txt", "{root}{sep}b.log"}, "", "a.txt;b.log;"},
      // -n: names match without regard to case.
      {{"-n", "BARE names", "{root}{sep}b.log", "{root}{sep}a.txt"}, "", "b.log\r\na.txt\r\n"},
      {{"-n", "sorted by size", "{root}{sep}b.log", "{root}{sep}a.txt"}, "", "a 5\nb 1\n"},
      // Standard input, alone and among the arguments, lines or NUL-separated.
      {{"-p", "%n%e\\n", "-"}, "{root}{sep}a.txt\r\n\n{root}{sep}b.log", "a.txt\nb.log\n"},
      {{"-0p", "%n%e\\n", "-"}, "{root}{sep}b.log", "b.log\n"},
      // A relative name and a folder become absolute paths without a trailing separator.
      {{"-p", "[%f]", "{root}{sep}sub{sep}..{sep}a.txt", "{root}{sep}sub{sep}"},
       "",
       "[{root}{sep}a.txt][{root}{sep}sub]"},
      // So do those of standard input; the others are used as they stand.
      {{"-p", "[%f]", "-"},
       "{root}{sep}b.log\n{root}{sep}sub{sep}..{sep}a.txt\n{root}{sep}a.txt\n{root}{sep}{sep}sub{"
       "sep}",
       "[{root}{sep}b.log][{root}{sep}a.txt][{root}{sep}a.txt][{root}{sep}sub]"},
  };
  for (const OutputCase& c : cases) {
    std::vector<std::string> args = {"-o", "--settings", "{root}{sep}settings.ini"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    std::string expected = Expand(c.output);
    SCOPED_TRACE(Expand(c.args.back()) + " with " + c.args[0] + " " + c.args[1]);
    binarySwitches_ = 0;
    EXPECT_EQ(Run(args, c.input), kExitOk) << err_.str();
    EXPECT_EQ(out_.str(), expected);
    EXPECT_EQ(err_.str(), "");
    EXPECT_EQ(binarySwitches_, 1);
    EXPECT_EQ(clipboard_.calls, 0);
  }
}

TEST_F(ListcraftCommandTest, DefaultPatternWithoutSettingsIsFullPathWithTheSystemsLineEnd) {
  std::vector<std::string> args = {"-o", "--settings", "{root}{sep}none.ini", "{root}{sep}a.txt"};
  EXPECT_EQ(Run(args), kExitOk) << err_.str();
  EXPECT_EQ(out_.str(), Path("a.txt") + (host_.pathStyle == PathStyle::kPosix ? "\n" : "\r\n"));
  // A file carried over from Windows, with CR LF patterns, works unchanged.
  EXPECT_EQ(
      Run({"-o", "--settings", "{root}{sep}settings.ini", "-n", "full paths", "{root}{sep}a.txt"}),
      kExitOk);
  EXPECT_EQ(out_.str(), Path("a.txt") + "\r\n");
}

// Hundreds of names make several batches: the text is every batch's in order, and a sort takes
// all the names at once, not a batch at a time.
TEST_F(ListcraftCommandTest, ManyNamesComeOutInOrderAndSortAcrossTheWholeList) {
  std::string input;
  std::string expected;
  std::vector<std::string> paths;
  for (int i = 0; i < 700; ++i) {
    std::string name = "n" + std::to_string((i * 389) % 700);
    Write("sub{sep}" + name, "");
    input += "{root}{sep}sub{sep}" + name + "\n";
    expected += name + "\n";
    paths.push_back(name);
  }
  EXPECT_EQ(Run({"-o", "-p", "%n\\n", "-"}, input), kExitOk) << err_.str();
  EXPECT_EQ(out_.str(), expected);
  std::sort(paths.begin(), paths.end());
  std::string sorted;
  for (const std::string& p : paths) sorted += p + "\n";
  EXPECT_EQ(Run({"-o", "-p", "%sn%n\\n", "-"}, input), kExitOk) << err_.str();
  EXPECT_EQ(out_.str(), sorted);
  // A missing name in a late batch fails the whole copy.
  EXPECT_EQ(Run({"-o", "-p", "%n\\n", "-"}, input + "{root}{sep}sub{sep}gone\n"), kExitFailed);
  EXPECT_EQ(out_.str(), "");
  EXPECT_NE(err_.str().find("cannot find '" + Path("sub{sep}gone") + "'"), std::string::npos);
}

TEST_F(ListcraftCommandTest, StandardInputAmongPathsIsAUsageError) {
  EXPECT_EQ(Run({"-o", "{root}{sep}b.log", "-"}, "{root}{sep}a.txt\n"), kExitUsage);
  EXPECT_NE(err_.str().find("cannot be combined with PATHs"), std::string::npos) << err_.str();
  EXPECT_EQ(out_.str(), "");
}

// Before --setup a user has no settings file: the sample beside the program is read instead,
// never written, and the messages say how to make it the user's own.
TEST_F(ListcraftCommandTest, WithoutAUserFileThePatternsComeFromTheSample) {
  fs::create_directories(fs::path(Path("program")));
  const std::string sample = "[General]\nDefaultPattern=%n|\n[Patterns]\nNames=%n%e\\n\n";
  Write("program{sep}sample.ini", sample);
  folders_.modulePath = Path("program{sep}listcraft");
  UseSettings(Path("cfg{sep}Lstcraft.ini"));

  EXPECT_EQ(Run({"-l"}), kExitOk) << err_.str();
  EXPECT_EQ(out_.str(), "Names\t%n%e\\n\n");
  EXPECT_NE(err_.str().find(Path("program{sep}sample.ini")), std::string::npos) << err_.str();
  EXPECT_NE(err_.str().find("listcraft --setup"), std::string::npos) << err_.str();
  EXPECT_EQ(err_.str().rfind("listcraft: note: there is no settings file ", 0), 0u) << err_.str();
  EXPECT_EQ(Run({"-o", "{root}{sep}a.txt"}), kExitOk) << err_.str();
  EXPECT_EQ(out_.str(), "a|");
  EXPECT_EQ(err_.str(), "");
  EXPECT_EQ(Run({"-o", "-n", "NAMES", "{root}{sep}a.txt"}), kExitOk) << err_.str();
  EXPECT_EQ(out_.str(), "a.txt\n");
  EXPECT_EQ(Run({"-o", "-n", "Other", "{root}{sep}a.txt"}), kExitUsage);
  EXPECT_NE(err_.str().find("listcraft --setup"), std::string::npos) << err_.str();
  EXPECT_FALSE(fs::exists(fs::path(Path("cfg"))));
  std::ifstream kept(fs::path(Path("program{sep}sample.ini")), std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), sample);

  // Once the user has a file of their own, that file alone counts.
  fs::create_directories(fs::path(Path("cfg")));
  Write("cfg{sep}Lstcraft.ini", "[Patterns]\nMine=%E\n");
  EXPECT_EQ(Run({"-l"}), kExitOk);
  EXPECT_EQ(out_.str(), "Mine\t%E\n");
  EXPECT_EQ(err_.str(), "");
  EXPECT_EQ(Run({"-o", "{root}{sep}a.txt"}), kExitOk);
  EXPECT_EQ(out_.str(), Path("a.txt") + (host_.pathStyle == PathStyle::kPosix ? "\n" : "\r\n"));
}

// A settings path too long for the platform (259 characters on Windows, PATH_MAX - 1 on POSIX)
// would be cut into the name of another file: every command that reads or sets up the
// settings file refuses it and says so, instead of reading one file and setting up another.
TEST_F(ListcraftCommandTest, ASettingsPathLongerThanThePlatformAllowsIsRefusedOnBothSides) {
  fs::create_directories(fs::path(Path("program")));
  Write("program{sep}sample.ini", "[General]\nDefaultPattern=%n|\n[Patterns]\nNames=%n\n\n");
  folders_.modulePath = Path("program{sep}listcraft");
  const std::string cut = Path(std::string(kMaxSettingsPath, 'c'));
  UseSettings(cut + Separator() + "Lstcraft.ini");
  auto Entries = [this] {
    std::vector<std::string> names;
    for (const auto& entry : fs::recursive_directory_iterator(folder_.root()))
      names.push_back(entry.path().string());
    std::sort(names.begin(), names.end());
    return names;
  };
  const std::vector<std::string> before = Entries();
  const std::vector<std::vector<std::string>> commands = {
      {"-l"},
      {"-o", "-n", "Names", "{root}{sep}a.txt"},
      {"-o", "{root}{sep}a.txt"},
      {"--setup"},
  };
  for (const auto& command : commands) {
    SCOPED_TRACE(command[0]);
    EXPECT_EQ(Run(command), kExitFailed);
    EXPECT_EQ(out_.str(), "");
    EXPECT_NE(err_.str().find("path would be longer than " + Limit()), std::string::npos)
        << err_.str();
    EXPECT_NE(err_.str().find("--settings FILE"), std::string::npos) << err_.str();
  }
  EXPECT_EQ(Entries(), before);                                     // the set-up made nothing
  EXPECT_EQ(Run({"-o", "-p", "%n", "{root}{sep}a.txt"}), kExitOk);  // reads no settings
  EXPECT_EQ(out_.str(), "a");
  EXPECT_EQ(Run({"--settings", cut + Separator() + "x.ini", "-l"}), kExitUsage);
  EXPECT_NE(err_.str().find("longer than " + Limit()), std::string::npos) << err_.str();
}

TEST_F(ListcraftCommandTest, RelativeNamesAndSettingsFileAreTakenFromTheCurrentFolder) {
  fs::current_path(fs::path(Path("sub")));
  std::vector<std::string> args = {"-o",       "--settings", "../settings.ini", "-p", "%f\\n",
                                   "../a.txt", "."};
  EXPECT_EQ(Run(args), kExitOk) << err_.str();
  EXPECT_EQ(out_.str(), Path("a.txt") + "\n" + Path("sub") + "\n");
  // Relative to the current folder too, not to wherever the profile calls look by themselves.
  EXPECT_EQ(Run({"--settings", "../settings.ini", "-l"}), kExitOk) << err_.str();
  EXPECT_NE(out_.str().find("Bare names"), std::string::npos);
}

TEST_F(ListcraftCommandTest, WithoutStdoutTheTextGoesToTheClipboard) {
  EXPECT_EQ(Run({"-p", "%n%e\\r\\n", "{root}{sep}a.txt", "{root}{sep}b.log"}), kExitOk);
  EXPECT_EQ(clipboard_.text, "a.txt\r\nb.log\r\n");
  EXPECT_EQ(clipboard_.calls, 1);
  EXPECT_EQ(out_.str(), "");
  EXPECT_EQ(binarySwitches_, 0);
}

struct FailureCase {
  std::vector<std::string> args;  // --settings {root}{sep}settings.ini is added
  const char* input;
  int exitCode;
  std::vector<const char*> messages;  // each a part of standard error
};

TEST_F(ListcraftCommandTest, FailuresWriteNothingAndLeaveTheClipboard) {
  // Beyond the platform's limit: 259 UTF-16 units on Windows, PATH_MAX - 1 bytes on POSIX.
#ifdef _WIN32
  std::string longName(300, 'x');
  const char* tooLong = "is longer than 259 characters";
#else
  std::string longName = std::string(200, 'x') + "/" + std::string(4000, 'y');
  const char* tooLong = "is longer than 4095 bytes";
#endif
  const FailureCase cases[] = {
      // The engine names the first name it cannot read.
      {{"-o", "{root}{sep}a.txt", "{root}{sep}missing.txt", "{root}{sep}gone"},
       "",
       kExitFailed,
       {"cannot find '{root}{sep}missing.txt'"}},
      {{"{root}{sep}missing.txt"}, "", kExitFailed, {"cannot find '{root}{sep}missing.txt'"}},
      {{"-o", "-"},
       "{root}{sep}a.txt\nnot-there.txt\n",
       kExitFailed,
       {"cannot find 'not-there.txt'"}},
      {{"-o", "-"}, "\n\n", kExitFailed, {"no names on standard input"}},
      {{"-o", "{root}{sep}" + longName}, "", kExitFailed, {tooLong}},
      {{"-o", "-n", "nothing", "{root}{sep}a.txt"},
       "",
       kExitFailed,
       {"the pattern 'Nothing' is empty"}},
      {{"-o", "-n", "Unknown", "{root}{sep}a.txt"},
       "",
       kExitUsage,
       {"no pattern named 'Unknown'", "\n  Full paths\n  Bare names\n  Sorted by size\n  Nothing",
        "Try 'listcraft --help'"}},
      {{"-o", "-x", "{root}{sep}a.txt"}, "", kExitUsage, {"unknown option -x", "--help"}},
      {{"-o"}, "", kExitUsage, {"no PATH given"}},
  };
  for (const FailureCase& c : cases) {
    std::vector<std::string> args = {"--settings", "{root}{sep}settings.ini"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    SCOPED_TRACE(Expand(c.args.back()));
    clipboard_.text = "before";
    EXPECT_EQ(Run(args, c.input), c.exitCode);
    EXPECT_EQ(out_.str(), "");
    for (const char* message : c.messages) {
      EXPECT_NE(err_.str().find(Expand(message)), std::string::npos) << err_.str();
    }
    EXPECT_EQ(clipboard_.text, "before");
    EXPECT_EQ(clipboard_.calls, 0);
  }
}

// A message quotes a long name by its start and its length: a line of 1 MB on standard input
// gives a line of a message, whether it is too long for the platform or only not there.
TEST_F(ListcraftCommandTest, AMessageCutsALongNameItQuotes) {
  // A character across byte 1024 is left out whole.
  const std::string huge = std::string(1023, 'h') + "\xE6\x97\xA5" + std::string(998974, 'h');
  const std::string missing = Expand("{root}{sep}") + std::string(150, 'm') + "\xE6\x97\xA5";
  const struct {
    std::string line;
    std::string says;
  } cases[] = {
      {huge, "'" + std::string(1023, 'h') + "...' (1000000 bytes) is longer than"},
      // Quoted whole: no more than 1024 bytes.
      {missing, "cannot find '" + missing + "'"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.says.substr(0, 40));
    err_.str("");
    EXPECT_EQ(Run({"--settings", "{root}{sep}settings.ini", "-o", "-"}, c.line + "\n"),
              kExitFailed);
    EXPECT_NE(err_.str().find(c.says), std::string::npos) << err_.str().substr(0, 600);
    EXPECT_LT(err_.str().size(), 1200u);
  }
}

TEST_F(ListcraftCommandTest, EmptyDefaultPatternIsAFailure) {
  EXPECT_EQ(Run({"--settings", "{root}{sep}empty-default.ini", "-o", "{root}{sep}a.txt"}),
            kExitFailed);
  EXPECT_NE(err_.str().find("DefaultPattern setting"), std::string::npos) << err_.str();
  EXPECT_EQ(out_.str(), "");
}

TEST_F(ListcraftCommandTest, RefusingClipboardIsAFailureThatSaysWhyAndSuggestsStdout) {
  clipboard_.text = "before";
  clipboard_.refuse = true;
  EXPECT_EQ(Run({"--settings", "{root}{sep}settings.ini", "{root}{sep}a.txt"}), kExitFailed);
  EXPECT_EQ(clipboard_.text, "before");
  EXPECT_EQ(out_.str(), "");
  EXPECT_NE(err_.str().find("the clipboard is busy"), std::string::npos) << err_.str();
  EXPECT_NE(err_.str().find("-o"), std::string::npos) << err_.str();
}

TEST_F(ListcraftCommandTest, ListShowsNameTabFormatInFileOrder) {
  EXPECT_EQ(Run({"--settings", "{root}{sep}settings.ini", "--list"}), kExitOk);
  EXPECT_EQ(out_.str(),
            "Full paths\t%f\\r\\n\n"
            "Bare names\t%n%e\\r\\n\n"
            "Sorted by size\t%Ss%n %s\\n\n"
            "Nothing\t\n");
  EXPECT_EQ(err_.str(), "");
  EXPECT_EQ(Run({"--settings", "{root}{sep}none.ini", "-l"}), kExitOk);
  EXPECT_EQ(out_.str(), "");
  EXPECT_NE(err_.str().find("no named patterns"), std::string::npos);
}

// A store whose file is in Windows-1252 and whose texts are UTF-8, as the profile of an ANSI file
// on Windows keeps it: the settings' patterns and names reach the copy and the list in UTF-8, and
// the settings file's path is used and shown as it was written, in any script.
TEST_F(ListcraftCommandTest, TheSettingsTextReachesTheCopyInUtf8) {
  FakeFileSystem store;
  store.AddFile(Path("ansi.ini")).content =
      "[General]\nDefaultPattern=\xAB%n\xBB;\n[Patterns]\nCaf\xE9=%n \xE9\n";
  FakeProfile ansi(store);
  ansi.UseWindows1252();
  CliContext context(
      Services{host_.files, host_.text, clipboard_, ansi, folders_, nullptr, host_.pathStyle});
  context.in = &in_;
  context.out = &out_;
  context.err = &err_;
  context.absolutePath = HostAbsolutePath;
  EXPECT_EQ(Run({"--settings", "{root}{sep}ansi.ini", "{root}{sep}a.txt"}, "", &context), kExitOk)
      << err_.str();
  EXPECT_EQ(clipboard_.text,
            "\xC2\xAB"
            "a\xC2\xBB;");
  EXPECT_EQ(
      Run({"--settings", "{root}{sep}ansi.ini", "-o", "-n", "CAF\xC3\xA9", "{root}{sep}a.txt"}, "",
          &context),
      kExitOk);
  EXPECT_EQ(out_.str(), "a \xC3\xA9");
  EXPECT_EQ(Run({"--settings", "{root}{sep}ansi.ini", "-l"}, "", &context), kExitOk);
  EXPECT_EQ(out_.str(), "Caf\xC3\xA9\t%n \xC3\xA9\n");

  // Paths in any script, an arrow among them, reach the store and the messages whole.
  for (const char* name : {"caf\xC3\xA9.ini", "\xE2\x86\x92.ini"}) {
    store.AddFile(Path(name)).content = "[General]\n";
    EXPECT_EQ(Run({"--settings", std::string("{root}{sep}") + name, "-l"}, "", &context), kExitOk);
    EXPECT_EQ(err_.str(),
              Expand(std::string("listcraft: no named patterns in {root}{sep}") + name + "\n"));
    EXPECT_EQ(out_.str(), "");
  }
}

TEST_F(ListcraftCommandTest, HelpAndVersion) {
  EXPECT_EQ(Run({"-h", "-o"}), kExitOk);
  EXPECT_EQ(out_.str().rfind("Usage: listcraft", 0), 0u);
  EXPECT_NE(out_.str().find("%f"), std::string::npos);
  EXPECT_EQ(Run({"--version"}), kExitOk);
  EXPECT_EQ(out_.str().rfind("listcraft ", 0), 0u);
}

TEST_F(ListcraftCommandTest, SetupAndRemoveSayWhatTheyDid) {
  // The program's folder holds the sample file; the user's folders are below the temporary one.
  fs::create_directories(fs::path(Path("program")));
  fs::create_directories(fs::path(Path("sendto")));
  Write("program{sep}sample.ini", "[General]\nVersion=1\n[Patterns]\nNames=%n\\n\n");
  Write("program{sep}newpatterns.ini", "[General]\nVersion=2\n[Patterns]\n2Sizes=%s\\n\n");
  folders_.modulePath = Path("program{sep}listcraft.exe");
  folders_.specialFolders[kFolderSendTo] = Path("sendto");
  folders_.strings[kStringSendToEntry] = Expand("{sep}Copy Names to clip.Listcraft");
  std::string entry = Path("sendto{sep}Copy Names to clip.Listcraft");
  std::string settings = Path("cfg{sep}Lstcraft.ini");
  std::vector<std::string> setup = {"--settings", "{root}{sep}cfg{sep}Lstcraft.ini", "--setup"};

  EXPECT_EQ(Run(setup), kExitOk) << err_.str();
  EXPECT_NE(out_.str().find("created the Send To entry " + entry), std::string::npos) << out_.str();
  EXPECT_NE(out_.str().find("created the settings file " + settings), std::string::npos);
  EXPECT_TRUE(fs::exists(fs::path(entry)));
  EXPECT_EQ(Run({"--settings", settings, "-l"}), kExitOk);
  EXPECT_EQ(out_.str(), "Names\t%n\\n\nSizes\t%s\\n\n");

  EXPECT_EQ(Run(setup), kExitOk) << err_.str();
  EXPECT_NE(out_.str().find("exists already"), std::string::npos) << out_.str();
  EXPECT_NE(out_.str().find("no new patterns to merge"), std::string::npos) << out_.str();
  Write("program{sep}newpatterns.ini",
        "[General]\nVersion=3\n[Patterns]\n2Sizes=%s\\n\n3Exts=%E\\n\n");
  EXPECT_EQ(Run(setup), kExitOk) << err_.str();
  EXPECT_NE(out_.str().find("merged the new patterns"), std::string::npos) << out_.str();
  EXPECT_EQ(Run({"--settings", settings, "-l"}), kExitOk);
  EXPECT_EQ(out_.str(), "Names\t%n\\n\nSizes\t%s\\n\nExts\t%E\\n\n");

  EXPECT_EQ(Run({"--settings", settings, "--remove"}), kExitOk) << err_.str();
  EXPECT_NE(out_.str().find("removed the Send To entry " + entry), std::string::npos);
  EXPECT_FALSE(fs::exists(fs::path(entry)));
  EXPECT_TRUE(fs::exists(fs::path(settings)));
  EXPECT_EQ(Run({"--settings", settings, "--remove"}), kExitOk) << err_.str();
  EXPECT_NE(out_.str().find("no Send To entry to remove"), std::string::npos);
}

TEST_F(ListcraftCommandTest, SetupUsesTheSettingsFileAsNamedAndNamesAFolderItCannotMake) {
  fs::create_directories(fs::path(Path("program")));
  fs::create_directories(fs::path(Path("sendto")));
  Write("program{sep}sample.ini", "[Patterns]\nNames=%n\\n\n");
  folders_.modulePath = Path("program{sep}listcraft.exe");
  folders_.specialFolders[kFolderSendTo] = Path("sendto");
  EXPECT_EQ(Run({"--settings", "{root}{sep}cfg{sep}mine.ini", "--setup"}), kExitOk) << err_.str();
  EXPECT_TRUE(fs::is_regular_file(fs::path(Path("cfg{sep}mine.ini"))));
  EXPECT_FALSE(fs::exists(fs::path(Path("cfg{sep}Lstcraft.ini"))));

  EXPECT_EQ(Run({"--settings", "{root}{sep}a.txt{sep}cfg{sep}mine.ini", "--setup"}), kExitFailed);
  EXPECT_NE(err_.str().find("could not create the folder " + Path("a.txt{sep}cfg")),
            std::string::npos)
      << err_.str();
  EXPECT_EQ(err_.str().find("sample.ini"), std::string::npos) << err_.str();
}

TEST_F(ListcraftCommandTest, SetupWithoutSampleFileFails) {
  fs::create_directories(fs::path(Path("program")));
  folders_.modulePath = Path("program{sep}listcraft.exe");
  EXPECT_EQ(Run({"--settings", "{root}{sep}cfg{sep}Lstcraft.ini", "--setup"}), kExitFailed);
  EXPECT_NE(err_.str().find("could not create the settings file"), std::string::npos) << err_.str();
  EXPECT_NE(err_.str().find("sample.ini is missing: there is none in "), std::string::npos)
      << err_.str();
  EXPECT_NE(err_.str().find("'" + Path("program{sep}") + "' to copy it from"), std::string::npos)
      << err_.str();
  EXPECT_FALSE(fs::exists(fs::path(Path("cfg{sep}Lstcraft.ini"))));
}

// A merge that cannot write the user's file is a failure that says so, not "no new patterns".
TEST_F(ListcraftCommandTest, SetupWhoseMergeCannotWriteFails) {
  fs::create_directories(fs::path(Path("program")));
  Write("program{sep}sample.ini", "[General]\nVersion=1\n[Patterns]\nNames=%n\\n\n");
  Write("program{sep}newpatterns.ini", "[General]\nVersion=2\n[Patterns]\n2Sizes=%s\\n\n");
  folders_.modulePath = Path("program{sep}listcraft.exe");
  std::vector<std::string> setup = {"--settings", "{root}{sep}cfg{sep}Lstcraft.ini", "--setup"};
  Run(setup);
  const std::string settings = Path("cfg{sep}Lstcraft.ini");
  ASSERT_TRUE(fs::exists(fs::path(settings)));
  Write("cfg{sep}Lstcraft.ini", "[General]\nVersion=1\n");  // older than the update again
  fs::permissions(fs::path(settings),
                  fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                  fs::perm_options::remove);
  // Writable again at the end, so that the folder can be removed (Windows refuses otherwise).
  struct Writable {
    fs::path path;
    ~Writable() {
      std::error_code ignored;
      fs::permissions(path, fs::perms::owner_write, fs::perm_options::add, ignored);
    }
  } writable{fs::path(settings)};
#ifdef _WIN32
  if (std::ofstream(settings, std::ios::binary | std::ios::app)) {
    GTEST_SKIP() << "this platform writes read-only files (root under Wine)";
  }
#endif
  EXPECT_EQ(Run(setup), kExitFailed);
  EXPECT_NE(err_.str().find("could not merge into the settings file " + settings),
            std::string::npos)
      << err_.str();
  EXPECT_EQ(out_.str().find("no new patterns"), std::string::npos) << out_.str();
  EXPECT_EQ(err_.str().find("sample.ini"), std::string::npos) << err_.str();
}

// A settings file that is there but cannot be read is a failure naming the cause, for every
// command that reads it; a missing one stays the quiet "no named patterns".
TEST_F(ListcraftCommandTest, AnUnreadableSettingsFileIsAFailureThatSaysWhy) {
  fs::create_directories(fs::path(Path("folder.ini")));
  const std::vector<std::vector<std::string>> commands = {
      {"--settings", "{root}{sep}folder.ini", "-l"},
      {"--settings", "{root}{sep}folder.ini", "-o", "-n", "Full paths", "{root}{sep}a.txt"},
      {"--settings", "{root}{sep}folder.ini", "-o", "{root}{sep}a.txt"},
  };
  for (const auto& command : commands) {
    SCOPED_TRACE(command.back());
    EXPECT_EQ(Run(command), kExitFailed);
    EXPECT_EQ(out_.str(), "");
    EXPECT_NE(err_.str().find("cannot read the settings file " + Path("folder.ini") + ": "),
              std::string::npos)
        << err_.str();
    EXPECT_NE(err_.str().find("folder"), std::string::npos) << err_.str();
  }
  EXPECT_EQ(Run({"--settings", "{root}{sep}missing.ini", "-o", "{root}{sep}a.txt"}), kExitOk);
  EXPECT_EQ(err_.str(), "");
  EXPECT_EQ(Run({"-p", "%n", "--settings", "{root}{sep}folder.ini", "-o", "{root}{sep}a.txt"}),
            kExitOk);  // a pattern of its own reads no settings
}

// The load reads the first 32000 bytes of the section; -l and -n say so when it holds more,
// and when one line alone is longer than that.
TEST_F(ListcraftCommandTest, ASectionLargerThanTheLoadIsWarnedOf) {
  std::string text = "[Patterns]\r\n";
  for (int i = 0; i < 3000; ++i) text += "Pattern " + std::to_string(i) + "=%f\\r\\n\r\n";
  Write("large.ini", text);
  EXPECT_EQ(Run({"--settings", "{root}{sep}large.ini", "-l"}), kExitOk);
  const std::string list = out_.str();
  size_t listed = static_cast<size_t>(std::count(list.begin(), list.end(), '\n'));
  ASSERT_GT(listed, 100u);
  ASSERT_LT(listed, 3000u);
  EXPECT_NE(
      err_.str().find("holds 3000 lines; only the first " + std::to_string(listed) + " are read"),
      std::string::npos)
      << err_.str();
  EXPECT_EQ(
      Run({"--settings", "{root}{sep}large.ini", "-o", "-n", "Pattern 0", "{root}{sep}a.txt"}),
      kExitOk);
  EXPECT_NE(err_.str().find("warning"), std::string::npos) << err_.str();

  Write("long.ini",
        "[Patterns]\r\nFirst=%n\r\nHuge=" + std::string(40000, 'x') + "\r\nLast=%e\r\n");
  EXPECT_EQ(Run({"--settings", "{root}{sep}long.ini", "-l"}), kExitOk);
  EXPECT_EQ(out_.str(), "First\t%n\n");
  EXPECT_NE(err_.str().find("a line of 40005 bytes"), std::string::npos) << err_.str();

  EXPECT_EQ(Run({"--settings", "{root}{sep}settings.ini", "-l"}), kExitOk);
  EXPECT_EQ(err_.str(), "");
}

// Names on standard input that hold a NUL are not cut at it (the cut name is another file):
// without -0 that is a usage error that suggests -0; with it, the NUL separates.
TEST_F(ListcraftCommandTest, ANulOnStandardInputWithoutNulSeparationIsAUsageError) {
  const std::string input = std::string("{root}{sep}a.txt\0junk\n", 22);
  EXPECT_EQ(Run({"-o", "-"}, input), kExitUsage);
  EXPECT_EQ(out_.str(), "");
  EXPECT_NE(err_.str().find("add -0"), std::string::npos) << err_.str();
  EXPECT_EQ(Run({"-o", "-0", "-p", "%n%e|", "-"}, std::string("{root}{sep}a.txt\0", 17)), kExitOk)
      << err_.str();
  EXPECT_EQ(out_.str(), "a.txt|");
}

TEST_F(ListcraftCommandTest, StandardInputThatCannotBeReadIsAFailure) {
  context_.inputProblem = [] { return std::string("it is a folder"); };
  EXPECT_EQ(Run({"-o", "-"}, "{root}{sep}a.txt\n"), kExitFailed);
  EXPECT_EQ(out_.str(), "");
  EXPECT_NE(err_.str().find("cannot read the names from standard input: it is a folder"),
            std::string::npos)
      << err_.str();
}

}  // namespace
}  // namespace listcraft
