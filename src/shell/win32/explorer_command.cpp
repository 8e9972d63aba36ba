#include "shell/win32/explorer_command.h"

#include <shlwapi.h>

#include <new>
#include <utility>

#include "engine/win32/copy_win32.h"
#include "platform/win32/guarded_win32.h"
#include "platform/win32/wide_text.h"
#include "resources/resource.h"
#include "shell/win32/class_id_win32.h"

namespace listcraft {
namespace {

// A copy of `text` in the shell's allocator, as IExplorerCommand hands texts out.
HRESULT DuplicateText(const wchar_t* text, LPWSTR* out) {
  if (!out) return E_POINTER;
  *out = nullptr;
  return SHStrDupW(text, out);
}

// What an object of one interface answers as IUnknown: the interface (by its id) and the
// reference count, which starts at 1 for the maker; the last Release deletes the Derived object.
template <class Derived, class Interface, const IID* kIid>
class OneInterfaceObject : public Interface {
 public:
  STDMETHODIMP QueryInterface(REFIID riid, void** ppv) noexcept override {
    return GuardedCom([&] {
      const InterfaceEntry interfaces[] = {{kIid, static_cast<Interface*>(this)}};
      return FindInterface(interfaces, riid, ppv);
    });
  }
  STDMETHODIMP_(ULONG) AddRef() noexcept override {
    return static_cast<ULONG>(InterlockedIncrement(&refCount_));
  }
  STDMETHODIMP_(ULONG) Release() noexcept override {
    LONG count = InterlockedDecrement(&refCount_);
    if (count == 0) delete static_cast<Derived*>(this);
    return static_cast<ULONG>(count);
  }

 protected:
  OneInterfaceObject() = default;
  ~OneInterfaceObject() = default;

