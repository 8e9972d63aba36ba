#include "dialog/commands.h"

namespace listcraft {

DialogCommand ClassifyCommand(int id, int code, bool fromControl) {
  switch (id) {
    case kCommandOk:
      if (code == 0) return DialogCommand::kCopy;
      break;
    case kCommandCancel:
      if (code == 0) return DialogCommand::kClose;
      break;
    case ID_CMD_COPY:
      return DialogCommand::kCopy;
    case ID_CMD_CLOSE:
      return DialogCommand::kClose;
    case ID_CMD_INSERT:
      return DialogCommand::kInsert;
    case ID_CMD_DELETE:
      return DialogCommand::kDelete;
    case ID_CMD_HELP:
      return DialogCommand::kHelp;
    case ID_CMD_DEFAULT:
      return DialogCommand::kDefault;
    default:
      break;
  }
  return fromControl ? DialogCommand::kReflect : DialogCommand::kDefaultProcessing;
}

ToolbarState UpdateToolbarState(int selectedCount, bool itemDeleted) {
  const int n = itemDeleted ? selectedCount - 1 : selectedCount;
  return ToolbarState{n == 1, n != 0};
}

}  // namespace listcraft
