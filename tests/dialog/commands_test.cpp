#include <gtest/gtest.h>

#include "dialog/commands.h"
#include "resources/resource.h"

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
      {ID_CMD_COPY, 0, true, DialogCommand::kCopy},   // button
      {ID_CMD_COPY, 1, false, DialogCommand::kCopy},  // Alt+C
      {ID_CMD_CLOSE, 0, true, DialogCommand::kClose},
      {ID_CMD_CLOSE, 1, false, DialogCommand::kClose},
      {ID_CMD_INSERT, 1, false, DialogCommand::kInsert},
      {ID_CMD_DELETE, 0, true, DialogCommand::kDelete},
      {ID_CMD_HELP, 1, false, DialogCommand::kHelp},
      {ID_CMD_DEFAULT, 0, true, DialogCommand::kDefault},
      {40006, 0, true, DialogCommand::kReflect},
      {IDC_PATTERN_LIST, 0x300, true, DialogCommand::kReflect},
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
