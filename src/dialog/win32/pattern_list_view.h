// The dialog's pattern list (control 1005): the default marker in the state-image column, the
// keys Delete, Control+keypad 5 and F2, the cell editor opened by a double-click on a Format
// cell, and the edits that the dialog hands back to it.
#pragma once

#include <windows.h>
#include <commctrl.h>

#include <cstdint>

#include "dialog/win32/in_place_editor.h"
#include "dialog/win32/list_view_rows.h"
#include "dialog/win32/message_map.h"
#include "dialog/win32/subclass.h"

namespace listcraft {

/// Sent to the list's parent each time the text in the cell editor changes; wParam is the
/// edited column, lParam the editor's window.
constexpr UINT kCellTextChanged = WM_APP + 0x1D;

struct CellHit {
  int row;
  int column;
};

class PatternListView : public SubclassedWindow {
 public:
  /// `instance` registers and creates the cell editor's windows.
  explicit PatternListView(HINSTANCE instance) : instance_(instance) {}

  /// True when the list now sends its messages here first.
  bool Attach(HWND list);

  /// The rows as the dialog's rules see them.
  ListViewRows& rows() { return rows_; }

  void ToggleDefault(int row);
  int GetDefaultRow();
  void DeleteSelected();
  void SelectAll();
  /// Opens the cell editor over (`row`, `column`); null when no edit was opened.
  InPlaceEditor* EditCell(int row, int column);
  /// The row (-1 when none) and column under a point in the list's client coordinates.
  CellHit HitTestCell(POINT point);
  /// The row whose marker column (x up to the first state image's right edge) is under the
  /// point, or -1.
  int HitTestMarker(POINT point);
  /// Puts the text of an end-of-edit notification into its cell; a cancelled edit changes
  /// nothing. The notification's answer is 0.
  void ApplyEditedText(const NMLVDISPINFOW& info);

  InPlaceEditor& editor() { return editor_; }

 protected:
  bool OnMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* answer) override;

 private:
  bool OnReflectedNotify(WPARAM wParam, LPARAM lParam, LRESULT* answer);
  bool OnButtonDown(WPARAM wParam, LPARAM lParam, LRESULT* answer);
  bool OnDoubleClick(WPARAM wParam, LPARAM lParam, LRESULT* answer);
  bool OnScroll(WPARAM wParam, LPARAM lParam, LRESULT* answer);
  bool OnDeferredRename(WPARAM wParam, LPARAM lParam, LRESULT* answer);
  bool OnCommand(WPARAM wParam, LPARAM lParam, LRESULT* answer);
  void OnKey(WORD key);
  int ColumnWidths(int32_t* widths, int capacity);

  static const MessageEntry<PatternListView> kMessages[];

  HINSTANCE instance_;
  ListViewRows rows_;
  InPlaceEditor editor_;
};

}  // namespace listcraft
