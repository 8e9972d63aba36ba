// The host's text rules on Windows: a name in the ANSI code page to UTF-8.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "platform/services.h"
#include "platform/text_rules.h"

namespace listcraft {
namespace {

TEST(HostTextRulesWin32, AnsiCodePageToUtf8) {
  if (GetACP() != 1252) GTEST_SKIP() << "the ANSI code page is " << GetACP();
  char out[64];
  // e acute (0xE9) and the euro sign (0x80 in Windows-1252, U+20AC).
  size_t n = HostServices(nullptr).text.AnsiToUtf8("caf\xE9 \x80", out, sizeof out);
  EXPECT_EQ(std::string(out, n), "caf\xC3\xA9 \xE2\x82\xAC");
  EXPECT_EQ(HostServices(nullptr).text.AnsiToUtf8("caf\xE9", out, 4), 0u);
}

}  // namespace
}  // namespace listcraft
