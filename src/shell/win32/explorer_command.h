// The command of Windows 11's own context menu: "Listcraft" with a sub-command per pattern.
// Explorer shows it for a packaged program only (the package declares the class), and calls it
// with the selection as a shell item array, which the copy reads as a ShellItemList.
//
// Threading model Apartment: the shell calls every object on the thread that made it. Each
// object (the command, its sub-commands, their enumerator) holds a module lock while it lives.
#pragma once

#include <windows.h>

#include <ocidl.h>
#include <shobjidl.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/drop_list.h"
#include "shell/win32/com_support.h"
#include "shell/win32/module_lock.h"

namespace listcraft {

/// The top command's title; fixed, as the classic menu item's text is.
constexpr const wchar_t kCommandTitle[] = L"Listcraft";
/// The first sub-command's title: the copy with DefaultPattern.
constexpr const char kCopyNamesTitle[] = "Copy names";
/// The last sub-command's title: the pattern dialog on the selection.
constexpr const char kPatternsTitle[] = "Patterns\xE2\x80\xA6";

/// One sub-command of the menu: its title and the pattern it copies with (both UTF-8).
struct CommandEntry {
  std::string title;
  std::string pattern;
};

/// What the command asks of the module: the settings, the engine's copy and the dialog. The
/// module's handler is ModuleCommands; tests put stand-ins in its place. A handler handed to a
/// command must outlive it and every dialog it starts.
class CommandHandler {
 public:
  /// The sub-commands that copy, read from the settings file now: "Copy names" with
  /// DefaultPattern (or the default), then every named pattern in the file's order.
  virtual std::vector<CommandEntry> ReadMenu() = 0;
  virtual bool ReadAlwaysShowDialog() = 0;
  /// Puts the text of the UTF-8 `pattern` for every name of `names` on the clipboard.
  virtual bool CopyNames(DropList& names, const char* pattern) = 0;
  /// Opens the pattern dialog on a thread of its own over `names`, which it then owns, and
  /// copies them with the pattern chosen there. False when no thread could be started.
  virtual bool StartDialog(std::unique_ptr<DropList> names) = 0;

 protected:
  ~CommandHandler() = default;
};

/// The top command: IExplorerCommand and IObjectWithSite, in that order in its interface table
/// (IUnknown is answered with IExplorerCommand).
class ExplorerCommand final : public IExplorerCommand, public IObjectWithSite {
 public:
  /// The object maker of the class table: a new command queried for `riid`; the caller holds
  /// the only reference. E_OUTOFMEMORY, or the query's failure (the object destroyed again).
  static HRESULT Create(CommandHandler& handler, REFIID riid, void** ppv);

  // Every method is noexcept; those that do more than answer a constant enter through
  // GuardedCom, so an exception inside becomes E_OUTOFMEMORY or E_UNEXPECTED for the caller.

  STDMETHODIMP QueryInterface(REFIID riid, void** ppv) noexcept override;
  STDMETHODIMP_(ULONG) AddRef() noexcept override;
  STDMETHODIMP_(ULONG) Release() noexcept override;

  // IExplorerCommand
  /// "Listcraft", in the shell's allocator.
  STDMETHODIMP GetTitle(IShellItemArray* items, LPWSTR* name) noexcept override;
  /// The module's icon as "module path,-16" (resource id 16), in the shell's allocator.
  STDMETHODIMP GetIcon(IShellItemArray* items, LPWSTR* icon) noexcept override;
  /// E_NOTIMPL: no tool tip.
  STDMETHODIMP GetToolTip(IShellItemArray* items, LPWSTR* tip) noexcept override;
  /// The command's class identifier.
  STDMETHODIMP GetCanonicalName(GUID* name) noexcept override;
  /// ECS_ENABLED when `items` holds a file-system item, else ECS_HIDDEN (also for no array).
  STDMETHODIMP GetState(IShellItemArray* items, BOOL okToBeSlow,
                        EXPCMDSTATE* state) noexcept override;
  /// E_NOTIMPL: the shell opens the sub-commands instead.
  STDMETHODIMP Invoke(IShellItemArray* items, IBindCtx* context) noexcept override;
  /// ECF_HASSUBCOMMANDS.
  STDMETHODIMP GetFlags(EXPCMDFLAGS* flags) noexcept override;
  /// "Copy names", one sub-command per named pattern in the settings file's order, "Patterns…";
  /// read now, so that a pattern added in the dialog is there the next time.
  STDMETHODIMP EnumSubCommands(IEnumExplorerCommand** commands) noexcept override;

  // IObjectWithSite: the site is kept and given back; nothing else uses it.
  STDMETHODIMP SetSite(IUnknown* site) noexcept override;
  STDMETHODIMP GetSite(REFIID riid, void** site) noexcept override;

 private:
  explicit ExplorerCommand(CommandHandler& handler) : handler_(handler) {}
  ~ExplorerCommand() = default;
  ExplorerCommand(const ExplorerCommand&) = delete;
  ExplorerCommand& operator=(const ExplorerCommand&) = delete;

  volatile LONG refCount_ = 0;
  ScopedModuleLock lock_;
  CommandHandler& handler_;
  ComPtr<IUnknown> site_;
};

/// Whether the array holds an item with a file-system path (what the copy can name).
bool HoldsFileSystemItem(IShellItemArray* items);

}  // namespace listcraft
