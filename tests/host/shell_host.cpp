#include "shell_host.h"

#include <shlobj.h>
#include <shlwapi.h>

#include <cstdio>
#include <fstream>
#include <sstream>

#include "support/wait_win32.h"

namespace listcraft {
namespace host {
namespace {}  // namespace

std::wstring Widen(const std::string& text) {
  if (text.empty()) return std::wstring();
  int n = MultiByteToWideChar(CP_UTF8, 0, text.c_str(), -1, nullptr, 0);
  std::wstring wide(n > 0 ? n - 1 : 0, L'\0');
  if (n > 1) MultiByteToWideChar(CP_UTF8, 0, text.c_str(), -1, &wide[0], n);
  return wide;
}

std::string Narrow(const wchar_t* text, size_t units) {
  if (units == 0) return std::string();
  int n =
      WideCharToMultiByte(CP_UTF8, 0, text, static_cast<int>(units), nullptr, 0, nullptr, nullptr);
  std::string utf8(n > 0 ? n : 0, '\0');
  if (n > 0) {
    WideCharToMultiByte(CP_UTF8, 0, text, static_cast<int>(units), &utf8[0], n, nullptr, nullptr);
  }
  return utf8;
}

std::string Narrow(const std::wstring& text) { return Narrow(text.data(), text.size()); }

namespace {

// An item id list from the shell allocator, freed with it.
using ScopedIdList = ScopedCoTaskMemory<ITEMIDLIST>;

bool ReadDefaultValue(HKEY root, const std::string& key, std::string* value) {
  char data[512];
  DWORD size = sizeof(data);
  if (RegGetValueA(root, key.c_str(), nullptr, RRF_RT_REG_SZ, nullptr, data, &size) !=
      ERROR_SUCCESS) {
    return false;
  }
  *value = data;
  return true;
}

bool ParseClsid(const std::string& text, CLSID* clsid) {
  std::wstring wide = Widen(text);
  return SUCCEEDED(CLSIDFromString(wide.c_str(), clsid));
}

}  // namespace

std::string HresultText(HRESULT hr) {
  char text[16];
  std::snprintf(text, sizeof(text), "0x%08lX", static_cast<unsigned long>(hr));
  return text;
}

std::string ClsidText(const CLSID& clsid) {
  wchar_t wide[64] = {};
  StringFromGUID2(clsid, wide, 64);
  char text[64] = {};
  WideCharToMultiByte(CP_ACP, 0, wide, -1, text, sizeof(text), nullptr, nullptr);
  return text;
}

bool MakeSelection(const std::vector<std::string>& paths, ComPtr<IDataObject>* out,
                   std::string* error) {
  if (paths.empty()) {
    *error = "no paths";
    return false;
  }
  std::vector<std::string> names;
  std::string folder;
  for (const std::string& path : paths) {
    std::wstring full(32768, L'\0');
    DWORD length = GetFullPathNameW(Widen(path).c_str(), 32768, &full[0], nullptr);
    if (length == 0 || length >= 32768) {
      *error = "bad path: " + path;
      return false;
    }
    full.resize(length);
    std::string whole = Narrow(full);
    while (whole.size() > 3 && whole.back() == '\\') whole.pop_back();
    size_t slash = whole.rfind('\\');
    std::string parent = whole.substr(0, slash == 2 ? 3 : slash);
    if (folder.empty()) folder = parent;
    if (lstrcmpiW(Widen(folder).c_str(), Widen(parent).c_str()) != 0) {
      *error = "the paths are not in one folder: " + path;
      return false;
    }
    names.push_back(whole.substr(slash + 1));
  }
  ComPtr<IShellFolder> desktop;
  if (FAILED(SHGetDesktopFolder(desktop.Receive()))) {
    *error = "no desktop folder";
    return false;
  }
  ScopedIdList folderId;
  std::wstring wideFolder = Widen(folder);
  if (FAILED(desktop->ParseDisplayName(nullptr, nullptr, &wideFolder[0], nullptr,
                                       folderId.Receive(), nullptr))) {
    *error = "cannot parse folder " + folder;
    return false;
  }
  ComPtr<IShellFolder> parent;
  if (FAILED(
          desktop->BindToObject(folderId.get(), nullptr, IID_IShellFolder, parent.ReceiveVoid()))) {
    *error = "cannot bind folder " + folder;
    return false;
  }
  std::vector<ScopedIdList> items;
  items.reserve(names.size());
  std::vector<PCUITEMID_CHILD> children;
  children.reserve(names.size());
  for (const std::string& name : names) {
    items.emplace_back();
    std::wstring wide = Widen(name);
    if (FAILED(parent->ParseDisplayName(nullptr, nullptr, &wide[0], nullptr, items.back().Receive(),
                                        nullptr))) {
      *error = "no such item: " + folder + "\\" + name;
      return false;
    }
    children.push_back(reinterpret_cast<PCUITEMID_CHILD>(items.back().get()));
  }
  HRESULT hr = parent->GetUIObjectOf(nullptr, static_cast<UINT>(children.size()), children.data(),
                                     IID_IDataObject, nullptr, out->ReceiveVoid());
  if (FAILED(hr)) {
    *error = "GetUIObjectOf failed " + HresultText(hr);
    return false;
  }
  return true;
}

bool MakeItemArray(IDataObject* selection, ComPtr<IShellItemArray>* out, std::string* error) {
  HRESULT hr =
      SHCreateShellItemArrayFromDataObject(selection, IID_IShellItemArray, out->ReceiveVoid());
  if (FAILED(hr)) *error = "SHCreateShellItemArrayFromDataObject failed " + HresultText(hr);
  return SUCCEEDED(hr);
}

bool MakeVirtualItemArray(int folder, ComPtr<IShellItemArray>* out, std::string* error) {
  ScopedIdList id;
  HRESULT hr = SHGetSpecialFolderLocation(nullptr, folder, id.Receive());
  if (SUCCEEDED(hr)) {
    PCIDLIST_ABSOLUTE ids[] = {id.get()};
    hr = SHCreateShellItemArrayFromIDLists(1, ids, out->Receive());
  }
  if (FAILED(hr)) *error = "no item array of the virtual folder " + HresultText(hr);
  return SUCCEEDED(hr);
}

namespace {

// A site as Explorer gives one; the command only keeps it.
class HostSite final : public IUnknown {
 public:
  STDMETHODIMP QueryInterface(REFIID riid, void** ppv) override {
    *ppv = IsEqualIID(riid, IID_IUnknown) ? this : nullptr;
    if (!*ppv) return E_NOINTERFACE;
    AddRef();
    return S_OK;
  }
  STDMETHODIMP_(ULONG) AddRef() override { return ++refCount; }
  STDMETHODIMP_(ULONG) Release() override { return --refCount; }
  ULONG refCount = 1;
};

std::string TakeText(LPWSTR text) {
  std::string utf8 = text ? Narrow(text, wcslen(text)) : std::string();
  CoTaskMemFree(text);
  return utf8;
}

}  // namespace

CommandRun RunCommand(const CLSID& clsid, IShellItemArray* items, const std::string& invoke,
                      bool control) {
  CommandRun run;
  HostSite site;
  {
    ComPtr<IExplorerCommand> command;
    run.created = CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IID_IExplorerCommand,
                                   command.ReceiveVoid());
    if (FAILED(run.created)) return run;
    ComPtr<IObjectWithSite> withSite;
    if (SUCCEEDED(command->QueryInterface(IID_IObjectWithSite, withSite.ReceiveVoid()))) {
      run.sited = withSite->SetSite(&site);
    }
    LPWSTR text = nullptr;
    if (SUCCEEDED(command->GetTitle(items, &text))) run.title = TakeText(text);
    text = nullptr;
    if (SUCCEEDED(command->GetIcon(items, &text))) run.icon = TakeText(text);
    command->GetFlags(&run.flags);
    command->GetState(items, TRUE, &run.state);
    command->GetState(nullptr, TRUE, &run.stateNone);
    ComPtr<IEnumExplorerCommand> subCommands;
    run.enumerated = command->EnumSubCommands(subCommands.Receive());
    if (SUCCEEDED(run.enumerated) && subCommands) {
      ComPtr<IExplorerCommand> sub;
      ULONG fetched = 0;
      while (subCommands->Next(1, sub.Receive(), &fetched) == S_OK && fetched == 1) {
        SubCommandView view;
        text = nullptr;
        if (SUCCEEDED(sub->GetTitle(items, &text))) view.title = TakeText(text);
        sub->GetFlags(&view.flags);
        sub->GetState(items, TRUE, &view.state);
        if (!invoke.empty() && run.invokedIndex < 0 && view.title == invoke) {
          run.invokedIndex = static_cast<int>(run.subCommands.size());
          ControlKey key(control);
          LARGE_INTEGER start, end, frequency;
          QueryPerformanceFrequency(&frequency);
          QueryPerformanceCounter(&start);
          run.invoked = sub->Invoke(items, nullptr);
          QueryPerformanceCounter(&end);
          run.invokeSeconds =
              static_cast<double>(end.QuadPart - start.QuadPart) / frequency.QuadPart;
        }
        run.subCommands.push_back(view);
      }
    }
    if (withSite) withSite->SetSite(nullptr);
  }
  return run;
}

bool ReadContextMenuHandler(bool directory, CLSID* clsid, std::string* error) {
  std::string key =
      std::string(directory ? "Directory" : "*") + "\\shellex\\ContextMenuHandlers\\Listcraft";
  std::string text;
  if (!ReadDefaultValue(HKEY_CLASSES_ROOT, key, &text) || !ParseClsid(text, clsid)) {
    *error = "no context-menu handler at HKCR\\" + key;
    return false;
  }
  return true;
}

bool ReadDropHandler(CLSID* clsid, std::string* error) {
  std::string progId, text;
  if (!ReadDefaultValue(HKEY_CLASSES_ROOT, ".Listcraft", &progId) || progId.empty()) {
    *error = "no file type at HKCR\\.Listcraft";
    return false;
  }
  if (!ReadDefaultValue(HKEY_CLASSES_ROOT, progId + "\\ShellEx\\DropHandler", &text) ||
      !ParseClsid(text, clsid)) {
    *error = "no drop handler at HKCR\\" + progId + "\\ShellEx\\DropHandler";
    return false;
  }
  return true;
}

std::string SendToEntryPath() {
  wchar_t folder[MAX_PATH] = {};
  if (FAILED(SHGetFolderPathW(nullptr, CSIDL_SENDTO, nullptr, 0, folder))) return std::string();
  return Narrow(folder, wcslen(folder)) + "\\Copy Names to clip.Listcraft";
}

ControlKey::ControlKey(bool hold) : held_(hold) {
  if (!held_) return;
  GetKeyboardState(saved_);
  BYTE state[256];
  std::copy(saved_, saved_ + 256, state);
  state[VK_CONTROL] |= 0x80;
  state[VK_LCONTROL] |= 0x80;
  SetKeyboardState(state);
}

ControlKey::~ControlKey() {
  if (held_) SetKeyboardState(saved_);
}

MenuRun RunContextMenu(const CLSID& clsid, IDataObject* selection, UINT flags, bool control) {
  MenuRun run;
  ComPtr<IShellExtInit> init;
  run.created =
      CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IID_IShellExtInit, init.ReceiveVoid());
  if (FAILED(run.created)) return run;
  run.initialized = init->Initialize(nullptr, selection, nullptr);
  ComPtr<IContextMenu> menu;
  if (FAILED(init->QueryInterface(IID_IContextMenu, menu.ReceiveVoid()))) return run;

