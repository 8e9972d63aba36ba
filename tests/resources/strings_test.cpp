// The string table's texts that other rooms keep a copy of must stay the same text.
#include <gtest/gtest.h>

#include "dialog/dialog_prompts.h"
#include "platform/module_folders.h"
#include "resources/resource.h"

namespace listcraft {
namespace {

TEST(Strings, CopiesOfTheSettingsTextsAgree) {
  EXPECT_STREQ(BuiltInText(kStringSendToEntry), kSendToEntryText);
  EXPECT_STREQ(BuiltInText(kStringSettingsFile), kSettingsFileText);
  EXPECT_EQ(kStringSendToEntry, static_cast<unsigned>(IDS_SENDTO_ENTRY));
  EXPECT_EQ(kStringSettingsFile, static_cast<unsigned>(IDS_SETTINGS_FILE));
}

}  // namespace
}  // namespace listcraft