 private:
  volatile LONG refCount_ = 1;
  ScopedModuleLock lock_;
};

// What a sub-command does when invoked.
enum class SubCommandKind { kCopy, kDialog };

// One sub-command: a copy with its pattern (the dialog instead when AlwaysShowDialog is on), or
// the pattern dialog. Its title and pattern were read when the menu was built.
class SubCommand final
    : public OneInterfaceObject<SubCommand, IExplorerCommand, &IID_IExplorerCommand> {
 public:
  SubCommand(CommandHandler& handler, SubCommandKind kind, CommandEntry entry)
      : handler_(handler), kind_(kind), entry_(std::move(entry)) {}

  STDMETHODIMP GetTitle(IShellItemArray*, LPWSTR* name) noexcept override {
    return GuardedCom([&] {
      WideText title(entry_.title.c_str(), entry_.title.size());
      if (!title.ok()) return E_OUTOFMEMORY;
      return DuplicateText(title.get(), name);
    });
  }
  STDMETHODIMP GetIcon(IShellItemArray*, LPWSTR* icon) noexcept override {
    if (icon) *icon = nullptr;
    return E_NOTIMPL;
  }
  STDMETHODIMP GetToolTip(IShellItemArray*, LPWSTR* tip) noexcept override {
    if (tip) *tip = nullptr;
    return E_NOTIMPL;
  }
  STDMETHODIMP GetCanonicalName(GUID* name) noexcept override {
    if (name) *name = GUID_NULL;
    return E_NOTIMPL;
  }
  STDMETHODIMP GetState(IShellItemArray*, BOOL, EXPCMDSTATE* state) noexcept override {
    if (!state) return E_POINTER;
    *state = ECS_ENABLED;
    return S_OK;
  }
  STDMETHODIMP GetFlags(EXPCMDFLAGS* flags) noexcept override {
    if (!flags) return E_POINTER;
    *flags = ECF_DEFAULT;
    return S_OK;
  }
  STDMETHODIMP EnumSubCommands(IEnumExplorerCommand** commands) noexcept override {
    if (commands) *commands = nullptr;
    return E_NOTIMPL;
  }

  // E_INVALIDARG without an array; E_FAIL when it names no file, the copy fails or no dialog
  // can be started. The Control key is not read: the sub-commands say what they do.
  STDMETHODIMP Invoke(IShellItemArray* items, IBindCtx*) noexcept override {
    return GuardedCom([&] {
      if (!items) return E_INVALIDARG;
      std::unique_ptr<ShellItemList> names(new (std::nothrow) ShellItemList(items));
      if (!names) return E_OUTOFMEMORY;
      if (names->GetCount() == 0) return E_FAIL;
      if (kind_ == SubCommandKind::kDialog || handler_.ReadAlwaysShowDialog()) {
        return handler_.StartDialog(std::move(names)) ? S_OK : E_FAIL;
      }
      return handler_.CopyNames(*names, entry_.pattern.c_str()) ? S_OK : E_FAIL;
    });
  }

 private:
  friend class OneInterfaceObject<SubCommand, IExplorerCommand, &IID_IExplorerCommand>;
  ~SubCommand() = default;

  CommandHandler& handler_;
  SubCommandKind kind_;
  CommandEntry entry_;
};

// The sub-commands in menu order, shared by an enumerator and its clones.
using CommandRow = std::vector<ComPtr<IExplorerCommand>>;

class CommandEnumerator final : public OneInterfaceObject<CommandEnumerator, IEnumExplorerCommand,
                                                          &IID_IEnumExplorerCommand> {
 public:
  CommandEnumerator(std::shared_ptr<const CommandRow> commands, size_t next)
      : commands_(std::move(commands)), next_(next) {}

  // S_OK when `count` commands were handed out, S_FALSE when fewer were left.
  STDMETHODIMP Next(ULONG count, IExplorerCommand** out, ULONG* fetched) noexcept override {
    if (!out || (!fetched && count != 1)) return E_POINTER;
    ULONG given = 0;
    while (given < count && next_ < commands_->size()) {
      IExplorerCommand* command = (*commands_)[next_++].get();
      command->AddRef();
      out[given++] = command;
    }
    if (fetched) *fetched = given;
    return given == count ? S_OK : S_FALSE;
  }
  STDMETHODIMP Skip(ULONG count) noexcept override {
    size_t left = commands_->size() - next_;
    next_ += count < left ? count : left;
    return count <= left ? S_OK : S_FALSE;
  }
  STDMETHODIMP Reset() noexcept override {
    next_ = 0;
    return S_OK;
  }
  STDMETHODIMP Clone(IEnumExplorerCommand** out) noexcept override {
    if (!out) return E_POINTER;
    *out = new (std::nothrow) CommandEnumerator(commands_, next_);
    return *out ? S_OK : E_OUTOFMEMORY;
  }

 private:
  friend class OneInterfaceObject<CommandEnumerator, IEnumExplorerCommand,
                                  &IID_IEnumExplorerCommand>;
  ~CommandEnumerator() = default;

  std::shared_ptr<const CommandRow> commands_;
  size_t next_;
};

}  // namespace

bool HoldsFileSystemItem(IShellItemArray* items) {
  DWORD count = 0;
  if (!items || FAILED(items->GetCount(&count))) return false;
  // One item that can be named is enough; most selections are decided by their first item.
  std::string path;
  for (DWORD i = 0; i < count; ++i) {
    ComPtr<IShellItem> item;
    if (SUCCEEDED(items->GetItemAt(i, item.Receive())) && ShellItemPath(item.get(), &path)) {
      return true;
    }
  }
  return false;
}

HRESULT ExplorerCommand::Create(CommandHandler& handler, REFIID riid, void** ppv) {
  ExplorerCommand* object = new (std::nothrow) ExplorerCommand(handler);
  if (!object) return E_OUTOFMEMORY;
  object->AddRef();
  HRESULT hr = object->QueryInterface(riid, ppv);
  object->Release();  // destroys the object again when the query failed
  return hr;
}

STDMETHODIMP ExplorerCommand::QueryInterface(REFIID riid, void** ppv) noexcept {
  return GuardedCom([&] {
    const InterfaceEntry interfaces[] = {
        {&IID_IExplorerCommand, static_cast<IExplorerCommand*>(this)},
        {&IID_IObjectWithSite, static_cast<IObjectWithSite*>(this)},
    };
    return FindInterface(interfaces, riid, ppv);
  });
}

STDMETHODIMP_(ULONG) ExplorerCommand::AddRef() noexcept {
  return static_cast<ULONG>(InterlockedIncrement(&refCount_));
}

STDMETHODIMP_(ULONG) ExplorerCommand::Release() noexcept {
  LONG count = InterlockedDecrement(&refCount_);
  if (count == 0) delete this;
  return static_cast<ULONG>(count);
}

STDMETHODIMP ExplorerCommand::GetTitle(IShellItemArray*, LPWSTR* name) noexcept {
  return DuplicateText(kCommandTitle, name);
}

STDMETHODIMP ExplorerCommand::GetIcon(IShellItemArray*, LPWSTR* icon) noexcept {
  return GuardedCom([&] {
    if (!icon) return E_POINTER;
    *icon = nullptr;
    // The module's own path, whatever its language; the resource by id is "-id".
    wchar_t path[MAX_PATH + 8];
    DWORD length = GetModuleFileNameW(Module().instance, path, MAX_PATH);
    if (length == 0 || length >= MAX_PATH) return E_FAIL;
    wsprintfW(path + length, L",-%d", IDI_LISTCRAFT);
    return DuplicateText(path, icon);
  });
}

STDMETHODIMP ExplorerCommand::GetToolTip(IShellItemArray*, LPWSTR* tip) noexcept {
  if (tip) *tip = nullptr;
  return E_NOTIMPL;
}

STDMETHODIMP ExplorerCommand::GetCanonicalName(GUID* name) noexcept {
  if (!name) return E_POINTER;
  *name = kListcraftCommandClsid;
  return S_OK;
}

STDMETHODIMP ExplorerCommand::GetState(IShellItemArray* items, BOOL, EXPCMDSTATE* state) noexcept {
  return GuardedCom([&] {
    if (!state) return E_POINTER;
    *state = HoldsFileSystemItem(items) ? ECS_ENABLED : ECS_HIDDEN;
    return S_OK;
  });
}

STDMETHODIMP ExplorerCommand::Invoke(IShellItemArray*, IBindCtx*) noexcept { return E_NOTIMPL; }

STDMETHODIMP ExplorerCommand::GetFlags(EXPCMDFLAGS* flags) noexcept {
  if (!flags) return E_POINTER;
  *flags = ECF_HASSUBCOMMANDS;
  return S_OK;
}

STDMETHODIMP ExplorerCommand::EnumSubCommands(IEnumExplorerCommand** commands) noexcept {
  return GuardedCom([&] {
    if (!commands) return E_POINTER;
    *commands = nullptr;
    auto row = std::make_shared<CommandRow>();
    auto add = [&](SubCommandKind kind, CommandEntry entry) {
      SubCommand* made = new (std::nothrow) SubCommand(handler_, kind, std::move(entry));
      if (!made) return false;
      ComPtr<IExplorerCommand> command = ComPtr<IExplorerCommand>::Adopt(made);
      row->push_back(command);
      return true;
    };
    for (CommandEntry& entry : handler_.ReadMenu()) {
      if (!add(SubCommandKind::kCopy, std::move(entry))) return E_OUTOFMEMORY;
    }
    if (!add(SubCommandKind::kDialog, CommandEntry{kPatternsTitle, std::string()})) {
      return E_OUTOFMEMORY;
    }
    *commands = new (std::nothrow) CommandEnumerator(std::move(row), 0);
    return *commands ? S_OK : E_OUTOFMEMORY;
  });
}

STDMETHODIMP ExplorerCommand::SetSite(IUnknown* site) noexcept {
  site_.Assign(site);
  return S_OK;
}

STDMETHODIMP ExplorerCommand::GetSite(REFIID riid, void** site) noexcept {
  return GuardedCom([&] {
    if (!site) return E_POINTER;
    *site = nullptr;
    if (!site_) return E_FAIL;
    return site_->QueryInterface(riid, site);
  });
}

}  // namespace listcraft
