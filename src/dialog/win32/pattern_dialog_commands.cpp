// The pattern dialog's commands, list notifications, layout and window position.
#include "dialog/win32/pattern_dialog.h"

#include <commctrl.h>

#include <memory>

#include "dialog/commands.h"
#include "dialog/window_pos.h"
#include "dialog/win32/help_file.h"
#include "dialog/win32/wide_strings.h"
#include "resources/resource.h"

namespace listcraft {
namespace {

Rect ToRect(const RECT& r) { return Rect{r.left, r.top, r.right, r.bottom}; }

}  // namespace

bool PatternDialog::OnCommand(WPARAM wParam, LPARAM lParam, LRESULT* answer) {
  *answer = 0;
  switch (ClassifyCommand(LOWORD(wParam), HIWORD(wParam), lParam != 0)) {
    case DialogCommand::kCopy:
      Copy();
      return true;
    case DialogCommand::kClose:
      Close();
      return true;
    case DialogCommand::kInsert:
      rules_.InsertPattern();
      return true;
    case DialogCommand::kDelete:
      list_.DeleteSelected();
      SetFocus(list_.window());
      return true;
    case DialogCommand::kHelp:
      ShowHelp(window_, helpPath_, help_);
      return true;
    case DialogCommand::kDefault:
      list_.ToggleDefault(list_.rows().GetFocusedRow());
      return true;
    case DialogCommand::kReflect:
      return ReflectToChild(window_, WM_COMMAND, wParam, lParam, answer);
    case DialogCommand::kDefaultProcessing:
      break;
  }
  return false;
}

bool PatternDialog::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* answer) {
  const auto* header = reinterpret_cast<const NMHDR*>(lParam);
  if (header->hwndFrom == nullptr || header->hwndFrom != list_.window()) return false;
  *answer = 0;
  switch (header->code) {
    case LVN_ITEMCHANGED:
      UpdateToolbarState(false);
      // While a cell is edited the preview follows the editor's text instead.
      if (!list_.editor().isOpen()) ShowPreviewOfSelectedRow();
      return true;
    case LVN_DELETEITEM:
      UpdateToolbarState(true);
      return true;
    case LVN_KEYDOWN: {
      const WORD key = reinterpret_cast<const NMLVKEYDOWN*>(lParam)->wVKey;
      if (key == VK_INSERT) {
        rules_.InsertPattern();
      } else if (key == VK_F3) {
        EditFormatOfSelection();
      }
      ReflectToChild(window_, WM_NOTIFY, wParam, lParam, answer);
      return true;
    }
    case LVN_ENDLABELEDITW: {
      // An edit that ends because the window goes after Copy or Close changes nothing and is
      // not checked: its message box would hold the ended run open.
      if (!running_) return true;
      const auto* info = reinterpret_cast<const NMLVDISPINFOW*>(lParam);
      std::unique_ptr<char[]> text = Utf8FromWide(info->item.pszText);
      // What the user typed is held to the 255 characters of a name or pattern; the rows that
      // the fill gave their stored texts keep them whole until the user edits them.
      if (text != nullptr) CutToPatternLength(text.get());
      // Without memory for its UTF-8 form an edit is dropped, as a cancelled one is.
      bool accepted = false;
      if (info->item.pszText == nullptr || text != nullptr) {
        list_.rows().SetEndingEdit(true);
        accepted = rules_.ValidatePatternName(info->item.iItem, info->item.iSubItem, text.get());
        list_.rows().SetEndingEdit(false);
      }
      if (accepted) {
        NMLVDISPINFOW held = *info;
        WideText typed(text.get());
        if (text != nullptr)
          held.item.pszText = typed.ok() ? const_cast<wchar_t*>(typed.get()) : nullptr;
        ReflectToChild(window_, WM_NOTIFY, wParam, reinterpret_cast<LPARAM>(&held), answer);
      }
      *answer = 0;
      // A refused or cancelled edit leaves the row as it was.
      ShowPreviewOfSelectedRow();
      return true;
    }
    default:
      return false;  // reflected to the list
  }
}

void PatternDialog::EditFormatOfSelection() {
  const int row = list_.rows().GetNextSelected(-1);
  if (row >= 0) list_.EditCell(row, kFormatColumn);
}

void PatternDialog::UpdateToolbarState(bool itemDeleted) {
  const ToolbarState state =
      listcraft::UpdateToolbarState(list_.rows().GetSelectedCount(), itemDeleted);
  EnableButton(ID_CMD_COPY, state.copyEnabled);
  EnableButton(ID_CMD_DELETE, state.deleteEnabled);
}

void PatternDialog::Copy() {
  rules_.TakeChosenPattern();
  rules_.SavePatternList();
  QuitHelp(window_, help_);
  EndRun(kDialogCopy);
}

void PatternDialog::Close() {
  QuitHelp(window_, help_);
  EndRun(kDialogClose);
}

void PatternDialog::EndRun(int32_t result) {
  result_ = result;
  running_ = false;
  // The loop is blocked waiting for a message; this one wakes it to see the cleared flag.
  PostMessageW(window_, WM_NULL, 0, 0);
}

bool PatternDialog::OnSize(WPARAM, LPARAM lParam, LRESULT* answer) {
  resizer_.Resize(LOWORD(lParam), HIWORD(lParam));
  *answer = 0;
  return true;
}

bool PatternDialog::OnGetMinMaxInfo(WPARAM, LPARAM lParam, LRESULT* answer) {
  if (minTrackSize_.cx == 0 && minTrackSize_.cy == 0) return false;
  auto* info = reinterpret_cast<MINMAXINFO*>(lParam);
  info->ptMinTrackSize.x = minTrackSize_.cx;
  info->ptMinTrackSize.y = minTrackSize_.cy;
  *answer = 0;
  return true;
}

bool PatternDialog::OnDestroy(WPARAM, LPARAM, LRESULT* answer) {
  SaveWindowPos();
  *answer = 0;
  return true;
}

void PatternDialog::RestoreWindowPos() {
  Rect stored{};
  const bool haveStored = settings_.ReadWindowPos(&stored);
  RECT work;
  const bool haveWork = SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0) != FALSE;
  Rect workArea = ToRect(work);
  RECT frame;
  GetWindowRect(window_, &frame);
  const WindowPosPlan plan =
      listcraft::RestoreWindowPos(haveStored ? &stored : nullptr, haveWork ? &workArea : nullptr,
                                  ToRect(frame), minTrackSize_.cx, minTrackSize_.cy);
  switch (plan.choice) {
    case WindowPosChoice::kStored:
      MoveWindow(window_, plan.rect.left, plan.rect.top, plan.rect.right - plan.rect.left,
                 plan.rect.bottom - plan.rect.top, TRUE);
      break;
    case WindowPosChoice::kCentred:
      SetWindowPos(window_, nullptr, plan.rect.left, plan.rect.top, 0, 0,
                   SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
      break;
    case WindowPosChoice::kAsIs:
      break;
  }
}

void PatternDialog::SaveWindowPos() {
  RECT frame;
  if (GetWindowRect(window_, &frame)) settings_.WriteWindowPos(ToRect(frame));
}

}  // namespace listcraft
