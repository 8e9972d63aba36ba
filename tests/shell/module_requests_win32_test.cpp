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
#include "shell_fixture_win32.h"

namespace listcraft {
namespace {

TEST(ModuleRequests, SettingsAndCopyGoThroughTheServicesItIsGiven) {
  FakeServices fake;
  // Names that exist in the fake file system only: the host's could not copy them.
  fake.files.AddFile("C:\\Docs\\a.txt", 3);
  fake.files.AddDirectory("C:\\Docs\\sub");
  fake.files.AddFile(TestSettingsPath()).content =
      "[General]\r\nDefaultPattern=%n|\r\nAlwaysShowDialog=1\r\n";
  ModuleRequests requests(fake.services, fake.services, HostHelpActions());

  char pattern[kPatternBuffer];
  EXPECT_EQ(requests.ReadDefaultPattern(pattern, sizeof pattern, kDefaultPattern), 3u);
  EXPECT_STREQ(pattern, "%n|");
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
  fake.files.Remove(TestSettingsPath());
  EXPECT_EQ(requests.ReadDefaultPattern(pattern, sizeof pattern, kDefaultPattern), 6u);
  EXPECT_STREQ(pattern, kDefaultPattern);
  EXPECT_FALSE(requests.ReadAlwaysShowDialog());
  EXPECT_EQ(fake.profile.writes, 0);
}

// The copy and the settings run on the engine's services, in UTF-8: a pattern stored in the
// file's ANSI code page (the fake's Windows-1252) reaches the clipboard with its characters, and
// the ANSI services are used for nothing but reading the drop.
TEST(ModuleRequests, TheCopyRunsOnTheEngineServicesWithThePatternInUtf8) {
  FakeServices module, engine;
  engine.files.AddFile("C:\\Docs\\a.txt", 3);
  engine.profile.UseWindows1252();
  engine.files.AddFile(TestSettingsPath()).content = "[General]\r\nDefaultPattern=\xAB%n\xBB\r\n";
  ModuleRequests requests(module.services, engine.services, HostHelpActions());
  char pattern[kStoredTextBuffer];
  EXPECT_EQ(requests.ReadDefaultPattern(pattern, sizeof pattern, kDefaultPattern), 6u);
  EXPECT_STREQ(pattern, "«%n»");
  FakeDataObject data({"C:\\Docs\\a.txt"});
  FORMATETC format{CF_HDROP, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
  {
    ScopedMedium medium;
    ASSERT_TRUE(medium.Get(&data, &format));
    EXPECT_TRUE(requests.CopyFileNames(static_cast<HDROP>(medium.global()), pattern));
  }
  EXPECT_EQ(engine.clipboard.text, "«a»");
  EXPECT_EQ(module.clipboard.calls, 0);
  EXPECT_EQ(module.files.attributeQueries + module.files.findDataQueries, 0);
  EXPECT_EQ(module.profile.writes, 0);
}

}  // namespace
}  // namespace listcraft
