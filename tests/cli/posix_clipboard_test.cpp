// The POSIX clipboard chain against fake wl-copy, xclip and xsel scripts on a private PATH. The
// scripts record their arguments and their standard input, so the test sees exactly what a real
// tool would have been handed. (Windows has its own clipboard; nothing here applies there.)
#ifndef _WIN32

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <iterator>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/posix/clipboard_posix.h"
#include "support/temp_folder.h"

namespace listcraft {
namespace {

namespace fs = std::filesystem;

class PosixClipboardTest : public ::testing::Test {
 protected:
  void SetUp() override { fs::create_directories(root_ / "bin"); }

  // A fake tool that records "name args" and its input, writes `complaint` to its standard
  // error and ends with `status`. With `reads` false it ends without reading its input.
  void AddTool(const std::string& name, int status = 0, const std::string& complaint = "",
               bool reads = true) {
    fs::path script = root_ / "bin" / name;
    std::ofstream out(script);
    out << "#!/bin/sh\n"
        << "printf '%s' \"" << name << "\" > '" << (root_ / "args").string() << "'\n"
        << "for a in \"$@\"; do printf ' %s' \"$a\" >> '" << (root_ / "args").string()
        << "'; done\n";
    if (reads) out << "cat > '" << (root_ / "input").string() << "'\n";
    if (!complaint.empty()) out << "echo '" << complaint << "' >&2\n";
    out << "exit " << status << "\n";
    out.close();
    fs::permissions(script, fs::perms::owner_all);
  }
  std::string Read(const char* name) const {
    std::ifstream in(root_ / name, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }
  ClipboardEnvironment Env(const char* wayland, const char* display) const {
    return ClipboardEnvironment{wayland, display, (root_ / "bin").string(), ""};
  }
  bool Copy(const ClipboardEnvironment& env, const char* text) {
    clipboard_ = std::make_unique<PosixClipboard>([env] { return env; });
    return clipboard_->SetText(text);
  }

  testing_support::TempFolder folder_{"clip"};
  const fs::path& root_ = folder_.root();
  std::unique_ptr<PosixClipboard> clipboard_;
};

struct ChainCase {
  const char* wayland;
  const char* display;
  std::vector<std::string> tools;  // present on PATH
  const char* expectedCall;        // the recorded "name args", or "" when none may run
};

TEST_F(PosixClipboardTest, ChoosesToolByDisplayAndPath) {
  const ChainCase cases[] = {
      {"wayland-0", ":0", {"wl-copy", "xclip", "xsel"}, "wl-copy"},
      {"wayland-0", ":0", {"xclip", "xsel"}, "xclip -selection clipboard"},
      {"wayland-0", "", {"xclip", "xsel"}, ""},
      {"", ":0", {"wl-copy", "xclip", "xsel"}, "xclip -selection clipboard"},
      {"", ":0", {"wl-copy", "xsel"}, "xsel --clipboard --input"},
      {"", "", {"wl-copy", "xclip", "xsel"}, ""},
  };
  for (const ChainCase& c : cases) {
    std::string trace = std::string("WAYLAND_DISPLAY=") + c.wayland + " DISPLAY=" + c.display;
    for (const std::string& tool : c.tools) trace += " " + tool;
    SCOPED_TRACE(trace);
    fs::remove_all(root_ / "bin");
    fs::create_directories(root_ / "bin");
    fs::remove(root_ / "args");
    for (const std::string& tool : c.tools) AddTool(tool);

    bool copied = Copy(Env(c.wayland, c.display), "x");
    EXPECT_EQ(copied, *c.expectedCall != '\0');
    EXPECT_EQ(Read("args"), c.expectedCall);
    EXPECT_EQ(clipboard_->LastError().empty(), copied);
  }
}

// The X road: a fake of the listcraft program beside us, which records its arguments and input
// and ends with `status`, saying `says`. The texts are larger than a forked child takes, so the
// program itself is started, as it is for a long list.
struct OwnerCase {
  const char* wayland;
  const char* display;
  std::vector<std::string> tools;  // present on PATH
  int ownerStatus;
  const char* ownerSays;
  bool ownerRuns;
  const char* expectedCall;  // the tool's recorded "name args", or "" when none may run
  const char* error;         // LastError, "" when the copy succeeds
};

TEST_F(PosixClipboardTest, UnderXTheClipboardIsOursFirstThenATools) {
  const char unreachable[] = "cannot open the X display :0";
  const char refused[] = "the X server did not give us the clipboard";
  const OwnerCase cases[] = {
      {"", ":0", {"xclip"}, 0, "", true, "", ""},
      {"", ":0", {"xclip"}, 69, unreachable, true, "xclip -selection clipboard", ""},
      {"", ":0", {"xsel"}, 69, unreachable, true, "xsel --clipboard --input", ""},
      {"",
       ":0",
       {},
       69,
       unreachable,
       true,
       "",
       "cannot open the X display :0 (and neither xclip nor xsel is on PATH)"},
      {"",
       ":0",
       {"xclip"},
       1,
       refused,
       true,
       "",
       "the X clipboard owner failed with status 1: the X server did not give us the clipboard"},
      {"wayland-0", ":0", {"wl-copy", "xclip"}, 0, "", false, "wl-copy", ""},
      {"wayland-0", ":0", {"xclip"}, 0, "", true, "", ""},
      {"wayland-0", "", {"wl-copy"}, 0, "", false, "wl-copy", ""},
  };
  std::string text;
  for (int i = 0; i < 4000; ++i)
    text += "/home/a b/r\xc3\xa9sum\xc3\xa9-" + std::to_string(i) + "\r\n";
  const fs::path owner = root_ / "beside" / "listcraft";
  for (const OwnerCase& c : cases) {
    std::string trace = std::string("WAYLAND_DISPLAY=") + c.wayland + " DISPLAY=" + c.display +
                        " owner status " + std::to_string(c.ownerStatus);
    for (const std::string& tool : c.tools) trace += " " + tool;
    SCOPED_TRACE(trace);
    fs::remove_all(root_ / "bin");
    fs::create_directories(root_ / "bin");
    fs::create_directories(owner.parent_path());
    for (const char* file : {"args", "input", "owner-args", "owner-input"})
      fs::remove(root_ / file);
    for (const std::string& tool : c.tools) AddTool(tool);
    {
      std::ofstream script(owner);
      script << "#!/bin/sh\n"
             << "echo \"$*\" > '" << (root_ / "owner-args").string() << "'\n"
             << "cat > '" << (root_ / "owner-input").string() << "'\n"
             << "echo '" << c.ownerSays << "' >&2\n"
             << "exit " << c.ownerStatus << "\n";
    }
    fs::permissions(owner, fs::perms::owner_all);
    ClipboardEnvironment env = Env(c.wayland, c.display);
    env.xOwner = owner.string();

    const bool copied = Copy(env, text.c_str());
    EXPECT_EQ(copied, *c.error == '\0');
    EXPECT_EQ(clipboard_->LastError(), c.error);
    EXPECT_EQ(Read("args"), c.expectedCall);
    if (c.ownerRuns) {
      EXPECT_EQ(Read("owner-args"), "--serve-x-clipboard\n");
      EXPECT_EQ(Read("owner-input"), text);
    } else {
      EXPECT_FALSE(fs::exists(root_ / "owner-args"));
    }
    if (*c.expectedCall) {
      EXPECT_EQ(Read("input"), text);
    }
  }
}

TEST_F(PosixClipboardTest, ASmallTextGoesToAChildOfOursWhichFallsBackWithoutTheDisplay) {
  // No program is started for a small text: the child of this process finds no X server on
  // the display (nobody runs one as :9999) and xclip gets the text, exactly as it would have.
  AddTool("xclip");
  ClipboardEnvironment env = Env("", ":9999");
  env.xOwner = (root_ / "no such program").string();
  const char text[] = "/home/a b/na\xc3\xafve.txt\r\n";
  ASSERT_TRUE(Copy(env, text)) << clipboard_->LastError();
  EXPECT_EQ(Read("args"), "xclip -selection clipboard");
  EXPECT_EQ(Read("input"), text);
}

TEST_F(PosixClipboardTest, HandsTheTextOverByteForByte) {
  AddTool("xclip");
  const char text[] = "/home/a b/r\xe9sum\xe9.txt\r\n/tmp/x\r\n\t\\\\";
  ASSERT_TRUE(Copy(Env("", ":0"), text)) << clipboard_->LastError();
  EXPECT_EQ(Read("input"), text);
}

TEST_F(PosixClipboardTest, LargeTextIsWrittenWhole) {
  AddTool("wl-copy");
  std::string text;
  for (int i = 0; i < 20000; ++i) text += "/some/folder/file-" + std::to_string(i) + "\r\n";
  ASSERT_TRUE(Copy(Env("wayland-0", ""), text.c_str())) << clipboard_->LastError();
  EXPECT_EQ(Read("input"), text);
}

TEST_F(PosixClipboardTest, NoToolSaysWhatIsMissing) {
  struct Case {
    const char* wayland;
    const char* display;
    const char* reason;
  } cases[] = {
      {"", "", "neither WAYLAND_DISPLAY nor DISPLAY is set"},
      {"wayland-0", "", "wl-copy is not on PATH"},
      {"", ":0", "neither xclip nor xsel is on PATH"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reason);
    EXPECT_FALSE(Copy(Env(c.wayland, c.display), "x"));
    EXPECT_NE(clipboard_->LastError().find(c.reason), std::string::npos) << clipboard_->LastError();
  }
}

TEST_F(PosixClipboardTest, FailingToolIsAFailureWithItsMessage) {
  AddTool("xclip", 1, "Error: cannot open display :0");
  EXPECT_FALSE(Copy(Env("", ":0"), "x"));
  EXPECT_EQ(clipboard_->LastError(), "xclip failed with status 1: Error: cannot open display :0");
}

TEST_F(PosixClipboardTest, ToolThatIgnoresItsInputIsAFailureNotACrash) {
  // The text is larger than a pipe holds, so the write meets a closed pipe (SIGPIPE, EPIPE).
  AddTool("xsel", 0, "", /*reads=*/false);
  std::string text(1 << 20, 'a');
  EXPECT_FALSE(Copy(Env("", ":0"), text.c_str()));
  EXPECT_EQ(clipboard_->LastError(), "xsel ended without reading the text");
}

// Whether process `pid` still runs (a zombie waiting for its parent does not).
bool Running(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
  size_t close = text.rfind(')');
  return close != std::string::npos && close + 2 < text.size() && text[close + 2] != 'Z';
}

std::vector<pid_t> PidsIn(const std::string& text) {
  std::vector<pid_t> pids;
  std::istringstream in(text);
  for (pid_t pid; in >> pid;) pids.push_back(pid);
  return pids;
}

// A tool that takes the text and then never ends (nor does the process it started): the copy
// fails once the bound has passed, says why, and leaves neither process running.
TEST_F(PosixClipboardTest, AToolThatNeverEndsIsStoppedAfterTheBound) {
  for (bool reads : {true, false}) {
    SCOPED_TRACE(reads ? "after taking the text" : "without taking the text");
    fs::path script = root_ / "bin" / "xclip";
    std::ofstream out(script);
    out << "#!/bin/sh\n";
    if (reads) out << "cat > '" << (root_ / "input").string() << "'\n";
    out << "sleep 300 &\n"
        << "echo $$ $! > '" << (root_ / "pids").string() << "'\n"
        << "wait\n";
    out.close();
    fs::permissions(script, fs::perms::owner_all);
    fs::remove(root_ / "pids");
    clipboard_ = std::make_unique<PosixClipboard>([this] { return Env("", ":0"); },
                                                  std::chrono::milliseconds(500));
    std::string text = reads ? "x" : std::string(1 << 20, 'y');  // more than a pipe holds
    auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(clipboard_->SetText(text.c_str()));
    auto took = std::chrono::steady_clock::now() - start;
    EXPECT_LT(took, std::chrono::seconds(30));  // bounded, not the tool's 300 s
    EXPECT_NE(clipboard_->LastError().find(reads ? "xclip did not end within 0.5 seconds"
                                                 : "xclip stopped taking the text"),
              std::string::npos)
        << clipboard_->LastError();
    std::vector<pid_t> pids = PidsIn(Read("pids"));
    ASSERT_EQ(pids.size(), 2u);
    for (int i = 0; i < 200 && (Running(pids[0]) || Running(pids[1])); ++i) usleep(10000);
    EXPECT_FALSE(Running(pids[0])) << "the tool " << pids[0];
    EXPECT_FALSE(Running(pids[1])) << "the tool's child " << pids[1];
  }
}

// Empty and relative entries of the search path are never searched: a tool of that name in
// the current folder must not run.
TEST_F(PosixClipboardTest, OnlyAbsoluteFoldersOfThePathAreSearched) {
  AddTool("xclip");
  const std::string here = fs::current_path().string();
  fs::current_path(root_);
  std::vector<std::string> argv;
  std::string why;
  for (const char* path : {"", ":", "bin", "./bin", ".", "bin:", ":bin"}) {
    SCOPED_TRACE(path);
    argv.clear();
    EXPECT_FALSE(FindClipboardTool(ClipboardEnvironment{"", ":0", path, ""}, &argv, &why));
  }
  fs::current_path(here);
  ASSERT_TRUE(FindClipboardTool(
      ClipboardEnvironment{"", ":0", "relative:" + (root_ / "bin").string(), ""}, &argv, &why));
  EXPECT_EQ(argv[0], (root_ / "bin" / "xclip").string());
}

// Without PATH the system's default search path is used, not the current folder.
TEST_F(PosixClipboardTest, WithoutPathTheSystemsDefaultPathIsSearched) {
  const char* saved = std::getenv("PATH");
  std::string kept = saved ? saved : "";
  unsetenv("PATH");
  ClipboardEnvironment env = ClipboardEnvironment::FromProcess();
  if (saved) setenv("PATH", kept.c_str(), 1);
  size_t n = confstr(_CS_PATH, nullptr, 0);
  ASSERT_GT(n, 1u);
  std::string expected(n, '\0');
  confstr(_CS_PATH, &expected[0], n);
  expected.resize(n - 1);
  EXPECT_EQ(env.path, expected);
  EXPECT_EQ(env.path.find("::"), std::string::npos);
  EXPECT_NE(env.path.front(), ':');
}

}  // namespace
}  // namespace listcraft

#endif  // _WIN32
