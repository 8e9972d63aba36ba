#include <gtest/gtest.h>

#include "dialog/commands.h"

namespace listcraft {
namespace {

TEST(ClassifyCommand, CommandTable) {
  const struct {
    int id;
    int code;
    bool fromControl;
    DialogCommand expected;
  } cases[] = {
      {1, 0, false, DialogCommand::kCopy},  // Enter
      {1, 0, true, DialogCommand::kCopy},
      {1, 1, true, DialogCommand::kReflect},  // IDOK with another code goes back to its sender
      {1, 5, false, DialogCommand::kDefaultProcessing},
      {2, 0, false, DialogCommand::kClose},  // Esc, the close box, Close in the system menu
      {2, 3, true, DialogCommand::kReflect},
      {40000, 0, true, DialogCommand::kCopy},   // button
      {40000, 1, false, DialogCommand::kCopy},  // Alt+C
      {40001, 0, true, DialogCommand::kClose},
      {40001, 1, false, DialogCommand::kClose},
      {40002, 1, false, DialogCommand::kInsert},
      {40003, 0, true, DialogCommand::kDelete},
      {40004, 1, false, DialogCommand::kHelp},
      {40005, 0, true, DialogCommand::kDefault},
      {40006, 0, true, DialogCommand::kReflect},
      {1005, 0x300, true, DialogCommand::kReflect},
      {39999, 0, false, DialogCommand::kDefaultProcessing},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.id << " code " << c.code);
    EXPECT_EQ(ClassifyCommand(c.id, c.code, c.fromControl), c.expected);
  }
}

TEST(UpdateToolbarState, CopyNeedsExactlyOneRowDeleteAtLeastOne) {
  const struct {
    int selected;
    bool itemDeleted;
    bool copy;
    bool del;
  } cases[] = {
      {0, false, false, false}, {1, false, true, true},  {2, false, false, true},
      {3, false, false, true},  {1, true, false, false}, {2, true, true, true},
      {3, true, false, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.selected << " selected, deleting " << c.itemDeleted);
    const ToolbarState state = UpdateToolbarState(c.selected, c.itemDeleted);
    EXPECT_EQ(state.copyEnabled, c.copy);
    EXPECT_EQ(state.deleteEnabled, c.del);
  }
}

}  // namespace
}  // namespace listcraft
