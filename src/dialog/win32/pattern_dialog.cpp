#include "dialog/win32/pattern_dialog.h"

#include <commctrl.h>

#include <cstring>
#include <cwchar>

#include "dialog/commands.h"
#include "dialog/layout.h"
#include "dialog/win32/help_file.h"
#include "dialog/win32/in_place_editor.h"
#include "dialog/win32/size_grip.h"
#include "dialog/win32/wide_strings.h"
#include "platform/guarded.h"
#include "resources/resource.h"

namespace listcraft {
namespace {

constexpr int kStateImageWidth = 12;
constexpr int kToolbarImageSize = 16;
constexpr int kLabelBuffer = 40;  // 39 characters and the second NUL of the toolbar's list
constexpr size_t kPreviewBuffer = 4096;
// The longest string of the string table that the dialog loads, in UTF-16 units.
constexpr int kStringUnits = 1024;
// Posted at the end of the initialisation when the fill could not load the patterns.
constexpr UINT kReportFailedLoad = WM_APP + 0x1E;

}  // namespace

void UnregisterDialogClasses() { UnregisterEditInPlaceClass(); }

size_t WindowPrompts::LoadText(unsigned id, char* out, size_t size) {
  if (size == 0) return 0;
  out[0] = '\0';
  wchar_t text[kStringUnits];
  const int copied = LoadStringW(instance_, id, text, kStringUnits);
  return copied > 0 ? WideToUtf8(text, static_cast<size_t>(copied), out, size) : 0;
}

void WindowPrompts::ShowMessage(const char* text, const char* caption) {
  WideText wideText(text);
  WideText wideCaption(caption);
  MessageBoxW(owner_, wideText.get(), wideCaption.get(), MB_OK);
}

const MessageEntry<PatternDialog> PatternDialog::kMessages[] = {
    {WM_INITDIALOG, &PatternDialog::OnInitDialog},
    {WM_COMMAND, &PatternDialog::OnCommand},
    {WM_NOTIFY, &PatternDialog::OnNotify},
    {WM_SIZE, &PatternDialog::OnSize},
    {WM_GETMINMAXINFO, &PatternDialog::OnGetMinMaxInfo},
    {WM_DESTROY, &PatternDialog::OnDestroy},
    {kCellTextChanged, &PatternDialog::OnCellTextChanged},
    {kReportFailedLoad, &PatternDialog::OnReportFailedLoad},
};

PatternDialog::PatternDialog(HINSTANCE instance, const char* initialPattern,
                             const SettingsFile& settings, HelpActions& help)
    : instance_(instance),
      accelerators_(LoadAcceleratorsW(instance, MAKEINTRESOURCEW(IDA_PATTERN_DIALOG))),
      settings_(settings),
      help_(help),
      prompts_(instance),
      list_(instance),
      rules_(list_.rows(), settings_, prompts_, initialPattern),
      stateImages_(ImageList_LoadImageW(instance, MAKEINTRESOURCEW(IDB_STATE_IMAGES),
                                        kStateImageWidth, 2, RGB(255, 0, 255), IMAGE_BITMAP,
                                        LR_DEFAULTCOLOR)) {}

PatternDialog::~PatternDialog() {
  if (window_ != nullptr && IsWindow(window_)) DestroyWindow(window_);
  // Accelerator tables loaded from resources are freed with their module.
}

// The window and the loop are Unicode: a character that the ANSI code page lacks would be lost
// on its way through an ANSI window or loop, and an ANSI dialog makes its list view send its
// notifications with ANSI text.
int32_t PatternDialog::Run() {
  HWND created =
      CreateDialogParamW(instance_, MAKEINTRESOURCEW(IDD_PATTERN_DIALOG), nullptr,
                         &PatternDialog::DialogProcedure, reinterpret_cast<LPARAM>(this));
  if (created == nullptr) return kDialogNotRun;
  ShowWindow(created, SW_SHOW);
  MSG message;
  for (;;) {
    const BOOL got = GetMessageW(&message, nullptr, 0, 0);
    if (got == 0 || got == -1 || !running_) break;
    if (accelerators_ != nullptr && TranslateAcceleratorW(created, accelerators_, &message)) {
      continue;
    }
    if (IsDialogMessageW(created, &message)) continue;
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
  // Also after a quit message: edits that end as the window goes are not checked any more.
  running_ = false;
  DestroyWindow(created);
  return result_;
}

INT_PTR CALLBACK PatternDialog::DialogProcedure(HWND window, UINT message, WPARAM wParam,
                                                LPARAM lParam) noexcept {
  if (message == WM_INITDIALOG) {
    auto* self = reinterpret_cast<PatternDialog*>(lParam);
    SetWindowLongPtrW(window, DWLP_USER, lParam);
    self->window_ = window;
    self->prompts_.SetOwner(window);
  }
  auto* self = reinterpret_cast<PatternDialog*>(GetWindowLongPtrW(window, DWLP_USER));
  if (self == nullptr) return FALSE;
  const INT_PTR handled =
      Guarded([&] { return self->OnDialogMessage(message, wParam, lParam); }, INT_PTR{FALSE});
  if (message == WM_NCDESTROY) {
    SetWindowLongPtrW(window, DWLP_USER, 0);
    self->window_ = nullptr;
    self->prompts_.SetOwner(nullptr);
  }
  return handled;
}

INT_PTR PatternDialog::OnDialogMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  LRESULT answer = 0;
  // What the dialog does not handle of its children's messages goes back to the child.
  if (!DispatchMessageTable(this, kMessages, message, wParam, lParam, &answer) &&
      !ReflectToChild(window_, message, wParam, lParam, &answer)) {
    return FALSE;
  }
  // WM_INITDIALOG's focus flag and a colour request's brush are answers themselves (no brush
  // means the dialog's default colours); every other answer goes through DWLP_MSGRESULT.
  if (message == WM_INITDIALOG || IsControlColorMessage(message)) {
    return static_cast<INT_PTR>(answer);
  }
  SetWindowLongPtrW(window_, DWLP_MSGRESULT, answer);
  return TRUE;
}

bool PatternDialog::OnInitDialog(WPARAM, LPARAM, LRESULT* answer) {
  HICON icon = LoadIconW(instance_, MAKEINTRESOURCEW(IDI_LISTCRAFT));
  SendMessageW(window_, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(icon));
  SendMessageW(window_, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(icon));
  SetUpLink();
  CreateToolbar();
  SetUpList();
  SetUpLayout();
  EnableButton(ID_CMD_COPY, false);
  RestoreWindowPos();
  rules_.FillPatternList();
  // Said once the window shows, which it does only after this message.
  if (rules_.loadFailed()) PostMessageW(window_, kReportFailedLoad, 0, 0);
  ShowPreviewOfSelectedRow();
  EnableButton(ID_CMD_HELP, BuildHelpPath());
  *answer = TRUE;
  return true;
}

void PatternDialog::SetUpLink() {
  char url[256];
  if (prompts_.LoadText(IDS_LINK_URL, url, sizeof url) == 0) return;
  if (!link_.Attach(GetDlgItem(window_, IDC_CREDIT))) return;
  link_.SetUrl(url);
  link_.SetCursor(LoadCursorW(instance_, MAKEINTRESOURCEW(IDCUR_LINK_HAND)));
}

void PatternDialog::CreateToolbar() {
  toolbar_ = CreateWindowExW(
      0, TOOLBARCLASSNAMEW, nullptr,
      WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN | WS_GROUP | WS_TABSTOP | TBSTYLE_FLAT |
          TBSTYLE_LIST | TBSTYLE_WRAPABLE | CCS_NODIVIDER | CCS_NORESIZE,
      0, 0, 0, 0, window_, reinterpret_cast<HMENU>(static_cast<INT_PTR>(IDC_TOOLBAR)), instance_,
      nullptr);
  if (toolbar_ == nullptr) return;
  SendMessageW(toolbar_, TB_BUTTONSTRUCTSIZE, sizeof(TBBUTTON), 0);
  TBADDBITMAP bitmap{instance_, IDB_TOOLBAR};
  SendMessageW(toolbar_, TB_ADDBITMAP, kToolbarButtonCount, reinterpret_cast<LPARAM>(&bitmap));
  for (const ToolbarButton& entry : kToolbarButtons) {
    wchar_t label[kLabelBuffer + 1] = {};
    LoadStringW(instance_, entry.command, label, kLabelBuffer);
    label[wcslen(label) + 1] = L'\0';
    const LRESULT text = SendMessageW(toolbar_, TB_ADDSTRINGW, 0, reinterpret_cast<LPARAM>(label));
    TBBUTTON button{};
    button.iBitmap = entry.image;
    button.idCommand = entry.command;
    button.fsState = TBSTATE_ENABLED;
    button.fsStyle = BTNS_BUTTON;
    button.iString = text;
    SendMessageW(toolbar_, TB_ADDBUTTONSW, 1, reinterpret_cast<LPARAM>(&button));
  }
  RECT place;
  GetWindowRect(GetDlgItem(window_, IDC_TOOLBAR_PLACE), &place);
  const int width = place.right - place.left;
  SendMessageW(toolbar_, TB_SETBUTTONSIZE, 0, MAKELONG(width, kToolbarImageSize));
  SendMessageW(toolbar_, TB_SETBITMAPSIZE, 0, MAKELONG(kToolbarImageSize, kToolbarImageSize));
  MapWindowPoints(nullptr, window_, reinterpret_cast<POINT*>(&place), 2);
  SetWindowPos(toolbar_, nullptr, place.left, place.top, width, place.bottom - place.top,
               SWP_NOZORDER | SWP_NOACTIVATE);
}

void PatternDialog::SetUpList() {
  HWND list = GetDlgItem(window_, IDC_PATTERN_LIST);
  list_.Attach(list);
  ListView_SetExtendedListViewStyleEx(list, LVS_EX_FULLROWSELECT, LVS_EX_FULLROWSELECT);
  RECT client;
  GetClientRect(list, &client);
  const int half = (client.right - client.left) / 2;
  static const wchar_t* const kHeadings[] = {L"Names", L"Format"};
  for (int column = 0; column < 2; ++column) {
    LVCOLUMNW heading{};
    heading.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_SUBITEM;
    heading.cx = half;
    heading.iSubItem = column;
    heading.pszText = const_cast<wchar_t*>(kHeadings[column]);
    SendMessageW(list, LVM_INSERTCOLUMNW, column, reinterpret_cast<LPARAM>(&heading));
  }
  if (stateImages_.get() != nullptr) {
    // The list destroys its state image list with itself.
    ListView_SetImageList(list, stateImages_.Release(), LVSIL_STATE);
  }
}

void PatternDialog::SetUpLayout() {
  RECT frame;
  GetClientRect(window_, &frame);
  AdjustWindowRectEx(&frame, static_cast<DWORD>(GetWindowLongW(window_, GWL_STYLE)), FALSE,
                     static_cast<DWORD>(GetWindowLongW(window_, GWL_EXSTYLE)));
  minTrackSize_ = SIZE{frame.right - frame.left, frame.bottom - frame.top};
  CreateSizeGrip(window_, WS_VISIBLE | SBS_SIZEBOXBOTTOMRIGHTALIGN, IDC_SIZE_GRIP, instance_);
  resizer_.Attach(window_);
  for (const DialogAnchor& anchor : kDialogAnchors) {
    resizer_.AddControl(GetDlgItem(window_, anchor.controlId), anchor.flags);
  }
}

// The preview is a static control, not a read-only edit box: Wine's multi-line edit shapes its
// text through Uniscribe, which crashed when two dialogs of one process set their text at once.
void PatternDialog::ShowPreview(const char* pattern) {
  HWND line = GetDlgItem(window_, IDC_PREVIEW);
  if (line == nullptr) return;
  char text[kPreviewBuffer];
  text[0] = '\0';
  if (preview_ != nullptr) preview_->Build(pattern, text, sizeof text);
  WideText wide(text);
  SetWindowTextW(line, wide.get());
}

void PatternDialog::ShowPreviewOfSelectedRow() {
  char format[kStoredTextBuffer];
  format[0] = '\0';
  const int row = list_.rows().GetNextSelected(-1);
  if (row >= 0) list_.rows().GetCellText(row, kFormatColumn, format, sizeof format);
  ShowPreview(row >= 0 ? format : nullptr);
}

bool PatternDialog::OnReportFailedLoad(WPARAM, LPARAM, LRESULT* answer) {
  rules_.ReportFailedLoad();
  *answer = 0;
  return true;
}

bool PatternDialog::OnCellTextChanged(WPARAM wParam, LPARAM lParam, LRESULT* answer) {
  *answer = 0;
  if (static_cast<int>(wParam) != kFormatColumn) return true;
  char format[kStoredTextBuffer];
  WindowTextUtf8(reinterpret_cast<HWND>(lParam), format, sizeof format);
  ShowPreview(format);
  return true;
}

bool PatternDialog::BuildHelpPath() {
  return listcraft::BuildHelpPath(instance_, helpPath_, sizeof helpPath_);
}

void PatternDialog::EnableButton(int command, bool enabled) {
  if (toolbar_ != nullptr) SendMessageW(toolbar_, TB_ENABLEBUTTON, command, MAKELONG(enabled, 0));
}

}  // namespace listcraft