  const UINT idFirst = 100;
  ScopedMenu popupOwner(CreatePopupMenu());
  HMENU popup = popupOwner.get();
  run.queried = menu->QueryContextMenu(popup, 0, idFirst, 0x7FFF, flags);
  int count = GetMenuItemCount(popup);
  for (int i = 0; i < count; ++i) {
    char text[64] = {};
    GetMenuStringA(popup, i, text, sizeof(text), MF_BYPOSITION);
    if (lstrcmpA(text, "List&craft") == 0) {
      run.itemPosition = i;
      run.commandOffset = GetMenuItemID(popup, i) - idFirst;
    }
  }
  if (run.itemPosition >= 0) {
    char helpA[256] = {};
    if (SUCCEEDED(menu->GetCommandString(run.commandOffset, GCS_HELPTEXTA, nullptr, helpA,
                                         sizeof(helpA)))) {
      run.helpA = helpA;
    }
    wchar_t helpW[256] = {};
    if (SUCCEEDED(menu->GetCommandString(run.commandOffset, GCS_HELPTEXTW, nullptr,
                                         reinterpret_cast<char*>(helpW), 256))) {
      run.helpW = helpW;
    }
    CMINVOKECOMMANDINFO info = {};
    info.cbSize = sizeof(info);
    info.lpVerb = MAKEINTRESOURCEA(run.commandOffset);
    info.nShow = SW_SHOWNORMAL;
    ControlKey key(control);
    LARGE_INTEGER start, end, frequency;
    QueryPerformanceFrequency(&frequency);
    QueryPerformanceCounter(&start);
    run.invoked = menu->InvokeCommand(&info);
    QueryPerformanceCounter(&end);
    run.invokeSeconds = static_cast<double>(end.QuadPart - start.QuadPart) / frequency.QuadPart;
  }
  return run;
}

