// The "EditInPlace" class: registered once for the process, and a class of that name left by an
// earlier load of the module (whose procedure is gone) is replaced rather than used.
#include <gtest/gtest.h>

#include "dialog/win32/in_place_editor.h"
#include "dialog/win32/pattern_dialog.h"
#include "platform/fake/fake_services.h"

namespace listcraft {
namespace {

LRESULT CALLBACK StaleProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  return DefWindowProcW(window, message, wParam, lParam);
}

TEST(EditInPlaceClass, IsRegisteredOnceAndReplacesAStaleClassOfTheSameName) {
  HINSTANCE instance = GetModuleHandleA(nullptr);
  ASSERT_TRUE(RegisterEditInPlaceClass(instance));
  ASSERT_TRUE(RegisterEditInPlaceClass(instance));
  WNDCLASSEXW info{};
  info.cbSize = sizeof info;
  ASSERT_TRUE(GetClassInfoExW(instance, kEditInPlaceClass, &info));
  EXPECT_EQ(info.lpfnWndProc, &InPlaceEditor::Procedure);

  // What an unloaded and reloaded module finds: the class is there, with another procedure.
  ASSERT_TRUE(UnregisterEditInPlaceClass());
  WNDCLASSEXW stale{};
  stale.cbSize = sizeof stale;
  stale.lpfnWndProc = &StaleProcedure;
  stale.hInstance = instance;
  stale.lpszClassName = kEditInPlaceClass;
  ASSERT_NE(RegisterClassExW(&stale), 0);

  ASSERT_TRUE(RegisterEditInPlaceClass(instance));
  ASSERT_TRUE(GetClassInfoExW(instance, kEditInPlaceClass, &info));
  EXPECT_EQ(info.lpfnWndProc, &InPlaceEditor::Procedure);
  EXPECT_EQ(EditInPlaceInstance(), instance);
}

TEST(PatternDialogRun, WithoutTheDialogResourceReturnsMinusOneAndShowsNothing) {
  // A module without the dialog's resources: no template, accelerators or pictures.
  FakeServices fake;
  PatternDialog dialog(GetModuleHandleA("kernel32.dll"), nullptr,
                       SettingsFile(fake.services, "C:\\Lstcraft.ini"), HostHelpActions());
  EXPECT_EQ(dialog.Run(), kDialogNotRun);
  EXPECT_EQ(dialog.window(), nullptr);
  EXPECT_STREQ(dialog.chosenPattern(), "");
  EXPECT_EQ(fake.profile.writes, 0);
}

}  // namespace
}  // namespace listcraft
