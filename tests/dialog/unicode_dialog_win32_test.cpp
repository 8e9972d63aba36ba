// The pattern dialog with text in any language: what its list, cell editor, name editor and
// preview show and take, and what reaches the settings file, which takes any character.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "dialog_thread_win32.h"
#include "platform/fake/fake_file_system.h"
#include "platform/fake/fake_profile.h"
#include "platform/unicode.h"
#include "support/temp_folder.h"
#include "resources/resource.h"

namespace listcraft {
namespace {

using testing_support::DialogThread;
using testing_support::MessageBoxText;
using testing_support::TempSettings;
using testing_support::WaitUntil;
using testing_support::WindowText;

constexpr int kPreview = IDC_PREVIEW;
constexpr int kCopy = ID_CMD_COPY;

// One empty file to preview, "report.txt" in a folder of its own.
struct PreviewFile {
  PreviewFile() {
    HANDLE file = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file != INVALID_HANDLE_VALUE) CloseHandle(file);
  }
  testing_support::TempFolder folder{"unicode"};
  std::string path = folder.Path("report.txt");
};

// Waits until the dialog's preview line shows `wanted`; `seen` keeps what it showed last.
bool PreviewShows(const DialogThread& dialog, const std::string& wanted, std::string* seen) {
  return WaitUntil([&]() { return (*seen = dialog.ControlText(kPreview)) == wanted; });
}

TEST(UnicodeDialog, APatternInAnyLanguageShowsAndEditsWholeInTheListAndThePreview) {
  // A settings file in UTF-8, as the POSIX INI layer keeps it.
  FakeFileSystem store;
  store.AddDirectory("C:\\u");
  const char* path = "C:\\u\\Lstcraft.ini";
  store.AddFile(path).content =
      "[General]\r\nLastUsed=Flèche\r\n[Patterns]\r\nFlèche=→ %n « »\r\nPlain=%f\r\n";
  FakeProfile profile(store);
  PreviewFile file;
  DialogThread dialog(path, nullptr, {file.path}, &profile);
  ASSERT_TRUE(dialog.opened());
  EXPECT_TRUE(IsWindowUnicode(dialog.window()));
  EXPECT_EQ(dialog.Names(), (std::vector<std::string>{"Flèche", "Plain"}));
  EXPECT_EQ(dialog.Cell(0, 1), "→ %n « »");
  ASSERT_TRUE(dialog.Selected(0));
  std::string seen;
  EXPECT_TRUE(PreviewShows(dialog, "→ report « »", &seen)) << seen;

  // The cell editor opens with the text whole and takes characters of any plane as typed;
  // the preview follows every change.
  dialog.PressKey(dialog.list(), VK_F3);
  HWND editor = nullptr;
  ASSERT_TRUE(WaitUntil([&]() { return (editor = dialog.CellEditor()) != nullptr; }));
  EXPECT_EQ(WindowText(editor), "→ %n « »");
  dialog.TypeText(editor, "« %n » ← 📄");
  EXPECT_TRUE(PreviewShows(dialog, "« report » ← 📄", &seen)) << seen;
  dialog.PressKey(editor, VK_RETURN);
  ASSERT_TRUE(WaitUntil([&]() { return dialog.CellEditor() == nullptr; }));
  EXPECT_EQ(dialog.Cell(0, 1), "« %n » ← 📄");

  // The list's own name editor: a new name typed in Greek and with an arrow.
  dialog.PressKey(dialog.list(), VK_F2);
  ASSERT_TRUE(WaitUntil([&]() { return dialog.NameEditor() != nullptr; }));
  EXPECT_EQ(WindowText(dialog.NameEditor()), "Flèche");
  dialog.TypeText(dialog.NameEditor(), "Βέλος ⇒");
  dialog.PressKey(dialog.NameEditor(), VK_RETURN);
  ASSERT_TRUE(WaitUntil([&]() { return dialog.NameEditor() == nullptr; }));
  const std::vector<std::string> names = dialog.Names();
  EXPECT_NE(std::find(names.begin(), names.end(), "Βέλος ⇒"), names.end());
  EXPECT_EQ(std::find(names.begin(), names.end(), "Flèche"), names.end());
  ASSERT_TRUE(dialog.SelectRowNamed("Βέλος ⇒"));

  dialog.Command(kCopy);
  ASSERT_TRUE(dialog.WaitForEnd());
  EXPECT_EQ(dialog.result(), 1);
  EXPECT_EQ(dialog.chosenPattern(), "« %n » ← 📄");
  const std::string text = store.Find(path)->content;
  EXPECT_NE(text.find("\r\nLastUsed=Βέλος ⇒\r\n"), std::string::npos) << text;
  EXPECT_NE(text.find("\nΒέλος ⇒=« %n » ← 📄\r\n"), std::string::npos) << text;
  EXPECT_NE(text.find("\nPlain=%f\r\n"), std::string::npos) << text;
  EXPECT_EQ(text.find("Flèche"), std::string::npos) << text;
}

// The bytes of a UTF-16 LE file (its byte-order mark first) holding the UTF-8 `text`.
std::string Utf16File(const std::string& text) {
  return Utf16LeFileFromUtf8(text.data(), text.size());
}

TEST(UnicodeDialog, APatternWithAnArrowAndAnEmojiIsSavedInUtf16AndReadBackWhole) {
  if (GetACP() != 1252) GTEST_SKIP() << "the ANSI code page is " << GetACP();
  // A settings file in Windows-1252, through the platform's own profile calls.
  TempSettings settings("[General]\r\nLastUsed=Caf\xE9\r\n[Patterns]\r\nCaf\xE9=\xAB %n \xBB\r\n");
  PreviewFile file;
  {
    DialogThread dialog(settings.path(), nullptr, {file.path});
    ASSERT_TRUE(dialog.opened());
    EXPECT_EQ(dialog.Cell(0, 0), "Café");
    EXPECT_EQ(dialog.Cell(0, 1), "« %n »");

    // The format and then the name, typed with characters the code page lacks: nothing is
    // refused, no message box opens.
    dialog.PressKey(dialog.list(), VK_F3);
    HWND editor = nullptr;
    ASSERT_TRUE(WaitUntil([&]() { return (editor = dialog.CellEditor()) != nullptr; }));
    dialog.TypeText(editor, "→ %n 📄");
    std::string seen;
    EXPECT_TRUE(PreviewShows(dialog, "→ report 📄", &seen)) << seen;
    dialog.PressKey(editor, VK_RETURN);
    ASSERT_TRUE(WaitUntil([&]() { return dialog.CellEditor() == nullptr; }));
    EXPECT_EQ(dialog.Cell(0, 1), "→ %n 📄");
    dialog.PressKey(dialog.list(), VK_F2);
    ASSERT_TRUE(WaitUntil([&]() { return dialog.NameEditor() != nullptr; }));
    dialog.TypeText(dialog.NameEditor(), "Pfeil → 📄");
    dialog.PressKey(dialog.NameEditor(), VK_RETURN);
    ASSERT_TRUE(WaitUntil([&]() { return dialog.NameEditor() == nullptr; }));
    EXPECT_EQ(dialog.MessageBoxWindow(), nullptr);
    EXPECT_EQ(dialog.Names(), (std::vector<std::string>{"Pfeil → 📄"}));
    ASSERT_TRUE(dialog.SelectRowNamed("Pfeil → 📄"));

    dialog.Command(kCopy);
    ASSERT_TRUE(dialog.WaitForEnd());
    EXPECT_EQ(dialog.result(), 1);
    EXPECT_EQ(dialog.chosenPattern(), "→ %n 📄");
  }
  // The whole file is now UTF-16 LE with its mark, every line in its characters (and the
  // window's place, which the dialog keeps too).
  std::string saved = settings.Text();
  const std::string place = Utf16File("\r\nWindowPos=").substr(2);
  const size_t at = saved.find(place);
  ASSERT_NE(at, std::string::npos);
  saved.erase(at + 4, saved.find(std::string("\r\0\n\0", 4), at + 4) + 4 - (at + 4));
  EXPECT_EQ(saved, Utf16File("[General]\r\nLastUsed=Pfeil → 📄\r\n"
                             "DefaultPattern=%f\\r\\n\r\n"
                             "[Patterns]\r\nPfeil → 📄=→ %n 📄\r\n"));

  // A second dialog reads it back whole.
  DialogThread again(settings.path(), nullptr, {file.path});
  ASSERT_TRUE(again.opened());
  EXPECT_EQ(again.Names(), (std::vector<std::string>{"Pfeil → 📄"}));
  EXPECT_EQ(again.Cell(0, 1), "→ %n 📄");
  EXPECT_TRUE(again.Selected(0));
  std::string seen;
  EXPECT_TRUE(PreviewShows(again, "→ report 📄", &seen)) << seen;

  // The end-to-end test of the settings file (tests/wine/settings_unicode.sh) reads the saved
  // file with listcraft.exe and the Linux listcraft too: it names where to leave a copy.
  if (const char* keep = std::getenv("LISTCRAFT_KEEP_SAVED_SETTINGS")) {
    EXPECT_TRUE(CopyFileA(settings.path(), keep, FALSE)) << keep;
  }
}

}  // namespace
}  // namespace listcraft
