// The host's text rules on Windows: a name in the ANSI code page to UTF-16.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "platform/services.h"
#include "platform/text_rules.h"

namespace listcraft {
namespace {

TEST(HostTextRulesWin32, AnsiCodePageToWide) {
  if (GetACP() != 1252) GTEST_SKIP() << "the ANSI code page is " << GetACP();
  char16_t out[64];
  // e acute (0xE9) and the euro sign (0x80 in Windows-1252, U+20AC): the UTF-8 rules read the
  // names of an ANSI drop block through the code page.
  size_t n = HostServices(nullptr).text.AnsiToWide("caf\xE9 \x80", 6, out, 64);
  EXPECT_EQ(std::u16string(out, n), u"caf\u00E9 \u20AC");
}

}  // namespace
}  // namespace listcraft
