// The pattern dialog's commands: what each WM_COMMAND asks for, the toolbar's buttons in order,
// and the rule that enables Copy and Delete.
#pragma once

#include "resources/resource.h"

namespace listcraft {

/// IDOK and IDCANCEL, as Enter and Esc reach the dialog.
constexpr int kCommandOk = 1;
constexpr int kCommandCancel = 2;

enum class DialogCommand {
  kCopy,               ///< TakeChosenPattern, SavePatternList, close help, result 1
  kClose,              ///< close help, result 2
  kInsert,             ///< InsertPattern
  kDelete,             ///< DeleteSelected, then the focus goes to the list
  kHelp,               ///< the help file at context 40004
  kDefault,            ///< ToggleDefault on the focused row (-1 clears the marker)
  kReflect,            ///< send the command back to the control that sent it
  kDefaultProcessing,  ///< not handled: the platform's dialog processing
};

/// What WM_COMMAND with command `id` and notification `code` asks for; `fromControl` tells
/// whether a control sent it (lParam not null). IDOK and IDCANCEL count only with code 0; the
/// dialog's own commands with any code (accelerators send 1, buttons 0).
DialogCommand ClassifyCommand(int id, int code, bool fromControl);

/// One toolbar button: its command (also the string id of its label) and its image in bitmap
/// 109. kToolbarButtons lists them top to bottom.
struct ToolbarButton {
  int command;
  int image;
};
constexpr ToolbarButton kToolbarButtons[] = {
    {ID_CMD_COPY, 0},   {ID_CMD_CLOSE, 1},   {ID_CMD_INSERT, 2},
    {ID_CMD_DELETE, 3}, {ID_CMD_DEFAULT, 4}, {ID_CMD_HELP, 5},
};
constexpr int kToolbarButtonCount = 6;

struct ToolbarState {
  bool copyEnabled;
  bool deleteEnabled;
};

/// Copy and Delete after a list notification with `selectedCount` rows selected. For the
/// item-deleted notification (`itemDeleted`) the row about to go is still counted as selected,
/// so one less is taken. Copy needs exactly one row, Delete at least one.
ToolbarState UpdateToolbarState(int selectedCount, bool itemDeleted);

}  // namespace listcraft
