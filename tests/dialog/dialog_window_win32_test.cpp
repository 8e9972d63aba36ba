// The pattern dialog's window driven for real: the default marker's clicks, the cell editor,
// the layout after resizing, the minimum size, the stored position, and two dialogs at once.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "dialog/window_pos.h"
#include "dialog_thread_win32.h"
#include "settings/settings_file.h"
#include "resources/resource.h"

namespace listcraft {
namespace {

using testing_support::DialogThread;
using testing_support::TempSettings;
using testing_support::WaitUntil;
using testing_support::WindowText;

// Rows in the list: Alpha (0), beta (1), Names (2, the default), zeta (3); beta selected.
const char kSettings[] =
    "[General]\r\n"
    "DefaultPattern=%n%e\\r\\n\r\n"
    "LastUsed=beta\r\n"
    "[Patterns]\r\n"
    "zeta=%f\\r\\n\r\n"
    "Names=%n%e\\r\\n\r\n"
    "Alpha=%n%e\\r\\n\r\n"
    "beta=%P%n%e\\r\\n\r\n";

constexpr int kCopy = ID_CMD_COPY;

RECT WindowRect(HWND window) {
  RECT rect{};
  GetWindowRect(window, &rect);
  return rect;
}

SIZE MinTrackSize(HWND window) {
  MINMAXINFO info{};
  SendMessageA(window, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&info));
  return SIZE{info.ptMinTrackSize.x, info.ptMinTrackSize.y};
}

bool SameRect(const RECT& a, const RECT& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

std::string Describe(const RECT& r) {
  return std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) +
         "," + std::to_string(r.bottom);
}

TEST(DialogWindow, MarkerClickAtTwelveMovesTheDefaultAndAtThirteenDoesNot) {
  TempSettings settings(kSettings);
  DialogThread dialog(settings.path());
  ASSERT_TRUE(dialog.opened());
  ASSERT_EQ(dialog.StateImage(2), 2);

  dialog.Click(dialog.CellPoint(3, 0, 13));  // beside the marker: selects, marker stays
  ASSERT_TRUE(WaitUntil([&]() { return dialog.FocusedRow() == 3; }));
  EXPECT_TRUE(dialog.Selected(3));
  EXPECT_EQ(dialog.StateImage(2), 2);
  EXPECT_EQ(dialog.StateImage(3), 0);

  dialog.Click(dialog.CellPoint(0, 0, 12));  // on the marker of another row: it moves there
  ASSERT_TRUE(WaitUntil([&]() { return dialog.StateImage(0) == 2; }));
  EXPECT_EQ(dialog.StateImage(2), 1);
  ASSERT_TRUE(WaitUntil([&]() { return dialog.FocusedRow() == 0; }));
  EXPECT_TRUE(dialog.Selected(0));

  dialog.Click(dialog.CellPoint(0, 0, 12));  // on the default row's marker: no default
  ASSERT_TRUE(WaitUntil([&]() { return dialog.StateImage(0) == 1; }));
  for (int row = 0; row < dialog.RowCount(); ++row) EXPECT_NE(dialog.StateImage(row), 2);

  dialog.Click(dialog.CellPoint(3, 0, 12));
  ASSERT_TRUE(WaitUntil([&]() { return dialog.StateImage(3) == 2; }));
  dialog.Command(kCopy);
  ASSERT_TRUE(dialog.WaitForEnd());
  EXPECT_EQ(dialog.chosenPattern(), "%f\\r\\n");  // zeta was selected by the last click
  EXPECT_EQ(settings.Read("General", "DefaultPattern"), "%f\\r\\n");
}

TEST(DialogWindow, DoubleClickOnAFormatCellOpensTheEditorOverIt) {
  TempSettings settings(kSettings);
  DialogThread dialog(settings.path());
  ASSERT_TRUE(dialog.opened());

  dialog.DoubleClick(dialog.CellPoint(1, 0));  // a name: nothing opens
  dialog.Flush();
  EXPECT_EQ(dialog.CellEditor(), nullptr);
  EXPECT_EQ(dialog.NameEditor(), nullptr);

  dialog.DoubleClick(dialog.CellPoint(1, 1));
  HWND editor = nullptr;
  ASSERT_TRUE(WaitUntil([&]() { return (editor = dialog.CellEditor()) != nullptr; }));
  EXPECT_EQ(WindowText(editor), "%P%n%e\\r\\n");
  DWORD start = 1;
  DWORD end = 0;
  SendMessageA(editor, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
  EXPECT_EQ(start, 0u);
  EXPECT_EQ(end, 10u);
  // It lies over the Format cell of that row.
  RECT cell{};
  ListView_GetItemRect(dialog.list(), 1, &cell, LVIR_BOUNDS);
  RECT at = WindowRect(editor);
  MapWindowPoints(nullptr, dialog.list(), reinterpret_cast<POINT*>(&at), 2);
  EXPECT_EQ(at.left, cell.left + ListView_GetColumnWidth(dialog.list(), 0) + 4);
  EXPECT_EQ(at.top, cell.top - 1);
  EXPECT_EQ(at.bottom, cell.bottom + 2);

  dialog.PressKey(editor, VK_ESCAPE);  // Esc leaves the cell as it was
  ASSERT_TRUE(WaitUntil([&]() { return dialog.CellEditor() == nullptr; }));
  dialog.Flush();
  EXPECT_EQ(dialog.Cell(1, 1), "%P%n%e\\r\\n");
}

TEST(DialogWindow, F3EditsTheSelectedFormatAndEnterOrAClickElsewhereAppliesIt) {
  TempSettings settings(kSettings);
  DialogThread dialog(settings.path());
  ASSERT_TRUE(dialog.opened());

  dialog.PressKey(dialog.list(), VK_F3);
  HWND editor = nullptr;
  ASSERT_TRUE(WaitUntil([&]() { return (editor = dialog.CellEditor()) != nullptr; }));
  dialog.TypeText(editor, "x=%f");  // replaces the selected text; '=' is fine in a format
  dialog.PressKey(editor, VK_RETURN);
  ASSERT_TRUE(WaitUntil([&]() { return dialog.CellEditor() == nullptr; }));
  ASSERT_TRUE(WaitUntil([&]() { return dialog.Cell(1, 1) == "x=%f"; }));

  dialog.PressKey(dialog.list(), VK_F3);
  ASSERT_TRUE(WaitUntil([&]() { return (editor = dialog.CellEditor()) != nullptr; }));
  SetWindowTextA(editor, "");
  dialog.Click(dialog.CellPoint(3, 0));  // the focus leaves the editor: the text is applied
  ASSERT_TRUE(WaitUntil([&]() { return dialog.CellEditor() == nullptr; }));
  ASSERT_TRUE(WaitUntil([&]() { return dialog.Cell(1, 1).empty(); }));

  // Turning the mouse wheel over the list ends an open edit, with its text. The click above
  // selected zeta (row 3), so F3 edits its format.
  dialog.PressKey(dialog.list(), VK_F3);
  ASSERT_TRUE(WaitUntil([&]() { return (editor = dialog.CellEditor()) != nullptr; }));
  dialog.TypeText(editor, "%n");
  dialog.Flush();
  PostMessageA(dialog.list(), WM_MOUSEWHEEL, MAKEWPARAM(0, -WHEEL_DELTA), 0);
  ASSERT_TRUE(WaitUntil([&]() { return dialog.CellEditor() == nullptr; }));
  ASSERT_TRUE(WaitUntil([&]() { return dialog.Cell(3, 1) == "%n"; }));

  dialog.Command(kCopy);
  ASSERT_TRUE(dialog.WaitForEnd());
  EXPECT_EQ(settings.Read("Patterns", "beta"), "");
  EXPECT_EQ(settings.Read("Patterns", "zeta"), "%n");
}

TEST(DialogWindow, AFormatCellRightOfTheVisibleAreaIsScrolledToTheLeftEdgeFirst) {
  TempSettings settings(kSettings);
  DialogThread dialog(settings.path());
  ASSERT_TRUE(dialog.opened());
  RECT client{};
  GetClientRect(dialog.list(), &client);
  ListView_SetColumnWidth(dialog.list(), 0, client.right + 200);
  ListView_SetColumnWidth(dialog.list(), 1, client.right + 100);
  dialog.PressKey(dialog.list(), VK_F3);
  HWND editor = nullptr;
  ASSERT_TRUE(WaitUntil([&]() { return (editor = dialog.CellEditor()) != nullptr; }));
  RECT at = WindowRect(editor);
  MapWindowPoints(nullptr, dialog.list(), reinterpret_cast<POINT*>(&at), 2);
  EXPECT_EQ(at.left, 4);              // the cell's left edge was scrolled to 0
  EXPECT_EQ(at.right, client.right);  // cut at the list's right edge
  RECT row{};
  ListView_GetItemRect(dialog.list(), 1, &row, LVIR_BOUNDS);
  EXPECT_EQ(row.left + ListView_GetColumnWidth(dialog.list(), 0), 0);
}

TEST(DialogWindow, AtTheDefaultSizeBothColumnsShowTheShippedNamesAndFormatsWhole) {
  // The longest names and formats that the sample settings ship, and a longer format of today.
  TempSettings settings(
      "[Patterns]\r\n"
      "Quoted paths on one line (command line)=\\ \"%f\"\r\n"
      "Doubled backslashes (source code)=%?%f\\r\\n\r\n"
      "Forward slashes=%D%P%n%e\\r\\n\r\n"
      "Numbered list=%sd%i. %n%e%|\\r\\n\r\n");
  DialogThread dialog(settings.path());
  ASSERT_TRUE(dialog.opened());
  ASSERT_EQ(dialog.RowCount(), 4);
  RECT client{};
  GetClientRect(dialog.list(), &client);
  const int names = ListView_GetColumnWidth(dialog.list(), 0);
  const int formats = ListView_GetColumnWidth(dialog.list(), 1);
  for (int row = 0; row < dialog.RowCount(); ++row) {
    SCOPED_TRACE(dialog.Cell(row, 0));
    // A label is drawn with a few pixels of margin on each side, and the name after its marker.
    EXPECT_LE(ListView_GetStringWidth(dialog.list(), dialog.Cell(row, 0).c_str()) + 12 + 12, names);
    EXPECT_LE(ListView_GetStringWidth(dialog.list(), dialog.Cell(row, 1).c_str()) + 12, formats);
  }
  EXPECT_LE(names + formats, client.right) << "the list scrolls sideways";
}

TEST(DialogWindow, AFormatColumnNarrowerThanFivePixelsIsNotEditedInPlace) {
  TempSettings settings(kSettings);
  DialogThread dialog(settings.path());
  ASSERT_TRUE(dialog.opened());
  ListView_SetColumnWidth(dialog.list(), 1, 4);
  dialog.PressKey(dialog.list(), VK_F3);
  dialog.Flush();
  EXPECT_EQ(dialog.CellEditor(), nullptr);
  ListView_SetColumnWidth(dialog.list(), 1, 5);
  dialog.PressKey(dialog.list(), VK_F3);
  EXPECT_TRUE(WaitUntil([&]() { return dialog.CellEditor() != nullptr; }));
}

TEST(DialogWindow, AltCWhileAFormatIsEditedSavesTheTextFromBeforeTheEdit) {
  TempSettings settings(kSettings);
  DialogThread dialog(settings.path());
  ASSERT_TRUE(dialog.opened());
  dialog.PressKey(dialog.list(), VK_F3);
  HWND editor = nullptr;
  ASSERT_TRUE(WaitUntil([&]() { return (editor = dialog.CellEditor()) != nullptr; }));
  dialog.TypeText(editor, "changed");
  dialog.Flush();
  ASSERT_TRUE(dialog.Chord(VK_MENU, 'C'));
  ASSERT_TRUE(dialog.WaitForEnd());
  EXPECT_EQ(dialog.result(), 1);
  EXPECT_EQ(dialog.chosenPattern(), "%P%n%e\\r\\n");
  EXPECT_EQ(settings.Read("Patterns", "beta"), "%P%n%e\\r\\n");
}

TEST(DialogWindow, GrowingBy30By20MovesAndSizesTheAnchoredControls) {
  TempSettings settings(kSettings);
  DialogThread dialog(settings.path());
  ASSERT_TRUE(dialog.opened());
  struct Anchor {
    int id;
    int dx, dy, dw, dh;
  };
  const Anchor anchors[] = {
      {IDC_SIZE_GRIP, 30, 20, 0, 0},     {IDC_TOOLBAR, 30, 0, 0, 0},
      {IDC_DIALOG_ICON, 30, 20, 0, 0},   {IDC_CREDIT, 30, 20, 0, 0},
      {IDC_PATTERN_GROUP, 0, 0, 30, 20}, {IDC_PATTERN_LIST, 0, 0, 30, 20},
      {IDC_PREVIEW, 0, 20, 30, 0},
  };
  std::vector<RECT> before;
  for (const Anchor& a : anchors) before.push_back(dialog.ControlRect(a.id));
  const RECT frame = WindowRect(dialog.window());
  const int width = frame.right - frame.left;
  const int height = frame.bottom - frame.top;

  SetWindowPos(dialog.window(), nullptr, 0, 0, width + 30, height + 20,
               SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  ASSERT_TRUE(WaitUntil(
      [&]() { return dialog.ControlRect(IDC_PATTERN_LIST).right == before[5].right + 30; }));
  for (size_t i = 0; i < before.size(); ++i) {
    const Anchor& a = anchors[i];
    SCOPED_TRACE(a.id);
    const RECT& b = before[i];
    const RECT expected{b.left + a.dx, b.top + a.dy, b.right + a.dx + a.dw, b.bottom + a.dy + a.dh};
    const RECT now = dialog.ControlRect(a.id);
    EXPECT_TRUE(SameRect(now, expected)) << Describe(now) << " vs " << Describe(expected);
  }

  SetWindowPos(dialog.window(), nullptr, 0, 0, width, height,
               SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  ASSERT_TRUE(
      WaitUntil([&]() { return dialog.ControlRect(IDC_PATTERN_LIST).right == before[5].right; }));
  for (size_t i = 0; i < before.size(); ++i) {
    SCOPED_TRACE(anchors[i].id);
    EXPECT_TRUE(SameRect(dialog.ControlRect(anchors[i].id), before[i]));
  }
}

TEST(DialogWindow, TheMinimumTrackSizeIsTheTemplateSize) {
  TempSettings settings(kSettings);
  DialogThread dialog(settings.path());
  ASSERT_TRUE(dialog.opened());
  const RECT frame = WindowRect(dialog.window());
  const SIZE minimum = MinTrackSize(dialog.window());
  EXPECT_EQ(minimum.cx, frame.right - frame.left);
  EXPECT_EQ(minimum.cy, frame.bottom - frame.top);
  EXPECT_GT(minimum.cx, 300);
}

TEST(DialogWindow, AStoredPositionThatCannotShowWholeIsCentredAndOneThatTouchesIsMovedInside) {
  RECT work{};
  ASSERT_TRUE(SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0));
  const Rect outside{work.right + 100, work.bottom + 100, work.right + 700, work.bottom + 500};
  const Rect limits{INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX};
  const Rect larger{work.left, work.top, work.right + 1, work.bottom};
  const struct {
    const char* label;
    const char* line;    // a General line as stored, or null
    const Rect* stored;  // else a rectangle written with a valid checksum
  } cases[] = {
      {"missing", "", nullptr},
      {"damaged", "WindowPos=00112233\r\n", nullptr},
      {"wholly outside", nullptr, &outside},
      {"the 32-bit limits", nullptr, &limits},
      {"larger than the work area", nullptr, &larger},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    TempSettings settings(
        (std::string("[General]\r\n") + (c.line ? c.line : "") + "[Patterns]\r\na=b\r\n").c_str());
    if (c.stored) {
      ASSERT_TRUE(SettingsFile(HostServices(nullptr), settings.path()).WriteWindowPos(*c.stored));
    }
    DialogThread dialog(settings.path());
    ASSERT_TRUE(dialog.opened());
    const SIZE templateSize = MinTrackSize(dialog.window());
    const Rect centred = CentreInWorkArea(Rect{work.left, work.top, work.right, work.bottom},
                                          templateSize.cx, templateSize.cy);
    const RECT expected{centred.left, centred.top, centred.right, centred.bottom};
    EXPECT_TRUE(SameRect(WindowRect(dialog.window()), expected))
        << Describe(WindowRect(dialog.window())) << " vs " << Describe(expected);
  }
  {
    TempSettings settings(kSettings);
    // Overlaps the work area by one pixel column at its left edge, larger than the template.
    const Rect touching{work.left - 699, work.top + 10, work.left + 1, work.top + 410};
    // A work area this rectangle cannot show whole in would centre it: the screen of the session
    // is smaller than the test's (a desktop of another size rewrote the display's size).
    ASSERT_GE(work.right - work.left, 700) << Describe(work);
    ASSERT_GE(work.bottom - work.top, 410) << Describe(work);
    ASSERT_TRUE(SettingsFile(HostServices(nullptr), settings.path()).WriteWindowPos(touching));
    DialogThread dialog(settings.path());
    ASSERT_TRUE(dialog.opened());
    const RECT expected{work.left, touching.top, work.left + 700, touching.bottom};
    EXPECT_TRUE(SameRect(WindowRect(dialog.window()), expected))
        << Describe(WindowRect(dialog.window()));
    // Closing writes the window's rectangle back.
    dialog.PressKey(dialog.list(), VK_ESCAPE);
    ASSERT_TRUE(dialog.WaitForEnd());
    Rect saved{};
    ASSERT_TRUE(SettingsFile(HostServices(nullptr), settings.path()).ReadWindowPos(&saved));
    EXPECT_EQ(saved.left, expected.left);
    EXPECT_EQ(saved.top, expected.top);
    EXPECT_EQ(saved.right, expected.right);
    EXPECT_EQ(saved.bottom, expected.bottom);
  }
}

TEST(DialogWindow, TwoDialogsOnTwoThreadsKeepTheirOwnListsAndTheLastCopyWins) {
  TempSettings settings(kSettings);
  DialogThread first(settings.path());
  DialogThread second(settings.path());
  ASSERT_TRUE(first.opened());
  ASSERT_TRUE(second.opened());
  EXPECT_NE(first.window(), second.window());
  EXPECT_NE(first.threadId(), second.threadId());

  // Each opens a cell editor in turn (an editor ends when its dialog loses the activation);
  // the editor class is registered once for the process and serves both threads.
  // Without a window manager the activation of a dialog on another thread settles late and can
  // end an editor opened just before it; so a key that met a dialog still changing hands is sent
  // again once the activation has settled, a few times at most.
  for (DialogThread* dialog : {&first, &second}) {
    HWND editor = nullptr;
    for (int attempt = 0; attempt < 4 && !editor; ++attempt) {
      ASSERT_TRUE(dialog->BringToForeground());
      dialog->Flush();
      dialog->PressKey(dialog->list(), VK_F3);
      WaitUntil([&]() { return (editor = dialog->CellEditor()) != nullptr; }, 2000);
    }
    ASSERT_NE(editor, nullptr);
    dialog->PressKey(editor, VK_ESCAPE);
    ASSERT_TRUE(WaitUntil([&]() { return dialog->CellEditor() == nullptr; }));
  }

  first.PressKey(first.list(), VK_DELETE);
  ASSERT_TRUE(WaitUntil([&]() { return first.RowCount() == 3; }));
  first.Flush();
  EXPECT_EQ(second.RowCount(), 4);

  second.Command(kCopy);
  ASSERT_TRUE(second.WaitForEnd());
  EXPECT_EQ(second.result(), 1);
  EXPECT_EQ(settings.Section("Patterns").size(), 4u);
  EXPECT_FALSE(first.ended());

  first.Command(kCopy);
  ASSERT_TRUE(first.WaitForEnd());
  EXPECT_EQ(first.result(), 1);
  EXPECT_EQ(settings.Section("Patterns"),
            (std::vector<std::string>{"Alpha=%n%e\\r\\n", "Names=%n%e\\r\\n", "zeta=%f\\r\\n"}));
}

}  // namespace
}  // namespace listcraft
