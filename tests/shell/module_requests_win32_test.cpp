// The module's request handler on a bundle of fakes: the copy and the settings reads go through
// the services it is given, never the host's.
#include "shell/win32/module_requests.h"

#include <gtest/gtest.h>

#include "dialog/win32/help_file.h"
#include "platform/fake/fake_services.h"
#include "platform/os_types.h"
#include "settings/settings_file.h"
#include "shell/win32/com_support.h"
#include "fake_data_object_win32.h"

namespace listcraft {
namespace {

TEST(ModuleRequests, SettingsAndCopyGoThroughTheServicesItIsGiven) {
  FakeServices fake;
  // Names that exist in the fake file system only: the host's could not copy them.
  fake.files.AddFile("C:\\Docs\\a.txt", 3);
  fake.files.AddDirectory("C:\\Docs\\sub");
  fake.files.AddFile("C:\\Lstcraft.ini").content =
      "[General]\r\nDefaultPattern=%n|\r\nAlwaysShowDialog=1\r\n";
  ModuleRequests requests(fake.services, NamedSettingsPath(fake.services, "C:\\Lstcraft.ini"),
                          HostHelpActions());

  EXPECT_EQ(requests.DefaultPattern(), "%n|");
  EXPECT_TRUE(requests.ReadAlwaysShowDialog());

  FakeDataObject data({"C:\\Docs\\a.txt", "C:\\Docs\\sub"});
  FORMATETC format{CF_HDROP, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
  {
    ScopedMedium medium;
    ASSERT_TRUE(medium.Get(&data, &format));
    EXPECT_TRUE(requests.CopyFileNames(static_cast<HDROP>(medium.global()), "%n%e|%s;"));
  }
  EXPECT_EQ(fake.clipboard.text, "a.txt|3;sub|0;");
  EXPECT_EQ(fake.clipboard.calls, 1);
  EXPECT_EQ(data.mediaOut(), 0);

  // Without the settings file: the fallbacks.
  fake.files.Remove("C:\\Lstcraft.ini");
  EXPECT_EQ(requests.DefaultPattern(), kDefaultPattern);
  EXPECT_FALSE(requests.ReadAlwaysShowDialog());
  EXPECT_EQ(fake.profile.writes, 0);
}

// A pattern stored in an ANSI file (the fake's Windows-1252) reaches the clipboard with its
// characters, in UTF-8, cut to the pattern length by the store.
TEST(ModuleRequests, TheStoredPatternReachesTheCopyInUtf8) {
  FakeServices fake;
  fake.files.AddFile("C:\\Docs\\a.txt", 3);
  fake.profile.UseWindows1252();
  fake.files.AddFile("C:\\Lstcraft.ini").content =
      "[General]\r\nDefaultPattern=\xAB%n\xBB" + std::string(300, ';') + "\r\n";
  ModuleRequests requests(fake.services, NamedSettingsPath(fake.services, "C:\\Lstcraft.ini"),
                          HostHelpActions());
  const std::string pattern = requests.DefaultPattern();
  EXPECT_EQ(pattern, "\xC2\xAB%n\xC2\xBB" + std::string(251, ';'));
  FakeDataObject data({"C:\\Docs\\a.txt"});
  FORMATETC format{CF_HDROP, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
  {
    ScopedMedium medium;
    ASSERT_TRUE(medium.Get(&data, &format));
    EXPECT_TRUE(requests.CopyFileNames(static_cast<HDROP>(medium.global()), pattern.c_str()));
  }
  EXPECT_EQ(fake.clipboard.text,
            "\xC2\xAB"
            "a\xC2\xBB" +
                std::string(251, ';'));
  EXPECT_EQ(fake.profile.writes, 0);
}

}  // namespace
}  // namespace listcraft
