// The POSIX clipboard chain against fake wl-copy, xclip and xsel scripts on a private PATH. The
// scripts record their arguments and their standard input, so the test sees exactly what a real
// tool would have been handed. (Windows has its own clipboard; nothing here applies there.)
#ifndef _WIN32

#include <gtest/gtest.h>
#include <sys/stat.h>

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
    return ClipboardEnvironment{wayland, display, (root_ / "bin").string()};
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

}  // namespace
}  // namespace listcraft

#endif  // _WIN32
