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
  const unsigned ids[] = {IDS_NAME_EXISTS,   IDS_NAME_INVALID,    IDS_NO_MEMORY,
                          IDS_LINK_URL,      IDS_NEW_NAME_FORM,   IDS_SENDTO_ENTRY,
                          IDS_SETTINGS_FILE, IDS_NAME_UNSTORABLE, IDS_FORMAT_UNSTORABLE,
                          IDS_LOAD_FAILED,   IDS_SAVE_FAILED,     IDS_MENU_HELP,
                          ID_CMD_COPY,       ID_CMD_CLOSE,        ID_CMD_INSERT,
                          ID_CMD_DELETE,     ID_CMD_HELP,         ID_CMD_DEFAULT};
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
  } expected[] = {{'C', true, ID_CMD_COPY},  {'D', true, ID_CMD_DELETE},
                  {'H', true, ID_CMD_HELP},  {'I', true, ID_CMD_INSERT},
                  {'L', true, ID_CMD_CLOSE}, {VK_INSERT, false, ID_CMD_INSERT}};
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

// Where a control lies in the dialog's client area, in pixels.
RECT PlaceIn(HWND dialog, int id) {
  RECT r = {};
  GetWindowRect(GetDlgItem(dialog, id), &r);
  MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&r), 2);
  return r;
}

bool Inside(const RECT& inner, const RECT& outer) {
  return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right &&
         inner.bottom <= outer.bottom;
}

// What the dialog's code and the user rely on in the template: the controls the code looks up
// by id, of the classes it talks to, in the order Tab and the resizer walk them, the list the
// first (and the template's only) stop of Tab, and the arrangement the layout keeps: the list
// inside its group box, the toolbar's place, icon and credit in a column on the right, and the
// preview under the list. The units themselves are the drawing's, not checked here.
TEST(Resources, DialogTemplateHasTheControlsTheDialogUses) {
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
    bool visible;
    bool tabStop;
  } controls[] = {
      {IDC_PATTERN_GROUP, "Button", true, false},  {IDC_PATTERN_LIST, "SysListView32", true, true},
      {IDC_DIALOG_ICON, "Static", true, false},    {IDC_CREDIT, "Static", true, false},
      {IDC_TOOLBAR_PLACE, "Static", false, false}, {IDC_PREVIEW, "Static", true, false},
  };
  RECT client;
  GetClientRect(dialog, &client);
  HWND child = GetWindow(dialog, GW_CHILD);
  for (const auto& c : controls) {
    SCOPED_TRACE(c.id);
    ASSERT_NE(child, nullptr);
    EXPECT_EQ(GetDlgCtrlID(child), c.id);
    GetClassNameA(child, text, sizeof text);
    EXPECT_STRCASEEQ(text, c.className);
    const LONG childStyle = GetWindowLongA(child, GWL_STYLE);
    EXPECT_EQ((childStyle & WS_VISIBLE) != 0, c.visible);
    EXPECT_EQ((childStyle & WS_TABSTOP) != 0, c.tabStop);
    RECT place = PlaceIn(dialog, c.id);
    EXPECT_TRUE(Inside(place, client));
    EXPECT_LT(place.left, place.right);
    EXPECT_LT(place.top, place.bottom);
    child = GetWindow(child, GW_HWNDNEXT);
  }
  EXPECT_EQ(child, nullptr);
  EXPECT_EQ(GetNextDlgTabItem(dialog, nullptr, FALSE), GetDlgItem(dialog, IDC_PATTERN_LIST));

  const RECT group = PlaceIn(dialog, IDC_PATTERN_GROUP);
  const RECT list = PlaceIn(dialog, IDC_PATTERN_LIST);
  const RECT icon = PlaceIn(dialog, IDC_DIALOG_ICON);
  const RECT credit = PlaceIn(dialog, IDC_CREDIT);
  const RECT toolbar = PlaceIn(dialog, IDC_TOOLBAR_PLACE);
  const RECT preview = PlaceIn(dialog, IDC_PREVIEW);
  EXPECT_TRUE(Inside(list, group));
  for (const RECT& right : {icon, credit, toolbar}) EXPECT_GE(right.left, group.right);
  EXPECT_LE(toolbar.bottom, icon.top);
  EXPECT_LE(icon.bottom, credit.top);
  EXPECT_GE(preview.top, group.bottom);
  EXPECT_EQ(preview.left, group.left);
  EXPECT_EQ(preview.right, group.right);

  const LONG listStyle = GetWindowLongA(GetDlgItem(dialog, IDC_PATTERN_LIST), GWL_STYLE);
  EXPECT_EQ(listStyle & LVS_TYPEMASK, LVS_REPORT);
  const LONG wanted = LVS_SHOWSELALWAYS | LVS_SORTASCENDING | LVS_EDITLABELS | LVS_NOSORTHEADER;
  EXPECT_EQ(listStyle & wanted, wanted);
  // The list view may turn the border into a client edge when it is created.
  EXPECT_TRUE(
      (listStyle & WS_BORDER) ||
      (GetWindowLongA(GetDlgItem(dialog, IDC_PATTERN_LIST), GWL_EXSTYLE) & WS_EX_CLIENTEDGE));
  EXPECT_FALSE(listStyle & LVS_SINGLESEL);
  EXPECT_TRUE(GetWindowLongA(GetDlgItem(dialog, IDC_PATTERN_GROUP), GWL_EXSTYLE) &
              WS_EX_TRANSPARENT);
  EXPECT_NE(SendDlgItemMessageA(dialog, IDC_DIALOG_ICON, STM_GETICON, 0, 0), 0);
  // The preview is text of several lines, each cut at the right edge, that shows '&' as it is.
  const LONG previewStyle = GetWindowLongA(GetDlgItem(dialog, IDC_PREVIEW), GWL_STYLE);
  EXPECT_EQ(previewStyle & SS_TYPEMASK, SS_LEFTNOWORDWRAP);
  EXPECT_TRUE(previewStyle & SS_NOPREFIX);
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
