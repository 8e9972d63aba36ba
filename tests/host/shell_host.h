// Plays the Windows shell's part for the module through the platform's real COM and registry:
// the context menu of a selection and a drop on a ".Listcraft" file, as Explorer does them.
// Wine's own explorer loads neither kind of handler, so tests, scripts/try and the benchmark
// use this instead.
#pragma once

#include <windows.h>

#include <objidl.h>
#include <shobjidl.h>

#include <string>
#include <vector>

#include "shell/win32/com_support.h"

namespace listcraft {
namespace host {

/// The shell's own data object for `paths`, which must all lie in one folder: the folder's
/// IShellFolder::GetUIObjectOf(IID_IDataObject) on the items' relative ids.
bool MakeSelection(const std::vector<std::string>& paths, ComPtr<IDataObject>* out,
                   std::string* error);

/// The item array of `selection` as Explorer builds it for a command: from the folder's data
/// object (SHCreateShellItemArrayFromDataObject).
bool MakeItemArray(IDataObject* selection, ComPtr<IShellItemArray>* out, std::string* error);

/// An item array of the shell's virtual folder CSIDL `folder` (no file-system path), from its
/// id list.
bool MakeVirtualItemArray(int folder, ComPtr<IShellItemArray>* out, std::string* error);

/// The class of a registered handler, read as registration wrote it.
bool ReadContextMenuHandler(bool directory, CLSID* clsid, std::string* error);
bool ReadDropHandler(CLSID* clsid, std::string* error);

/// The user's SendTo entry, "<SendTo>\Copy Names to clip.Listcraft".
std::string SendToEntryPath();

/// Holds Control in this thread's keyboard state (what GetKeyState reads) for its life.
class ControlKey {
 public:
  explicit ControlKey(bool hold);
  ~ControlKey();
  ControlKey(const ControlKey&) = delete;
  ControlKey& operator=(const ControlKey&) = delete;

 private:
  bool held_;
  BYTE saved_[256];
};

struct MenuRun {
  HRESULT created = E_FAIL;  ///< CoCreateInstance
  HRESULT initialized = E_FAIL;
  HRESULT queried = E_FAIL;  ///< QueryContextMenu: success code holds the ids used
  int itemPosition = -1;     ///< where "List&craft" stands in the menu, -1 when missing
  UINT commandOffset = 0;
  std::string helpA;         ///< GetCommandString GCS_HELPTEXTA
  std::wstring helpW;        ///< GetCommandString GCS_HELPTEXTW
  HRESULT invoked = E_FAIL;  ///< InvokeCommand
  double invokeSeconds = 0;  ///< how long InvokeCommand took
};

/// One context-menu request: create the registered handler, Initialize it with `selection`,
/// build a real menu with `flags`, find the item, read its help text and invoke it with
/// Control held or not. Everything is released before the call returns.
MenuRun RunContextMenu(const CLSID& clsid, IDataObject* selection, UINT flags, bool control);

struct SubCommandView {
  std::string title;
  EXPCMDFLAGS flags = 0;
  EXPCMDSTATE state = 0;
};

struct CommandRun {
  HRESULT created = E_FAIL;  ///< CoCreateInstance for IExplorerCommand
  HRESULT sited = E_FAIL;    ///< IObjectWithSite::SetSite with a site of the host's
  std::string title;
  std::string icon;
  EXPCMDFLAGS flags = 0;
  EXPCMDSTATE state = 0;        ///< GetState with the items
  EXPCMDSTATE stateNone = 0;    ///< GetState with no array
  HRESULT enumerated = E_FAIL;  ///< EnumSubCommands
  std::vector<SubCommandView> subCommands;
  int invokedIndex = -1;     ///< the sub-command invoked, -1 when none had the title asked
  HRESULT invoked = E_FAIL;  ///< its Invoke
  double invokeSeconds = 0;
};

/// One Windows 11 menu: create the command of class `clsid`, give it a site, read its title,
/// icon, flags and state for `items` (and for no array), enumerate its sub-commands and invoke
/// the one titled `invoke` (none when empty) with `items`, Control held or not. Everything is
/// released before the call returns.
CommandRun RunCommand(const CLSID& clsid, IShellItemArray* items, const std::string& invoke,
                      bool control);

struct DropRun {
  HRESULT created = E_FAIL;
  HRESULT loaded = E_FAIL;
  HRESULT entered = E_FAIL;
  DWORD effectAfterEnter = 0;
  HRESULT dropped = E_FAIL;
};

/// One Send To request: the drop handler loaded with `target`, DragEnter and Drop of
/// `selection` with Control held or not.
DropRun RunSendTo(const CLSID& clsid, const std::string& target, IDataObject* selection,
                  bool control);

/// DllCanUnloadNow of the loaded module named `module` ("LSTCRAFT.dll"); E_FAIL when it is not
/// loaded in this process.
HRESULT ModuleCanUnloadNow(const char* module);

/// Pumps this thread's messages until the module may be unloaded (every dialog worker ended)
/// or `timeoutMs` passed. True when it may.
bool WaitForModuleIdle(const char* module, DWORD timeoutMs);

/// The clipboard's CF_TEXT, byte for byte, or (`unicode`) its CF_UNICODETEXT in UTF-8, an
/// unpaired surrogate as U+FFFD; false when it holds none.
bool ReadClipboardText(std::string* text, bool unicode = false);

/// The formats the clipboard offers, one a line in EnumClipboardFormats's order ("format N"),
/// and the locale CF_LOCALE holds ("locale 0xNNNN"); false when it cannot be opened.
bool ReadClipboardFormats(std::string* text);

/// Runs this program again as "<self> clipboard [--unicode] FILE" and waits for it: the
/// clipboard read from a second process, as a user's paste would.
bool ReadClipboardInSecondProcess(const std::string& file, std::string* text, bool unicode = false);

/// UTF-8 and the wide text of the platform's calls (the host's paths and arguments are UTF-8).
std::wstring Widen(const std::string& utf8);
std::string Narrow(const wchar_t* text, size_t units);
std::string Narrow(const std::wstring& text);

std::string HresultText(HRESULT hr);
std::string ClsidText(const CLSID& clsid);

}  // namespace host
}  // namespace listcraft
