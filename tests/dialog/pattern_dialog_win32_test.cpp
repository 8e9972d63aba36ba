// The pattern dialog driven for real: filling, Copy and Close with their keys, Insert, Delete,
// select-all, and the check of renamed patterns with its message boxes.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "dialog_thread_win32.h"
#include "resources/resource.h"
#include "support/held_file_win32.h"

namespace listcraft {
namespace {

using testing_support::DialogThread;
using testing_support::HeldByAnotherProgram;
using testing_support::MessageBoxText;
using testing_support::TempSettings;
using testing_support::WaitUntil;
using testing_support::WindowText;

// Stored out of order; "Names" and "Alpha" share the default format, and Names comes first in
// the file, so it carries the marker although Alpha sorts first.
const char kSettings[] =
    "[General]\r\n"
    "DefaultPattern=%n%e\\r\\n\r\n"
    "LastUsed=BETA\r\n"
    "[Patterns]\r\n"
    "zeta=%f\\r\\n\r\n"
    "Names=%n%e\\r\\n\r\n"
    "Alpha=%n%e\\r\\n\r\n"
    "beta=%P%n%e\\r\\n\r\n";

const std::vector<std::string> kStoredLines = {"zeta=%f\\r\\n", "Names=%n%e\\r\\n",
                                               "Alpha=%n%e\\r\\n", "beta=%P%n%e\\r\\n"};

constexpr int kCopy = ID_CMD_COPY;
constexpr int kDelete = ID_CMD_DELETE;
constexpr int kHelp = ID_CMD_HELP;
constexpr int kDefault = ID_CMD_DEFAULT;

TEST(PatternDialog, OpensSortedWithTheDefaultMarkedAndLastUsedSelected) {
  TempSettings settings(kSettings);
  DialogThread dialog(settings.path());
  ASSERT_TRUE(dialog.opened());
  EXPECT_EQ(WindowText(dialog.window()), "Listcraft");
  EXPECT_EQ(dialog.Names(), (std::vector<std::string>{"Alpha", "beta", "Names", "zeta"}));
  EXPECT_EQ(dialog.Cell(1, 1), "%P%n%e\\r\\n");
  EXPECT_EQ(dialog.StateImage(0), 0);
  EXPECT_EQ(dialog.StateImage(2), 2);
  EXPECT_TRUE(dialog.Selected(1));
  EXPECT_EQ(dialog.FocusedRow(), 1);
  EXPECT_TRUE(dialog.ButtonEnabled(kCopy));
  EXPECT_TRUE(dialog.ButtonEnabled(kDelete));
  EXPECT_TRUE(dialog.ButtonEnabled(kHelp));
}

TEST(PatternDialog, EnterCopiesTheSelectedPatternAndSavesTheList) {
  TempSettings settings(kSettings);
  DialogThread dialog(settings.path());
  ASSERT_TRUE(dialog.opened());
  dialog.PressKey(dialog.list(), VK_RETURN);
  ASSERT_TRUE(dialog.WaitForEnd());
  EXPECT_EQ(dialog.result(), 1);
  EXPECT_EQ(dialog.chosenPattern(), "%P%n%e\\r\\n");
  EXPECT_EQ(settings.Section("Patterns"),
            (std::vector<std::string>{"Alpha=%n%e\\r\\n", "beta=%P%n%e\\r\\n", "Names=%n%e\\r\\n",
                                      "zeta=%f\\r\\n"}));
  EXPECT_EQ(settings.Read("General", "LastUsed"), "beta");
  EXPECT_EQ(settings.Read("General", "DefaultPattern"), "%n%e\\r\\n");
  EXPECT_NE(settings.Read("General", "WindowPos"), "<missing>");
}

TEST(PatternDialog, EscClosesWithoutSavingTheEditsButKeepsThePosition) {
  TempSettings settings(kSettings);
  DialogThread dialog(settings.path());
  ASSERT_TRUE(dialog.opened());
  ASSERT_TRUE(dialog.Chord(VK_MENU, 'D'));  // Alt+D deletes the selected row
  ASSERT_TRUE(WaitUntil([&]() { return dialog.RowCount() == 3; }));
  EXPECT_EQ(dialog.Names(), (std::vector<std::string>{"Alpha", "Names", "zeta"}));
  dialog.PressKey(dialog.list(), VK_ESCAPE);
  ASSERT_TRUE(dialog.WaitForEnd());
  EXPECT_EQ(dialog.result(), 2);
  EXPECT_EQ(dialog.chosenPattern(), "");
  EXPECT_EQ(settings.Section("Patterns"), kStoredLines);
  EXPECT_EQ(settings.Read("General", "LastUsed"), "BETA");
  EXPECT_NE(settings.Read("General", "WindowPos"), "<missing>");
}

TEST(PatternDialog, CloseButtonAndTitleBarCloseBoxEndWithClose) {
  for (int command : {ID_CMD_CLOSE, static_cast<int>(IDCANCEL)}) {
    TempSettings settings(kSettings);
    DialogThread dialog(settings.path());
    ASSERT_TRUE(dialog.opened());
    if (command == IDCANCEL) {
      PostMessageA(dialog.window(), WM_SYSCOMMAND, SC_CLOSE, 0);
    } else {
      dialog.Command(command);
    }
    ASSERT_TRUE(dialog.WaitForEnd());
    EXPECT_EQ(dialog.result(), 2);
    EXPECT_EQ(settings.Section("Patterns"), kStoredLines);
  }
}

TEST(PatternDialog, ControlKeypad5SelectsAllAndAltCCopiesTheFirstSelected) {
  TempSettings settings(kSettings);
  DialogThread dialog(settings.path());
  ASSERT_TRUE(dialog.opened());
  ASSERT_TRUE(dialog.Chord(VK_CONTROL, VK_NUMPAD5));
  ASSERT_TRUE(WaitUntil([&]() { return ListView_GetSelectedCount(dialog.list()) == 4; }));
  EXPECT_FALSE(dialog.ButtonEnabled(kCopy));
  EXPECT_TRUE(dialog.ButtonEnabled(kDelete));
  ASSERT_TRUE(dialog.Chord(VK_MENU, 'C'));  // copies although the button is disabled
  ASSERT_TRUE(dialog.WaitForEnd());
  EXPECT_EQ(dialog.result(), 1);
  EXPECT_EQ(dialog.chosenPattern(), "%n%e\\r\\n");
  EXPECT_EQ(settings.Read("General", "LastUsed"), "Alpha");
}

TEST(PatternDialog, DeleteKeyWithEveryRowSelectedEmptiesTheListAndCopyDropsTheSection) {
  TempSettings settings(kSettings);
  DialogThread dialog(settings.path());
  ASSERT_TRUE(dialog.opened());
  ASSERT_TRUE(dialog.Chord(VK_CONTROL, VK_NUMPAD5));
  ASSERT_TRUE(WaitUntil([&]() { return ListView_GetSelectedCount(dialog.list()) == 4; }));
  dialog.PressKey(dialog.list(), VK_DELETE);
  ASSERT_TRUE(WaitUntil([&]() { return dialog.RowCount() == 0; }));
  EXPECT_FALSE(dialog.ButtonEnabled(kCopy));
  dialog.PressKey(dialog.list(), VK_RETURN);
  ASSERT_TRUE(dialog.WaitForEnd());
  EXPECT_EQ(dialog.result(), 1);
  EXPECT_EQ(dialog.chosenPattern(), "");
  EXPECT_TRUE(settings.Section("Patterns").empty());
  EXPECT_EQ(settings.Text().find("[Patterns]"), std::string::npos);
  EXPECT_EQ(settings.Read("General", "DefaultPattern"), "%f\\r\\n");
  EXPECT_EQ(settings.Read("General", "LastUsed"), "BETA");  // nothing selected: not written
}

TEST(PatternDialog, AltDDeletesExactlyTheSelectedRowsAndSelectsTheFocusedOne) {
  TempSettings settings(kSettings);
  DialogThread dialog(settings.path());
  ASSERT_TRUE(dialog.opened());
  // Alpha and Names selected, zeta focused (as Control-clicks leave them).
  ListView_SetItemState(dialog.list(), -1, 0, LVIS_SELECTED | LVIS_FOCUSED);
  ListView_SetItemState(dialog.list(), 0, LVIS_SELECTED, LVIS_SELECTED);
  ListView_SetItemState(dialog.list(), 2, LVIS_SELECTED, LVIS_SELECTED);
  ListView_SetItemState(dialog.list(), 3, LVIS_FOCUSED, LVIS_FOCUSED);
  EXPECT_FALSE(dialog.ButtonEnabled(kCopy));
  ASSERT_TRUE(dialog.Chord(VK_MENU, 'D'));
  ASSERT_TRUE(WaitUntil([&]() { return dialog.RowCount() == 2; }));
  dialog.Flush();
  EXPECT_EQ(dialog.Names(), (std::vector<std::string>{"beta", "zeta"}));
  EXPECT_FALSE(dialog.Selected(0));
  EXPECT_TRUE(dialog.Selected(1));
  EXPECT_EQ(dialog.FocusedRow(), 1);
  EXPECT_TRUE(dialog.ButtonEnabled(kCopy));
  // The default row went with them: Copy writes the default pattern.
  dialog.PressKey(dialog.list(), VK_RETURN);
  ASSERT_TRUE(dialog.WaitForEnd());
  EXPECT_EQ(dialog.chosenPattern(), "%f\\r\\n");
  EXPECT_EQ(settings.Read("General", "DefaultPattern"), "%f\\r\\n");
  EXPECT_EQ(settings.Section("Patterns"),
            (std::vector<std::string>{"beta=%P%n%e\\r\\n", "zeta=%f\\r\\n"}));
}

TEST(PatternDialog, NoSettingsFileGivesAnEmptyListThatStillCopies) {
  TempSettings settings(nullptr);
  DialogThread dialog(settings.path());
  ASSERT_TRUE(dialog.opened());
  EXPECT_EQ(dialog.RowCount(), 0);
  EXPECT_FALSE(dialog.ButtonEnabled(kCopy));
  EXPECT_TRUE(dialog.ButtonEnabled(kDelete));
  dialog.PressKey(dialog.list(), VK_RETURN);
  ASSERT_TRUE(dialog.WaitForEnd());
  EXPECT_EQ(dialog.result(), 1);
  EXPECT_EQ(dialog.chosenPattern(), "");
  EXPECT_EQ(settings.Read("General", "DefaultPattern"), "%f\\r\\n");
}

TEST(PatternDialog, InsertAddsANumberedPatternAndStartsItsRename) {
  TempSettings settings(kSettings);
  DialogThread dialog(settings.path(), "%n\\t%s\\r\\n");
  ASSERT_TRUE(dialog.opened());
  dialog.PressKey(dialog.list(), VK_INSERT);
  ASSERT_TRUE(WaitUntil([&]() { return dialog.NameEditor() != nullptr; }));
  EXPECT_EQ(dialog.RowCount(), 5);
  EXPECT_EQ(WindowText(dialog.NameEditor()), "Pattern1");
  dialog.PressKey(dialog.NameEditor(), VK_ESCAPE);  // Esc keeps the generated name
  ASSERT_TRUE(WaitUntil([&]() { return dialog.NameEditor() == nullptr; }));

  ASSERT_TRUE(dialog.Chord(VK_MENU, 'I'));  // Alt+I inserts too
  ASSERT_TRUE(WaitUntil([&]() { return dialog.NameEditor() != nullptr; }));
  EXPECT_EQ(WindowText(dialog.NameEditor()), "Pattern2");
  SetWindowTextA(dialog.NameEditor(), "Lines");
  dialog.PressKey(dialog.NameEditor(), VK_RETURN);
  ASSERT_TRUE(WaitUntil([&]() { return dialog.NameEditor() == nullptr; }));
  dialog.Flush();

  std::vector<std::string> expected;
  for (int row = 0; row < dialog.RowCount(); ++row) {
    expected.push_back(dialog.Cell(row, 0) + "=" + dialog.Cell(row, 1));
  }
  EXPECT_NE(std::find(expected.begin(), expected.end(), "Pattern1=%n\\t%s\\r\\n"), expected.end());
  EXPECT_NE(std::find(expected.begin(), expected.end(), "Lines=%n\\t%s\\r\\n"), expected.end());
  dialog.Command(kCopy);
  ASSERT_TRUE(dialog.WaitForEnd());
  EXPECT_EQ(settings.Section("Patterns"), expected);
}

TEST(PatternDialog, RenameToADuplicateOrAnInvalidNameIsRefusedAndStartsAgain) {
  TempSettings settings(kSettings);
  DialogThread dialog(settings.path());
  ASSERT_TRUE(dialog.opened());
  struct Refusal {
    const char* typed;
    const char* message;
  };
  const Refusal refusals[] = {
      {"alpha", "Pattern name 'alpha' already exists."},
      {"a=b", "Pattern name  is empty or contains one or more\ninvalid characters."},
      {"   ", "Pattern name  is empty or contains one or more\ninvalid characters."},
  };
  // Ending a rename without a change accepts it: no message.
  dialog.PressKey(dialog.list(), VK_F2);  // renames the focused row, beta
  ASSERT_TRUE(WaitUntil([&]() { return dialog.NameEditor() != nullptr; }));
  dialog.PressKey(dialog.NameEditor(), VK_RETURN);
  ASSERT_TRUE(WaitUntil([&]() { return dialog.NameEditor() == nullptr; }));
  dialog.Flush();
  EXPECT_EQ(dialog.MessageBoxWindow(), nullptr);
  EXPECT_EQ(dialog.Cell(1, 0), "beta");

  dialog.PressKey(dialog.list(), VK_F2);
  for (const Refusal& refusal : refusals) {
    SCOPED_TRACE(refusal.typed);
    ASSERT_TRUE(WaitUntil([&]() { return dialog.NameEditor() != nullptr; }));
    SetWindowTextA(dialog.NameEditor(), refusal.typed);
    dialog.PressKey(dialog.NameEditor(), VK_RETURN);
    HWND box = nullptr;
    ASSERT_TRUE(WaitUntil([&]() { return (box = dialog.MessageBoxWindow()) != nullptr; }));
    EXPECT_EQ(WindowText(box), "Listcraft");
    EXPECT_EQ(MessageBoxText(box), refusal.message);
    EXPECT_EQ(GetWindow(box, GW_OWNER), dialog.window());
    PostMessageA(box, WM_COMMAND, IDOK, 0);
    ASSERT_TRUE(WaitUntil([&]() { return dialog.MessageBoxWindow() == nullptr; }));
    // The rename starts again on the same row, from its old name.
    ASSERT_TRUE(WaitUntil([&]() { return dialog.NameEditor() != nullptr; }));
    EXPECT_EQ(WindowText(dialog.NameEditor()), "beta");
    EXPECT_EQ(dialog.Cell(1, 0), "beta");
  }
  SetWindowTextA(dialog.NameEditor(), "Two words");
  dialog.PressKey(dialog.NameEditor(), VK_RETURN);
  ASSERT_TRUE(WaitUntil([&]() { return dialog.Cell(1, 0) == "Two words"; }));
  dialog.Flush();
  EXPECT_EQ(dialog.MessageBoxWindow(), nullptr);
  dialog.Command(kCopy);
  ASSERT_TRUE(dialog.WaitForEnd());
  EXPECT_EQ(settings.Read("Patterns", "Two words"), "%P%n%e\\r\\n");
  EXPECT_EQ(settings.Read("Patterns", "beta"), "<missing>");
}

TEST(PatternDialog, AltCDuringARenameToADuplicateCopiesWithoutAMessage) {
  TempSettings settings(kSettings);
  DialogThread dialog(settings.path());
  ASSERT_TRUE(dialog.opened());
  dialog.PressKey(dialog.list(), VK_F2);
  ASSERT_TRUE(WaitUntil([&]() { return dialog.NameEditor() != nullptr; }));
  SetWindowTextA(dialog.NameEditor(), "alpha");
  ASSERT_TRUE(dialog.Chord(VK_MENU, 'C'));
  // The edit that ends as the window goes is not checked any more: no message box holds the
  // run open after Copy.
  ASSERT_TRUE(dialog.WaitForEnd());
  EXPECT_EQ(dialog.result(), 1);
  EXPECT_EQ(dialog.chosenPattern(), "%P%n%e\\r\\n");
  EXPECT_EQ(settings.Read("Patterns", "beta"), "%P%n%e\\r\\n");
  EXPECT_EQ(settings.Read("General", "LastUsed"), "beta");
}

TEST(PatternDialog, DefaultButtonMovesTheMarkerToTheFocusedRow) {
  TempSettings settings(kSettings);
  DialogThread dialog(settings.path());
  ASSERT_TRUE(dialog.opened());
  dialog.Command(kDefault);  // focused row: beta
  ASSERT_TRUE(WaitUntil([&]() { return dialog.StateImage(1) == 2; }));
  EXPECT_EQ(dialog.StateImage(2), 1);
  dialog.Command(kDefault);  // again on the default row: no default any more
  ASSERT_TRUE(WaitUntil([&]() { return dialog.StateImage(1) == 1; }));
  dialog.Command(kCopy);
  ASSERT_TRUE(dialog.WaitForEnd());
  EXPECT_EQ(settings.Read("General", "DefaultPattern"), "%f\\r\\n");
}

TEST(PatternDialog, AQuitMessageEndsTheRunWithoutAResult) {
  TempSettings settings(kSettings);
  DialogThread dialog(settings.path());
  ASSERT_TRUE(dialog.opened());
  PostThreadMessageA(dialog.threadId(), WM_QUIT, 0, 0);
  ASSERT_TRUE(dialog.WaitForEnd());
  EXPECT_EQ(dialog.result(), -1);
  EXPECT_EQ(settings.Section("Patterns"), kStoredLines);
}

// Another program holding the settings file with share mode 0 makes the platform's profile
// reads answer as for an empty file. Each case is played with the hold taken by a handle of the
// test itself and by another program (the share check is the same for every handle of every
// process; the second is the case as users meet it).
enum class Holder { kThisProgram, kAnotherProgram };
constexpr Holder kHolders[] = {Holder::kThisProgram, Holder::kAnotherProgram};

const char* Describe(Holder holder) {
  return holder == Holder::kThisProgram ? "held by the test" : "held by another program";
}

class HeldFile {
 public:
  HeldFile(const char* path, Holder holder) {
    if (holder == Holder::kAnotherProgram) {
      other_.emplace(path);
    } else {
      handle_.Reset(CreateFileA(path, GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                                FILE_ATTRIBUTE_NORMAL, nullptr));
    }
  }
  bool held() const { return other_ ? other_->held() : handle_.valid(); }
  void Release() {
    if (other_) {
      EXPECT_TRUE(other_->Release());
    }
    other_.reset();
    handle_.Reset();
  }

