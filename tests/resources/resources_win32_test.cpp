// The compiled resources, read back through the platform's loaders: every string, the dialog
// template with its controls, the accelerator table, the pictures and the registration script.
#include <windows.h>
#include <commctrl.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "dialog/shipped_text.h"
#include "platform/win32/scoped_win32.h"
#include "resources/resource.h"

namespace listcraft {
namespace {

HINSTANCE Module() { return GetModuleHandleA(nullptr); }

TEST(Resources, EveryStringHasItsShippedText) {
  const unsigned ids[] = {1000, 1001,  1002,  1003,  1004,  1005,  1006, 1007,
                          2000, 40000, 40001, 40002, 40003, 40004, 40005};
  for (unsigned id : ids) {
    SCOPED_TRACE(id);
    char buffer[1024];
    const int n = LoadStringA(Module(), id, buffer, sizeof buffer);
    ASSERT_NE(ShippedText(id), nullptr);
    EXPECT_STREQ(buffer, ShippedText(id));
    EXPECT_EQ(n, static_cast<int>(std::strlen(ShippedText(id))));
  }
  char buffer[256];
  LoadStringA(Module(), IDS_NAME_INVALID, buffer, sizeof buffer);
  EXPECT_STREQ(buffer, "Pattern name  is empty or contains one or more\ninvalid characters.");
  LoadStringA(Module(), IDS_SETTINGS_FILE, buffer, sizeof buffer);
  EXPECT_STREQ(buffer, "\\Morvalin\\Lstcraft\\Lstcraft.ini");
  EXPECT_EQ(LoadStringA(Module(), IDS_MENU_HELP, buffer, sizeof buffer), 75);
}

TEST(Resources, AcceleratorTable) {
  HACCEL table = LoadAcceleratorsA(Module(), MAKEINTRESOURCEA(IDA_PATTERN_DIALOG));
  ASSERT_NE(table, nullptr);
  ACCEL keys[16];
  const int count = CopyAcceleratorTableA(table, keys, 16);
  const struct {
    WORD key;
    bool alt;
    WORD command;
  } expected[] = {{'C', true, 40000}, {'D', true, 40003}, {'H', true, 40004},
                  {'I', true, 40002}, {'L', true, 40001}, {VK_INSERT, false, 40002}};
  ASSERT_EQ(count, 6);
  for (int i = 0; i < count; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(keys[i].key, expected[i].key);
    EXPECT_EQ(keys[i].cmd, expected[i].command);
    EXPECT_EQ(keys[i].fVirt & ~FNOINVERT, FVIRTKEY | (expected[i].alt ? FALT : 0));
  }
  DestroyAcceleratorTable(table);
}

INT_PTR CALLBACK QuietDialog(HWND, UINT message, WPARAM, LPARAM) {
  return message == WM_INITDIALOG ? TRUE : FALSE;
}

TEST(Resources, DialogTemplateHasItsControlsInOrder) {
  INITCOMMONCONTROLSEX init = {sizeof init, ICC_LISTVIEW_CLASSES};
  InitCommonControlsEx(&init);
  HWND dialog =
      CreateDialogParamA(Module(), MAKEINTRESOURCEA(IDD_PATTERN_DIALOG), nullptr, QuietDialog, 0);
  ASSERT_NE(dialog, nullptr);
  char text[256];
  GetWindowTextA(dialog, text, sizeof text);
  EXPECT_STREQ(text, "Listcraft");
  const LONG style = GetWindowLongA(dialog, GWL_STYLE);
  EXPECT_FALSE(style & WS_VISIBLE);
  EXPECT_TRUE(style & WS_THICKFRAME);
  EXPECT_TRUE(style & WS_SYSMENU);
  EXPECT_FALSE(style & (WS_MINIMIZEBOX | WS_MAXIMIZEBOX));
  EXPECT_TRUE(style & WS_CLIPCHILDREN);

  const struct {
    int id;
    const char* className;
    RECT units;  // left, top, width, height in dialog units
    bool visible;
  } controls[] = {
      {IDC_PATTERN_GROUP, "Button", {1, 0, 272, 131}, true},
      {IDC_PATTERN_LIST, "SysListView32", {4, 12, 265, 117}, true},
      {IDC_DIALOG_ICON, "Static", {275, 89, 20, 20}, true},
      {IDC_CREDIT, "Static", {276, 113, 53, 18}, true},
      {IDC_TOOLBAR_PLACE, "Static", {275, 4, 57, 83}, false},
      {IDC_PREVIEW, "Static", {1, 134, 272, 37}, true},
  };
  HWND child = GetWindow(dialog, GW_CHILD);
  for (const auto& c : controls) {
    SCOPED_TRACE(c.id);
    ASSERT_NE(child, nullptr);
    EXPECT_EQ(GetDlgCtrlID(child), c.id);
    GetClassNameA(child, text, sizeof text);
    EXPECT_STRCASEEQ(text, c.className);
    EXPECT_EQ((GetWindowLongA(child, GWL_STYLE) & WS_VISIBLE) != 0, c.visible);
    // The platform maps the origin and the size of a control separately.
    RECT expected = c.units;
    MapDialogRect(dialog, &expected);
    expected.right += expected.left;
    expected.bottom += expected.top;
    RECT actual;
    GetWindowRect(child, &actual);
    MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&actual), 2);
    EXPECT_EQ(actual.left, expected.left);
    EXPECT_EQ(actual.top, expected.top);
    if (c.id != IDC_DIALOG_ICON) {  // an icon control takes the icon's size
      EXPECT_EQ(actual.right, expected.right);
      EXPECT_EQ(actual.bottom, expected.bottom);
    }
    child = GetWindow(child, GW_HWNDNEXT);
  }
  EXPECT_EQ(child, nullptr);