DropRun RunSendTo(const CLSID& clsid, const std::string& target, IDataObject* selection,
                  bool control) {
  DropRun run;
  ComPtr<IPersistFile> file;
  run.created =
      CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IID_IPersistFile, file.ReceiveVoid());
  if (FAILED(run.created)) return run;
  std::wstring wideTarget = Widen(target);
  run.loaded = file->Load(wideTarget.c_str(), STGM_READ);
  ComPtr<IDropTarget> drop;
  if (FAILED(file->QueryInterface(IID_IDropTarget, drop.ReceiveVoid()))) return run;
  DWORD keys = MK_LBUTTON | (control ? MK_CONTROL : 0);
  POINTL point = {0, 0};
  DWORD effect = DROPEFFECT_COPY | DROPEFFECT_LINK;
  run.entered = drop->DragEnter(selection, keys, point, &effect);
  run.effectAfterEnter = effect;
  ControlKey key(control);
  run.dropped = drop->Drop(selection, keys, point, &effect);
  return run;
}

HRESULT ModuleCanUnloadNow(const char* module) {
  HMODULE loaded = GetModuleHandleA(module);
  if (!loaded) return E_FAIL;
  using CanUnload = HRESULT(WINAPI*)();
  CanUnload canUnload = reinterpret_cast<CanUnload>(
      reinterpret_cast<void*>(GetProcAddress(loaded, "DllCanUnloadNow")));
  return canUnload ? canUnload() : E_FAIL;
}

