// The dialog's preview line over real files: the selected row's pattern for the first names,
// the row selection and the text of an open cell editor followed.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dialog_thread_win32.h"
#include "support/temp_folder.h"
#include "resources/resource.h"

namespace listcraft {
namespace {

using testing_support::DialogThread;
using testing_support::TempSettings;
using testing_support::WaitUntil;

constexpr int kPreview = IDC_PREVIEW;

// Rows: Full (0), Names (1, last used: selected at the start), Numbered (2).
const char kSettings[] =
    "[General]\r\n"
    "LastUsed=Names\r\n"
    "[Patterns]\r\n"
    "Names=%n%e%|;\r\n"
    "Full=%f\\r\\n\r\n"
    "Numbered=%i/%N %r\\n\r\n";

// Four empty files in a folder of their own; only the name "b b.txt" holds a character that a
// command line must quote.
struct TempFiles {
  TempFiles() {
    for (const char* name : {"a.txt", "b b.txt", "c.txt", "d.txt"}) {
      paths.push_back(folder.Path(name));
      HANDLE file = CreateFileA(paths.back().c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                FILE_ATTRIBUTE_NORMAL, nullptr);
      if (file != INVALID_HANDLE_VALUE) CloseHandle(file);
    }
  }
  testing_support::TempFolder folder{"preview"};
  std::vector<std::string> paths;
};

TEST(DialogPreview, ShowsTheSelectedPatternAndFollowsTheRowAndTheEditedText) {
  TempFiles files;
  ASSERT_EQ(files.paths[0].find_first_of(" &()[]{}^=;!'+,~`"), std::string::npos)
      << "the temporary folder's own name would be quoted";
  TempSettings settings(kSettings);
  DialogThread dialog(settings.path(), nullptr, files.paths);
  ASSERT_TRUE(dialog.opened());
  ASSERT_EQ(dialog.Cell(1, 0), "Names");
  ASSERT_TRUE(dialog.Selected(1));
  std::string text;
  auto shows = [&](const std::string& wanted) {
    return WaitUntil([&]() { return (text = dialog.ControlText(kPreview)) == wanted; });
  };
  EXPECT_TRUE(shows("a.txt;b b.txt;c.txt;\r\n... (4 names)")) << text;

  // Another row: its pattern, with the list codes over the whole selection.
  dialog.Click(dialog.CellPoint(2, 0));
  EXPECT_TRUE(shows("1/4 a.txt\r\n2/4 b b.txt\r\n3/4 c.txt\r\n... (4 names)")) << text;
  dialog.Click(dialog.CellPoint(0, 0));
  EXPECT_TRUE(shows(files.paths[0] + "\r\n" + files.paths[1] + "\r\n" + files.paths[2] +
                    "\r\n... (4 names)"))
      << text;

  // While the format is edited, every change of the text shows at once.
  dialog.PressKey(dialog.list(), VK_F3);
  HWND editor = nullptr;
  ASSERT_TRUE(WaitUntil([&]() { return (editor = dialog.CellEditor()) != nullptr; }));
  dialog.TypeText(editor, "%q");
  EXPECT_TRUE(
      shows(files.paths[0] + "\"" + files.paths[1] + "\"" + files.paths[2] + "\r\n... (4 names)"))
      << text;
  dialog.TypeText(editor, "%|;");
  EXPECT_TRUE(shows(files.paths[0] + ";\"" + files.paths[1] + "\";" + files.paths[2] +
                    ";\r\n... (4 names)"))
      << text;
  // Esc drops the edit: the row's own pattern again.
  dialog.PressKey(editor, VK_ESCAPE);
  ASSERT_TRUE(WaitUntil([&]() { return dialog.CellEditor() == nullptr; }));
  EXPECT_TRUE(shows(files.paths[0] + "\r\n" + files.paths[1] + "\r\n" + files.paths[2] +
                    "\r\n... (4 names)"))
      << text;
}

TEST(DialogPreview, WithoutASelectionTheLineStaysEmpty) {
  TempSettings settings(kSettings);
  DialogThread dialog(settings.path());
  ASSERT_TRUE(dialog.opened());
  dialog.Click(dialog.CellPoint(2, 0));
  dialog.Flush();
  EXPECT_EQ(dialog.ControlText(kPreview), "");
}

}  // namespace
}  // namespace listcraft