 private:
  ScopedHandle handle_;
  std::optional<HeldByAnotherProgram> other_;
};

// Waits for the dialog's message box, returns its text and closes it with OK.
std::string DismissMessageBox(const DialogThread& dialog) {
  HWND box = nullptr;
  if (!WaitUntil([&]() { return (box = dialog.MessageBoxWindow()) != nullptr; })) return "";
  const std::string text = WindowText(box) + ": " + MessageBoxText(box);
  PostMessageA(box, WM_COMMAND, IDOK, 0);
  WaitUntil([&]() { return dialog.MessageBoxWindow() == nullptr; });
  return text;
}

TEST(PatternDialog, AFileHeldExclusivelyAsItOpensIsAFailedLoadThatCopyNeverSavesOver) {
  for (const Holder holder : kHolders) {
    SCOPED_TRACE(Describe(holder));
    TempSettings settings(kSettings);
    HeldFile held(settings.path(), holder);
    ASSERT_TRUE(held.held());
    DialogThread dialog(settings.path());
    ASSERT_TRUE(dialog.opened());
    const std::string message = DismissMessageBox(dialog);
    EXPECT_EQ(message.rfind("Listcraft: The patterns could not be read from the settings file " +
                                std::string(settings.path()) + ": ",
                            0),
              0u)
        << message;
    EXPECT_NE(message.find("Copy will not save it over them."), std::string::npos) << message;
    EXPECT_EQ(dialog.RowCount(), 0);
    held.Release();  // the other program lets go before Copy
    dialog.Command(kCopy);
    ASSERT_TRUE(dialog.WaitForEnd());
    EXPECT_EQ(dialog.result(), 1);
    EXPECT_EQ(settings.Section("Patterns"), kStoredLines);
    EXPECT_EQ(settings.Read("General", "DefaultPattern"), "%n%e\\r\\n");
    EXPECT_EQ(settings.Read("General", "LastUsed"), "BETA");
  }
}

TEST(PatternDialog, AFileHeldExclusivelyAtCopyIsLeftAsItWasAndTheDialogSaysSo) {
  for (const Holder holder : kHolders) {
    SCOPED_TRACE(Describe(holder));
    TempSettings settings(kSettings);
    DialogThread dialog(settings.path());
    ASSERT_TRUE(dialog.opened());
    EXPECT_EQ(dialog.RowCount(), 4);
    dialog.PressKey(dialog.list(), VK_DELETE);  // the selected row, beta
    ASSERT_TRUE(WaitUntil([&]() { return dialog.RowCount() == 3; }));
    HeldFile held(settings.path(), holder);
    ASSERT_TRUE(held.held());
    dialog.Command(kCopy);
    const std::string message = DismissMessageBox(dialog);
    EXPECT_EQ(message.rfind("Listcraft: The patterns could not be saved to the settings file " +
                                std::string(settings.path()) + ": ",
                            0),
              0u)
        << message;
    ASSERT_TRUE(dialog.WaitForEnd());
    held.Release();
    EXPECT_EQ(settings.Section("Patterns"), kStoredLines);
    EXPECT_EQ(settings.Read("General", "LastUsed"), "BETA");
  }
}

// A row the fill gave a stored text keeps it whole, and two names that differ only after
// character 255 stay two patterns; what the user types, in either editor, is held to 255
// characters.
TEST(PatternDialog, LongStoredRowsSurviveCopyWholeWhileEditsAreCutTo255Characters) {
  const std::string longName = "Long" + std::string(296, 'n');
  const std::string twinName = "Long" + std::string(295, 'n') + "m";
  const std::string longFormat(1000, 'f');
  const std::string content =
      std::string(kSettings) + longName + "=" + longFormat + "\r\n" + twinName + "=%n\r\n";
  TempSettings settings(content.c_str());
  DialogThread dialog(settings.path());
  ASSERT_TRUE(dialog.opened());
  ASSERT_EQ(dialog.RowCount(), 6);
  const std::string typed(300, 't');
  struct Edit {
    UINT key;
    bool nameEditor;
  };
  for (const Edit& edit : {Edit{VK_F3, false}, Edit{VK_F2, true}}) {
    SCOPED_TRACE(edit.nameEditor ? "name" : "format");
    ASSERT_TRUE(dialog.SelectRowNamed(edit.nameEditor ? "zeta" : "beta"));
    dialog.PressKey(dialog.list(), edit.key);
    HWND editor = nullptr;
    ASSERT_TRUE(WaitUntil([&]() {
      return (editor = edit.nameEditor ? dialog.NameEditor() : dialog.CellEditor()) != nullptr;
    }));
    SetWindowTextA(editor, typed.c_str());
    dialog.PressKey(editor, VK_RETURN);
    ASSERT_TRUE(WaitUntil([&]() {
      return (edit.nameEditor ? dialog.NameEditor() : dialog.CellEditor()) == nullptr;
    }));
    dialog.Flush();
    EXPECT_EQ(dialog.MessageBoxWindow(), nullptr);
  }
  dialog.Command(kCopy);
  ASSERT_TRUE(dialog.WaitForEnd());
  EXPECT_EQ(settings.Read("Patterns", "beta"), typed.substr(0, 255));
  EXPECT_EQ(settings.Read("Patterns", typed.substr(0, 255).c_str()), "%f\\r\\n");
  const std::vector<std::string> lines = settings.Section("Patterns");
  EXPECT_NE(std::find(lines.begin(), lines.end(), longName + "=" + longFormat), lines.end());
  EXPECT_NE(std::find(lines.begin(), lines.end(), twinName + "=%n"), lines.end());
  EXPECT_EQ(lines.size(), 6u);
}

}  // namespace
}  // namespace listcraft