bool WaitForModuleIdle(const char* module, DWORD timeoutMs) {
  return testing_support::WaitUntil([&] { return ModuleCanUnloadNow(module) == S_OK; },
                                    static_cast<int>(timeoutMs));
}

bool ReadClipboardText(std::string* text, bool unicode) {
  ScopedClipboard clipboard;
  for (int attempt = 0; !clipboard.Open(); ++attempt) {
    if (attempt == 49) return false;
    Sleep(20);
  }
  ScopedGlobalLock lock(static_cast<HGLOBAL>(GetClipboardData(unicode ? CF_UNICODETEXT : CF_TEXT)));
  if (!lock.data()) return false;
  size_t length = 0;
  if (unicode) {
    const wchar_t* units = lock.as<const wchar_t>();
    size_t size = lock.size() / sizeof(wchar_t);
    while (length < size && units[length]) ++length;
    *text = Narrow(units, length);
  } else {
    const char* bytes = lock.as<const char>();
    size_t size = lock.size();
    while (length < size && bytes[length]) ++length;
    text->assign(bytes, length);
  }
  return true;
}

bool ReadClipboardFormats(std::string* text) {
  ScopedClipboard clipboard;
  for (int attempt = 0; !clipboard.Open(); ++attempt) {
    if (attempt == 49) return false;
    Sleep(20);
  }
  text->clear();
  char line[64];
  for (UINT format = EnumClipboardFormats(0); format; format = EnumClipboardFormats(format)) {
    std::snprintf(line, sizeof(line), "format %u\n", format);
    *text += line;
  }
  ScopedGlobalLock locale(static_cast<HGLOBAL>(GetClipboardData(CF_LOCALE)));
  if (locale.data() && locale.size() >= sizeof(LCID)) {
    std::snprintf(line, sizeof(line), "locale 0x%04lX\n", *locale.as<const LCID>());
    *text += line;
  }
  return true;
}

bool ReadClipboardInSecondProcess(const std::string& file, std::string* text, bool unicode) {
  char self[MAX_PATH];
  GetModuleFileNameA(nullptr, self, MAX_PATH);
  std::string command = std::string("\"") + self + "\" clipboard " + (unicode ? "--unicode " : "") +
                        "\"" + file + "\"";
  STARTUPINFOA startup = {};
  startup.cb = sizeof(startup);
  PROCESS_INFORMATION process = {};
  DeleteFileA(file.c_str());
  if (!CreateProcessA(nullptr, &command[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                      &process)) {
    return false;
  }
  ScopedHandle thread(process.hThread);
  ScopedHandle child(process.hProcess);
  WaitForSingleObject(child.get(), 30000);
  DWORD code = 1;
  GetExitCodeProcess(child.get(), &code);
  if (code != 0) return false;
  std::ifstream in(file, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  *text = bytes.str();
  return true;
}

}  // namespace host
}  // namespace listcraft