  const LONG list = GetWindowLongA(GetDlgItem(dialog, IDC_PATTERN_LIST), GWL_STYLE);
  EXPECT_EQ(list & LVS_TYPEMASK, LVS_REPORT);
  const LONG wanted =
      LVS_SHOWSELALWAYS | LVS_SORTASCENDING | LVS_EDITLABELS | LVS_NOSORTHEADER | WS_TABSTOP;
  EXPECT_EQ(list & wanted, wanted);
  // The list view may turn the border into a client edge when it is created.
  EXPECT_TRUE(
      (list & WS_BORDER) ||
      (GetWindowLongA(GetDlgItem(dialog, IDC_PATTERN_LIST), GWL_EXSTYLE) & WS_EX_CLIENTEDGE));
  EXPECT_FALSE(list & LVS_SINGLESEL);
  EXPECT_TRUE(GetWindowLongA(GetDlgItem(dialog, IDC_PATTERN_GROUP), GWL_EXSTYLE) &
              WS_EX_TRANSPARENT);
  EXPECT_NE(SendDlgItemMessageA(dialog, IDC_DIALOG_ICON, STM_GETICON, 0, 0), 0);
  // The preview is text of several lines, each cut at the right edge, that shows '&' as it is
  // and that Tab passes by.
  const LONG preview = GetWindowLongA(GetDlgItem(dialog, IDC_PREVIEW), GWL_STYLE);
  EXPECT_EQ(preview & SS_TYPEMASK, SS_LEFTNOWORDWRAP);
  EXPECT_TRUE(preview & SS_NOPREFIX);
  EXPECT_FALSE(preview & WS_TABSTOP);
  DestroyWindow(dialog);
}

