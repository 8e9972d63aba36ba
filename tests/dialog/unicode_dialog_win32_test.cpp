// The pattern dialog with text in any language: what its list, cell editor, name editor and
// preview show and take, what reaches the settings file, and what an ANSI settings file refuses.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "dialog_thread_win32.h"
#include "platform/fake/fake_file_system.h"
#include "platform/fake/fake_profile.h"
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
  // A settings file in UTF-8, as the POSIX INI layer keeps it: it holds every character, so
  // nothing here is refused.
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

TEST(UnicodeDialog, ACharacterTheAnsiFileLacksEndsTheEditWithAMessageAndNothingSaved) {
  if (GetACP() != 1252) GTEST_SKIP() << "the ANSI code page is " << GetACP();
  // A settings file in Windows-1252, through the platform's own profile calls.
  const std::string patterns = "[Patterns]\r\nCaf\xE9=\xAB %n \xBB\r\n";
  TempSettings settings(("[General]\r\nLastUsed=Caf\xE9\r\n" + patterns).c_str());
  PreviewFile file;
  DialogThread dialog(settings.path(), nullptr, {file.path});
  ASSERT_TRUE(dialog.opened());
  EXPECT_EQ(dialog.Cell(0, 0), "Café");
  EXPECT_EQ(dialog.Cell(0, 1), "« %n »");
  std::string seen;
  EXPECT_TRUE(PreviewShows(dialog, "« report »", &seen)) << seen;
  const std::string before = settings.Text();

  dialog.PressKey(dialog.list(), VK_F3);
  HWND editor = nullptr;
  ASSERT_TRUE(WaitUntil([&]() { return (editor = dialog.CellEditor()) != nullptr; }));
  dialog.TypeText(editor, "→ %n");
  EXPECT_TRUE(PreviewShows(dialog, "→ report", &seen)) << seen;
  dialog.PressKey(editor, VK_RETURN);
  HWND box = nullptr;
  ASSERT_TRUE(WaitUntil([&]() { return (box = dialog.MessageBoxWindow()) != nullptr; }));
  EXPECT_NE(MessageBoxText(box).find("cannot hold the character '→' (U+2192)"), std::string::npos)
      << MessageBoxText(box);
  EXPECT_EQ(WindowText(box), "Listcraft");
  EXPECT_EQ(settings.Text(), before);
  PostMessageW(box, WM_COMMAND, IDOK, 0);
  ASSERT_TRUE(WaitUntil([&]() { return dialog.MessageBoxWindow() == nullptr; }));
  ASSERT_TRUE(WaitUntil([&]() { return dialog.CellEditor() == nullptr; }));
  EXPECT_EQ(dialog.Cell(0, 1), "« %n »");
  EXPECT_TRUE(PreviewShows(dialog, "« report »", &seen)) << seen;

  // A name the file cannot hold: the same message, and the rename starts again.
  dialog.PressKey(dialog.list(), VK_F2);
  ASSERT_TRUE(WaitUntil([&]() { return dialog.NameEditor() != nullptr; }));
  dialog.TypeText(dialog.NameEditor(), "日本");
  dialog.PressKey(dialog.NameEditor(), VK_RETURN);
  ASSERT_TRUE(WaitUntil([&]() { return (box = dialog.MessageBoxWindow()) != nullptr; }));
  EXPECT_NE(MessageBoxText(box).find("'日' (U+65E5)"), std::string::npos) << MessageBoxText(box);
  PostMessageW(box, WM_COMMAND, IDOK, 0);
  ASSERT_TRUE(WaitUntil([&]() { return dialog.MessageBoxWindow() == nullptr; }));
  // The new rename starts from the name as it was (the ended one held the typed text).
  ASSERT_TRUE(WaitUntil([&]() {
    return dialog.NameEditor() != nullptr && WindowText(dialog.NameEditor()) == "Café";
  }));
  dialog.PressKey(dialog.NameEditor(), VK_ESCAPE);
  ASSERT_TRUE(WaitUntil([&]() { return dialog.NameEditor() == nullptr; }));
  EXPECT_EQ(dialog.Names(), (std::vector<std::string>{"Café"}));
  EXPECT_EQ(settings.Text(), before);

  // Copy saves the list in the file's own bytes.
  dialog.Command(kCopy);
  ASSERT_TRUE(dialog.WaitForEnd());
  EXPECT_EQ(dialog.chosenPattern(), "« %n »");
  EXPECT_EQ(settings.Section("Patterns"), (std::vector<std::string>{"Caf\xE9=\xAB %n \xBB"}));
  EXPECT_EQ(settings.Read("General", "LastUsed"), "Caf\xE9");
  EXPECT_EQ(settings.Read("General", "DefaultPattern"), "%f\\r\\n");
}

}  // namespace
}  // namespace listcraft
