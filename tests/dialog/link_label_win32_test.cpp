// The credit link of a running dialog: hover lights and underlines it, leaving or a cancelled
// mode puts it back, and its colour request reaches it through the dialog's reflection.
#include <gtest/gtest.h>

#include <string>

#include "dialog/win32/link_label.h"
#include "platform/win32/scoped_win32.h"
#include "dialog_thread_win32.h"
#include "resources/resource.h"

namespace listcraft {
namespace {

using testing_support::DialogThread;
using testing_support::TempSettings;

struct Paint {
  COLORREF text;
  COLORREF background;
  bool underlined;
  HBRUSH brush;
};

// What the label would be painted with now: the dialog's answer to its colour request.
Paint AskColours(const DialogThread& dialog, HWND label) {
  ScopedMemoryDc memory(CreateCompatibleDC(nullptr));
  HDC dc = memory.get();
  HGDIOBJ original = SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
  const LRESULT brush = SendMessageA(dialog.window(), WM_CTLCOLORSTATIC,
                                     reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(label));
  LOGFONTA font{};
  GetObjectA(GetCurrentObject(dc, OBJ_FONT), sizeof font, &font);
  Paint paint{GetTextColor(dc), GetBkColor(dc), font.lfUnderline != 0,
              reinterpret_cast<HBRUSH>(brush)};
  SelectObject(dc, original);
  return paint;
}

// Whether the font the label itself paints with is underlined.
bool OwnFontUnderlined(HWND label) {
  HFONT font = reinterpret_cast<HFONT>(SendMessageA(label, WM_GETFONT, 0, 0));
  LOGFONTA logical{};
  if (font == nullptr || GetObjectA(font, sizeof logical, &logical) != sizeof logical) {
    ADD_FAILURE() << "the label has no font";
    return false;
  }
  return logical.lfUnderline != 0;
}

TEST(LinkLabel, HoverLightsAndUnderlinesTheCreditAndLeavingPutsItBack) {
  // The moves below are sent messages, so the real pointer must stay out of the dialog: Wine turns
  // a window mapped under the pointer into a mouse move of its own, and ReleaseCapture adds one
  // at the pointer, and while the label holds the capture such a move (the pointer elsewhere)
  // would end the hover at a moment the test does not choose. Parked in the corner before the
  // dialog opens, the pointer is over no window of this thread.
  ASSERT_TRUE(SetCursorPos(0, 0));
  TempSettings settings("[Patterns]\r\na=b\r\n");
  DialogThread dialog(settings.path());
  ASSERT_TRUE(dialog.opened());
  POINT pointer{};
  RECT frame{};
  ASSERT_TRUE(GetCursorPos(&pointer));
  ASSERT_TRUE(GetWindowRect(dialog.window(), &frame));
  ASSERT_FALSE(PtInRect(&frame, pointer))
      << "the pointer (" << pointer.x << ", " << pointer.y << ") is over the dialog";
  HWND label = GetDlgItem(dialog.window(), IDC_CREDIT);
  ASSERT_NE(label, nullptr);
  EXPECT_EQ(SendMessageA(label, WM_NCHITTEST, 0, 0), HTCLIENT);

  Paint normal = AskColours(dialog, label);
  EXPECT_EQ(normal.text, GetSysColor(COLOR_WINDOWTEXT));
  EXPECT_EQ(normal.background, GetSysColor(COLOR_BTNFACE));
  EXPECT_FALSE(normal.underlined);
  EXPECT_EQ(normal.brush, GetSysColorBrush(COLOR_BTNFACE));

  SendMessageA(label, WM_MOUSEMOVE, 0, MAKELPARAM(2, 2));
  Paint hot = AskColours(dialog, label);
  EXPECT_EQ(hot.text, GetSysColor(COLOR_BTNHIGHLIGHT));
  EXPECT_TRUE(hot.underlined);
  EXPECT_TRUE(OwnFontUnderlined(label));
  // Moving within the label keeps it lit.
  SendMessageA(label, WM_MOUSEMOVE, 0, MAKELPARAM(3, 3));
  EXPECT_EQ(AskColours(dialog, label).text, GetSysColor(COLOR_BTNHIGHLIGHT));

  SendMessageA(label, WM_MOUSEMOVE, 0, MAKELPARAM(-5, -5));
  Paint left = AskColours(dialog, label);
  EXPECT_EQ(left.text, GetSysColor(COLOR_WINDOWTEXT));
  EXPECT_FALSE(left.underlined);
  EXPECT_FALSE(OwnFontUnderlined(label));

  SendMessageA(label, WM_MOUSEMOVE, 0, MAKELPARAM(2, 2));
  EXPECT_TRUE(OwnFontUnderlined(label));
  SendMessageA(label, WM_CANCELMODE, 0, 0);
  EXPECT_EQ(AskColours(dialog, label).text, GetSysColor(COLOR_WINDOWTEXT));
  EXPECT_FALSE(OwnFontUnderlined(label));
}

}  // namespace
}  // namespace listcraft

namespace listcraft {
namespace {

TEST(LinkLabel, KeepsItsOwnCopyOfTheUrlCutTo255Characters) {
  LinkLabel link;
  std::string url = "mailto:someone@example.org?subject=" + std::string(300, 'x');
  link.SetUrl(url.c_str());
  url[0] = 'M';  // the caller's text may change or go
  EXPECT_EQ(std::string(link.url()), "mailto:someone@example.org?subject=" + std::string(220, 'x'));
  link.SetUrl(nullptr);
  EXPECT_STREQ(link.url(), "");
}

}  // namespace
}  // namespace listcraft