// The colours of one row of a bitmap resource, as 0xRRGGBB.
std::vector<unsigned> BitmapRow(int id, int* width, int* height, int* bits, int row) {
  ScopedBitmap bitmap(static_cast<HBITMAP>(
      LoadImageA(Module(), MAKEINTRESOURCEA(id), IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION)));
  std::vector<unsigned> colours;
  if (!bitmap) return colours;
  DIBSECTION dib;
  GetObjectA(bitmap.get(), sizeof dib, &dib);
  *width = dib.dsBm.bmWidth;
  *height = dib.dsBm.bmHeight;
  *bits = dib.dsBmih.biBitCount;
  ScopedMemoryDc dc(CreateCompatibleDC(nullptr));
  HGDIOBJ old = SelectObject(dc.get(), bitmap.get());
  for (int x = 0; x < *width; ++x) {
    COLORREF c = GetPixel(dc.get(), x, row);
    colours.push_back((GetRValue(c) << 16) | (GetGValue(c) << 8) | GetBValue(c));
  }
  SelectObject(dc.get(), old);
  return colours;
}

TEST(Resources, BitmapsHaveTheirSizesAndBackgrounds) {
  const struct {
    int id;
    int width, height, bits;
    unsigned background;  // the colour at the top-left pixel
  } bitmaps[] = {
      {IDB_MENU_ITEM, 16, 15, 4, 0xFFFFFF},
      {IDB_STATE_IMAGES, 24, 12, 8, 0xFF00FF},
      {IDB_TOOLBAR, 96, 16, 8, 0xC0C0C0},
  };
  for (const auto& b : bitmaps) {
    SCOPED_TRACE(b.id);
    int width = 0, height = 0, bits = 0;
    std::vector<unsigned> row = BitmapRow(b.id, &width, &height, &bits, 0);
    ASSERT_FALSE(row.empty());
    EXPECT_EQ(width, b.width);
    EXPECT_EQ(height, b.height);
    EXPECT_EQ(bits, b.bits);
    EXPECT_EQ(row[0], b.background);
  }
  // State image 1 is blank; state image 2 shows yellow on its dark red square.
  int width, height, bits;
  std::vector<unsigned> middle = BitmapRow(IDB_STATE_IMAGES, &width, &height, &bits, 6);
  ASSERT_EQ(middle.size(), 24u);
  for (int x = 0; x < 12; ++x) EXPECT_EQ(middle[x], 0xFF00FFu) << x;
  int yellow = 0;
  for (int x = 12; x < 24; ++x) yellow += middle[x] == 0xFFE000u ? 1 : 0;
  EXPECT_GT(yellow, 0);

  ScopedImageList states(ImageList_LoadImageA(Module(), MAKEINTRESOURCEA(IDB_STATE_IMAGES), 12, 2,
                                              RGB(255, 0, 255), IMAGE_BITMAP, 0));
  ASSERT_TRUE(states);
  EXPECT_EQ(ImageList_GetImageCount(states.get()), 2);
}

TEST(Resources, IconCursorAndRegistrationScript) {
  for (int size : {16, 32}) {
    ScopedIcon icon(static_cast<HICON>(
        LoadImageA(Module(), MAKEINTRESOURCEA(IDI_LISTCRAFT), IMAGE_ICON, size, size, 0)));
    EXPECT_TRUE(icon) << size;
  }
  HCURSOR hand = LoadCursorA(Module(), MAKEINTRESOURCEA(IDCUR_LINK_HAND));
  ASSERT_NE(hand, nullptr);
  ICONINFO info;
  ASSERT_TRUE(GetIconInfo(hand, &info));
  ScopedBitmap mask(info.hbmMask), colour(info.hbmColor);  // the copies GetIconInfo made
  EXPECT_FALSE(info.fIcon);
  EXPECT_EQ(info.xHotspot, 5u);
  EXPECT_EQ(info.yHotspot, 0u);

  HRSRC script = FindResourceA(Module(), MAKEINTRESOURCEA(IDR_REGISTRY), "REGISTRY");
  ASSERT_NE(script, nullptr);
  const char* text = static_cast<const char*>(LockResource(LoadResource(Module(), script)));
  ASSERT_NE(text, nullptr);
  EXPECT_GT(SizeofResource(Module(), script), 4u);
  EXPECT_EQ(std::string(text, 4), "HKCR");
}

}  // namespace
}  // namespace listcraft
