// The module's request handler on a bundle of fakes: the copy and the settings reads go through
// the services it is given, never the host's.
#include "shell/win32/module_requests.h"

#include <gtest/gtest.h>

#include "dialog/win32/help_file.h"
#include "platform/fake/fake_services.h"
#include "platform/os_types.h"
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

// The copy runs on the engine's services, in UTF-8; the pattern, ANSI as the settings hold it, is
// read through the settings' text rules (the fake's code page is Latin-1).
TEST(ModuleRequests, TheCopyRunsOnTheEngineServicesWithThePatternInUtf8) {
  FakeServices settings, engine;
  engine.files.AddFile("C:\\Docs\\a.txt", 3);
  ModuleRequests requests(settings.services, engine.services, HostHelpActions());
  FakeDataObject data({"C:\\Docs\\a.txt"});
  FORMATETC format{CF_HDROP, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
  {
    ScopedMedium medium;
    ASSERT_TRUE(medium.Get(&data, &format));
    EXPECT_TRUE(requests.CopyFileNames(static_cast<HDROP>(medium.global()), "\xAB%n\xBB"));
  }
  EXPECT_EQ(engine.clipboard.text,
            "\xC2\xAB"
            "a\xC2\xBB");
  EXPECT_EQ(settings.clipboard.calls, 0);
  EXPECT_EQ(settings.files.attributeQueries + settings.files.findDataQueries, 0);
}

}  // namespace
}  // namespace listcraft
