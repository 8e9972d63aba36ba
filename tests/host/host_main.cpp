// listcraft_host: the shell's part for LSTCRAFT.dll, for tests, scripts/try and benchmarks.
//
//   listcraft_host menu   [options] PATH...   the context menu of the selection (one folder)
//   listcraft_host sendto [options] PATH...   Send To: a drop on the user's SendTo entry
//   listcraft_host command [options] PATH...  Windows 11's menu: the command of the package's
//                                             class on the selection's item array
//   listcraft_host clipboard [--unicode] [FILE]  the clipboard's text (CF_TEXT, or CF_UNICODETEXT
//                                             in UTF-8) to FILE or standard output
//   listcraft_host clipboard --formats [FILE]  the formats it offers and its CF_LOCALE
//   listcraft_host soak N PATH...             N menu builds and invocations in this process
//   listcraft_host regdump KEY...             every key and value below KEY (HKCR\..., HKLM\...)
//   listcraft_host order TEXT...              the texts in lstrcmpW's order, one a line (LF)
//   listcraft_host run COMMAND-LINE           runs the command line as it stands (no quotes added
//                                             to its arguments), waits for it, prints its exit
//                                             code (which may not fit a POSIX exit status)
//   listcraft_host hold FILE                  keeps the registered module loaded, as the shell
//                                             does: writes its path to FILE, exits once FILE
//                                             is deleted (or after ten minutes)
//   listcraft_host lock FILE READY            another program holding FILE for itself: opens
//                                             it with share mode 0, writes READY, closes FILE
//                                             and exits once READY is deleted (or after ten
//                                             minutes)
//
// Options: --control (hold Control), --flags N (QueryContextMenu flags), --repeat N (requests
// per selection), --next (what follows is another selection, served in the same process),
// --target FILE (the .Listcraft file of sendto), --drive copy|close (press the dialog's button),
// --choose NAME (select a pattern first), --screenshot FILE.bmp, --wait MS (for dialogs to end),
// --sentinel TEXT (put on the clipboard first), --out FILE / --print (the clipboard's CF_TEXT
// afterwards, read by a second process), --out-unicode FILE (its CF_UNICODETEXT in UTF-8).
// Options of command: --invoke TITLE (the sub-command to invoke), --folder-items DIR (every file
// and folder of DIR, sorted, after the PATHs), --synthetic (the PATHs in an item array made in
// memory, not the shell's), --virtual drives|controls (the item of a virtual folder instead).
// Arguments and paths are taken in UTF-8 from the wide command line, so names in any language
// reach the shell's objects whole.
#include <windows.h>

#include <shellapi.h>
#include <shlobj.h>
#include <shlwapi.h>

#include <fcntl.h>
#include <io.h>
#include <psapi.h>

#include <cstdio>
#include <cstdlib>
#include <algorithm>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "dialog_session.h"
#include "shell/class_id.h"
#include "support/registry_dump_win32.h"
#include "support/shell_items_win32.h"
#include "gui_objects.h"
#include "shell_host.h"

using namespace listcraft;
using namespace listcraft::host;

namespace {

constexpr char kModule[] = "LSTCRAFT.dll";

struct Options {
  std::string command;
  bool control = false;
  UINT flags = 0;
  int repeat = 1;
  std::string target;
  DriveOptions drive;
  bool driving = false;
  DWORD waitMs = 0;
  bool sentinel = false;
  std::string sentinelText;
  std::string out;
  std::string outUnicode;
  bool unicode = false;  ///< clipboard: CF_UNICODETEXT
  bool formats = false;  ///< clipboard: the formats offered, not a text
  bool print = false;
  long soakCount = 0;
  std::string invoke;                            ///< command: the sub-command's title
  bool synthetic = false;                        ///< command: an item array made in memory
  std::string virtualFolder;                     ///< command: "drives" or "controls"
  std::vector<std::string> paths;                ///< the first selection
  std::vector<std::vector<std::string>> groups;  ///< every selection, split by --next
};

// Every file and folder of `folder`, sorted, as full paths.
bool AddFolderItems(const std::string& folder, std::vector<std::string>* paths) {
  WIN32_FIND_DATAW data;
  ScopedFindHandle find(FindFirstFileW(Widen(folder + "\\*").c_str(), &data));
  if (!find) return false;
  std::vector<std::string> names;
  do {
    std::string name = Narrow(data.cFileName, wcslen(data.cFileName));
    if (name != "." && name != "..") names.push_back(folder + "\\" + name);
  } while (FindNextFileW(find.get(), &data));
  std::sort(names.begin(), names.end());
  paths->insert(paths->end(), names.begin(), names.end());
  return true;
}

int Usage() {
  std::fprintf(stderr,
               "usage: listcraft_host menu|sendto|command [options] PATH...\n"
               "       listcraft_host clipboard [--unicode|--formats] [FILE]\n"
               "       listcraft_host soak N PATH...\n");
  return 2;
}

bool ParseOptions(int argc, char** argv, Options* options) {
  if (argc < 2) return false;
  options->command = argv[1];
  int i = 2;
  if (options->command == "soak") {
    if (argc < 3) return false;
    options->soakCount = std::strtol(argv[2], nullptr, 10);
    i = 3;
  }
  for (; i < argc; ++i) {
    std::string arg = argv[i];
    bool hasValue = i + 1 < argc;
    if (arg == "--control") {
      options->control = true;
    } else if (arg == "--flags" && hasValue) {
      options->flags = static_cast<UINT>(std::strtoul(argv[++i], nullptr, 0));
    } else if (arg == "--repeat" && hasValue) {
      options->repeat = std::atoi(argv[++i]);
    } else if (arg == "--target" && hasValue) {
      options->target = argv[++i];
    } else if (arg == "--drive" && hasValue) {
      options->drive.action = argv[++i];
      options->driving = true;
    } else if (arg == "--choose" && hasValue) {
      options->drive.choose = argv[++i];
      options->driving = true;
    } else if (arg == "--screenshot" && hasValue) {
      options->drive.screenshot = argv[++i];
      options->driving = true;
    } else if (arg == "--wait" && hasValue) {
      options->waitMs = static_cast<DWORD>(std::strtoul(argv[++i], nullptr, 10));
    } else if (arg == "--sentinel" && hasValue) {
      options->sentinel = true;
      options->sentinelText = argv[++i];
    } else if (arg == "--out" && hasValue) {
      options->out = argv[++i];
    } else if (arg == "--out-unicode" && hasValue) {
      options->outUnicode = argv[++i];
    } else if (arg == "--unicode") {
      options->unicode = true;
    } else if (arg == "--formats") {
      options->formats = true;
    } else if (arg == "--print") {
      options->print = true;
    } else if (arg == "--invoke" && hasValue) {
      options->invoke = argv[++i];
    } else if (arg == "--synthetic") {
      options->synthetic = true;
    } else if (arg == "--virtual" && hasValue) {
      options->virtualFolder = argv[++i];
    } else if (arg == "--folder-items" && hasValue) {
      if (options->groups.empty()) options->groups.emplace_back();
      if (!AddFolderItems(argv[++i], &options->groups.back())) return false;
    } else if (arg == "--next") {
      options->groups.emplace_back();
    } else if (arg.size() > 1 && arg[0] == '-' && arg[1] == '-') {
      return false;
    } else {
      if (options->groups.empty()) options->groups.emplace_back();
      options->groups.back().push_back(arg);
    }
  }
  if (!options->groups.empty()) options->paths = options->groups[0];
  options->drive.dialogs = options->repeat * static_cast<int>(options->groups.size());
  return true;
}

bool IsDirectory(const std::string& path) {
  DWORD attributes = GetFileAttributesW(Widen(path).c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

bool PutSentinel(const std::string& text) {
  ScopedClipboard clipboard;
  if (!clipboard.ok()) return false;
  EmptyClipboard();
  ScopedGlobalMemory block(GlobalAlloc(GMEM_MOVEABLE, text.size() + 1));
  {
    ScopedGlobalLock lock(block.get());
    if (!lock.data()) return false;
    std::memcpy(lock.data(), text.c_str(), text.size() + 1);
  }
  if (!SetClipboardData(CF_TEXT, block.get())) return false;
  block.Release();  // the clipboard's now
  return true;
}

// A text on one line: CR, LF, TAB and backslash as C escapes.
std::string Escaped(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (c == '\r') {
      out += "\\r";
    } else if (c == '\n') {
      out += "\\n";
    } else if (c == '\t') {
      out += "\\t";
    } else if (c == '\\') {
      out += "\\\\";
    } else {
      out += c;
    }
  }
  return out;
}

const char* UnloadText(HRESULT hr) {
  return hr == S_OK ? "S_OK" : hr == S_FALSE ? "S_FALSE" : "not loaded";
}

// One line per key and value, sorted; a missing key prints "KEY (missing)".
int RegdumpCommand(const Options& options) {
  std::vector<std::string> lines;
  for (const std::string& path : options.paths) {
    size_t slash = path.find('\\');
    std::string rootName = path.substr(0, slash);
    HKEY root = rootName == "HKCR"   ? HKEY_CLASSES_ROOT
                : rootName == "HKLM" ? HKEY_LOCAL_MACHINE
                : rootName == "HKCU" ? HKEY_CURRENT_USER
                                     : nullptr;
    if (!root) return Usage();
    ScopedRegistryKey key;
    std::string rest = slash == std::string::npos ? std::string() : path.substr(slash + 1);
    if (RegOpenKeyExA(root, rest.empty() ? nullptr : rest.c_str(), 0, KEY_READ, key.Receive()) !=
        ERROR_SUCCESS) {
      lines.push_back(path + " (missing)");
      continue;
    }
    lines.push_back(path);
    testing_support::DumpRegistryTree(key.get(), path, &lines);
  }
  std::sort(lines.begin(), lines.end());
  for (const std::string& line : lines) std::printf("%s\n", line.c_str());
  return 0;
}

// The platform's own order of wide texts: what a sorted copy is checked against.
int OrderCommand(const Options& options) {
  std::vector<std::wstring> texts;
  for (const std::string& text : options.paths) texts.push_back(Widen(text));
  std::stable_sort(texts.begin(), texts.end(), [](const std::wstring& a, const std::wstring& b) {
    return lstrcmpW(a.c_str(), b.c_str()) < 0;
  });
  for (const std::wstring& text : texts) std::printf("%s\n", Narrow(text).c_str());
  return 0;
}

int ClipboardCommand(const Options& options) {
  std::string text;
  if (options.formats ? !ReadClipboardFormats(&text) : !ReadClipboardText(&text, options.unicode)) {
    return 1;
  }
  if (options.paths.empty()) {
    std::fwrite(text.data(), 1, text.size(), stdout);
    return 0;
  }
  std::ofstream out(options.paths[0], std::ios::binary);
  out.write(text.data(), static_cast<std::streamsize>(text.size()));
  return out ? 0 : 1;
}

const char* StateText(EXPCMDSTATE state) {
  return state == ECS_ENABLED ? "enabled" : state == ECS_HIDDEN ? "hidden" : "other";
}

// Whether an icon location ("path,index", a negative index naming a resource id) gives an
// icon, as the shell reads the location a command hands it.
bool IconLoads(const std::string& location) {
  std::wstring path = Widen(location);
  path.push_back(L'\0');  // room for PathParseIconLocationW, which cuts the path in place
  int index = PathParseIconLocationW(&path[0]);
  HICON icon = nullptr;
  if (ExtractIconExW(path.c_str(), index, &icon, nullptr, 1) != 1 || !icon) return false;
  DestroyIcon(icon);
  return true;
}

// The item array of one command request: the shell's, made from the selection's data object
// as Explorer makes it, or a virtual folder's item, or one made in memory.
bool MakeCommandItems(const Options& options, const std::vector<std::string>& paths,
                      IDataObject* selection, ComPtr<IShellItemArray>* items, std::string* error) {
  if (options.synthetic) {
    std::vector<std::wstring> wide;
    for (const std::string& path : paths) wide.push_back(Widen(path));
    *items = testing_support::MakeSyntheticItems(wide);
    if (!*items) *error = "no memory for the synthetic items";
    return static_cast<bool>(*items);
  }
  if (options.virtualFolder == "drives") return MakeVirtualItemArray(CSIDL_DRIVES, items, error);
  if (options.virtualFolder == "controls") {
    return MakeVirtualItemArray(CSIDL_CONTROLS, items, error);
  }
  if (!options.virtualFolder.empty()) {
    *error = "unknown virtual folder " + options.virtualFolder;
    return false;
  }
  return MakeItemArray(selection, items, error);
}

// The Windows 11 command on one selection; true when every call that was made succeeded.
bool RunCommandRequest(const Options& options, const std::vector<std::string>& paths,
                       IDataObject* selection) {
  ComPtr<IShellItemArray> items;
  std::string error;
  if (!MakeCommandItems(options, paths, selection, &items, &error)) {
    std::printf("error: %s\n", error.c_str());
    return false;
  }
  DWORD count = 0;
  items->GetCount(&count);
  std::printf("items: %lu\n", count);
  CLSID clsid;
  std::wstring text = Widen(kListcraftCommandClsidText);
  if (FAILED(CLSIDFromString(text.c_str(), &clsid))) return false;
  bool ok = true;
  for (int i = 0; i < options.repeat; ++i) {
    CommandRun run = RunCommand(clsid, items.get(), options.invoke, options.control);
    if (FAILED(run.created)) {
      std::printf("create: %s\n", HresultText(run.created).c_str());
      return false;
    }
    std::printf("site: %s\ntitle: %s\nicon: %s\nflags: 0x%lX\n", HresultText(run.sited).c_str(),
                run.title.c_str(), run.icon.c_str(), run.flags);
    std::printf("icon loads: %s\n", IconLoads(run.icon) ? "yes" : "no");
    std::printf("state: %s\nstate without items: %s\n", StateText(run.state),
                StateText(run.stateNone));
    std::printf("subcommands: %s, %zu\n", HresultText(run.enumerated).c_str(),
                run.subCommands.size());
    for (size_t k = 0; k < run.subCommands.size(); ++k) {
      const SubCommandView& view = run.subCommands[k];
      std::printf("sub %zu: %s (flags 0x%lX, %s)\n", k, view.title.c_str(), view.flags,
                  StateText(view.state));
    }
    if (!options.invoke.empty()) {
      if (run.invokedIndex < 0) {
        std::printf("invoke: no sub-command \"%s\"\n", options.invoke.c_str());
        ok = false;
      } else {
        std::printf("invoke %d: %s\n", run.invokedIndex, HresultText(run.invoked).c_str());
        ok = ok && SUCCEEDED(run.invoked);
      }
    }
    ok = ok && SUCCEEDED(run.enumerated);
  }
  return ok;
}

// The requests of one run; true when every shell call answered success.
bool RunRequests(const Options& options, const std::vector<std::string>& paths,
                 IDataObject* selection) {
  bool ok = true;
  std::string error;
  if (options.command == "command") return RunCommandRequest(options, paths, selection);
  if (options.command == "menu") {
    CLSID clsid;
    if (!ReadContextMenuHandler(IsDirectory(paths[0]), &clsid, &error)) {
      std::printf("error: %s\n", error.c_str());
      return false;
    }
    std::printf("handler: %s\n", ClsidText(clsid).c_str());
    for (int i = 0; i < options.repeat; ++i) {
      MenuRun run = RunContextMenu(clsid, selection, options.flags, options.control);
      if (FAILED(run.created)) {
        std::printf("create: %s\n", HresultText(run.created).c_str());
        return false;
      }
      std::printf("query: %s (flags 0x%X)\n", HresultText(run.queried).c_str(), options.flags);
      if (run.itemPosition < 0) {
        std::printf("item: none\n");
        ok = false;
        continue;
      }
      std::printf("item: \"List&craft\" at %d, offset %u\n", run.itemPosition, run.commandOffset);
      std::printf("help: %s\n", run.helpA.c_str());
      std::printf("invoke: %s\n", HresultText(run.invoked).c_str());
      ok = ok && SUCCEEDED(run.invoked);
    }
  } else {
    CLSID clsid;
    if (!ReadDropHandler(&clsid, &error)) {
      std::printf("error: %s\n", error.c_str());
      return false;
    }
    std::string target = options.target.empty() ? SendToEntryPath() : options.target;
    if (GetFileAttributesW(Widen(target).c_str()) == INVALID_FILE_ATTRIBUTES) {
      std::printf("error: no drop target %s\n", target.c_str());
      return false;
    }
    std::printf("handler: %s\ntarget: %s\n", ClsidText(clsid).c_str(), target.c_str());
    for (int i = 0; i < options.repeat; ++i) {
      DropRun run = RunSendTo(clsid, target, selection, options.control);
      std::printf("load: %s\nenter: %s (effect 0x%lX)\ndrop: %s\n", HresultText(run.loaded).c_str(),
                  HresultText(run.entered).c_str(), run.effectAfterEnter,
                  HresultText(run.dropped).c_str());
      ok = ok && SUCCEEDED(run.dropped);
    }
  }
  return ok;
}

int RequestCommand(const Options& options) {
  // A command on a virtual folder's item or on items made in memory needs no data object.
  const bool shellSelection =
      options.command != "command" || (!options.synthetic && options.virtualFolder.empty());
  if (options.paths.empty() && shellSelection) return Usage();
  if (options.sentinel && !PutSentinel(options.sentinelText)) {
    std::printf("error: cannot set the clipboard\n");
    return 1;
  }
  bool ok = true;
  {
    std::vector<std::vector<std::string>> groups = options.groups;
    if (groups.empty()) groups.emplace_back();
    std::vector<ComPtr<IDataObject>> selections(groups.size());
    for (size_t i = 0; shellSelection && i < groups.size(); ++i) {
      std::string error;
      if (options.groups[i].empty() || !MakeSelection(options.groups[i], &selections[i], &error)) {
        std::printf("error: %s\n", error.empty() ? "an empty selection" : error.c_str());
        return 1;
      }
    }
    DialogSession driver(options.drive);
    if (options.driving) driver.Start();
    for (size_t i = 0; i < groups.size(); ++i) {
      ok = RunRequests(options, groups[i], selections[i].get()) && ok;
    }
    selections.clear();
    std::printf("unload after release: %s\n", UnloadText(ModuleCanUnloadNow(kModule)));
    DWORD wait = options.waitMs ? options.waitMs : (options.driving ? 30000 : 0);
    if (wait) {
      bool idle = WaitForModuleIdle(kModule, wait);
      std::printf("idle: %s\n", idle ? "yes" : "no");
      ok = ok && idle;
    }
    if (options.driving) {
      const DriveReport& report = driver.Join();
      std::printf("dialogs: found %d, open at once %s, driven %d\n", report.found,
                  report.allOpenAtOnce ? "yes" : "no", report.driven);
      for (const std::string& copy : report.copies)
        std::printf("copied: %s\n", Escaped(copy).c_str());
      if (!options.drive.choose.empty()) {
        std::printf("chosen: %s\n", report.chosen ? "yes" : "no");
        ok = ok && report.chosen;
      }
      if (!options.drive.screenshot.empty()) {
        std::printf("screenshot: %s\n",
                    report.pictured ? options.drive.screenshot.c_str() : "none");
      }
      ok = ok && report.found == options.drive.dialogs;
    }
  }
  if (!options.out.empty() || options.print) {
    std::string file =
        options.out.empty() ? std::string("listcraft_host_clipboard.txt") : options.out;
    std::string text;
    if (!ReadClipboardInSecondProcess(file, &text)) {
      std::printf("clipboard: no text\n");
      return 1;
    }
    if (options.print) {
      std::printf("--- clipboard ---\n");
      std::fflush(stdout);
      std::fwrite(text.data(), 1, text.size(), stdout);
      if (options.out.empty()) DeleteFileA(file.c_str());
    }
  }
  if (!options.outUnicode.empty()) {
    std::string text;
    if (!ReadClipboardInSecondProcess(options.outUnicode, &text, true)) {
      std::printf("clipboard: no unicode text\n");
      return 1;
    }
  }
  return ok ? 0 : 1;
}

int SoakCommand(const Options& options) {
  if (options.paths.empty() || options.soakCount < 1) return Usage();
  ComPtr<IDataObject> selection;
  std::string error;
  CLSID clsid;
  if (!MakeSelection(options.paths, &selection, &error) ||
      !ReadContextMenuHandler(IsDirectory(options.paths[0]), &clsid, &error)) {
    std::printf("error: %s\n", error.c_str());
    return 1;
  }
  if (!CountsSeeNewObjects()) {
    std::printf("error: the object counts do not see new objects\n");
    return 1;
  }
  // One request first: the module is loaded and its once-per-process picture made.
  MenuRun first = RunContextMenu(clsid, selection.get(), 0, false);
  GuiCounts before = CountGuiObjects();
  long failures = first.itemPosition < 0 || FAILED(first.invoked) ? 1 : 0;
  DWORD start = GetTickCount();
  for (long i = 1; i < options.soakCount; ++i) {
    MenuRun run = RunContextMenu(clsid, selection.get(), 0, false);
    if (run.itemPosition < 0 || FAILED(run.invoked)) ++failures;
  }
  DWORD elapsed = GetTickCount() - start;
  GuiCounts after = CountGuiObjects();
  HRESULT unload = ModuleCanUnloadNow(kModule);
  std::printf("soak: %ld requests, %ld failed, %lu ms\n", options.soakCount, failures, elapsed);
  std::printf("gdi objects (%s): %lu -> %lu\nuser objects: %lu -> %lu\nunload: %s\n", before.method,
              before.gdi, after.gdi, before.user, after.user, UnloadText(unload));
  bool ok = failures == 0 && unload == S_OK && after.gdi == before.gdi && after.user == before.user;
  return ok ? 0 : 1;
}

// A program started with `line` as its whole command line: an NSIS uninstaller reads the folder
// that it removes from the unquoted rest of its command line ("_?=C:\Program Files\..."),
// which starting it through wine, which quotes each argument with a space, cannot give.
int RunCommand(const Options& options) {
  if (options.paths.size() != 1) return Usage();
  std::wstring line = Widen(options.paths[0]);
  STARTUPINFOW startup = {};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process = {};
  if (!CreateProcessW(nullptr, &line[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                      &process)) {
    std::printf("error: cannot start %s (%lu)\n", options.paths[0].c_str(), GetLastError());
    return 255;
  }
  WaitForSingleObject(process.hProcess, INFINITE);
  DWORD code = 255;
  GetExitCodeProcess(process.hProcess, &code);
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  std::printf("exit code: %lu\n", code);
  return 0;
}

// The file handler object made through its registered class, so that the module is loaded from
// the path the registry names, held until `file` is gone.
int HoldCommand(const Options& options) {
  if (options.paths.size() != 1) return Usage();
  CLSID clsid;
  std::string error;
  if (!ReadContextMenuHandler(false, &clsid, &error)) {
    std::printf("error: %s\n", error.c_str());
    return 1;
  }
  ComPtr<IUnknown> object;
  HRESULT hr = CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown,
                                reinterpret_cast<void**>(object.Receive()));
  HMODULE module = GetModuleHandleA(kModule);
  if (FAILED(hr) || !module) {
    std::printf("create: %s\n", HresultText(hr).c_str());
    return 1;
  }
  wchar_t path[MAX_PATH];
  DWORD length = GetModuleFileNameW(module, path, MAX_PATH);
  const std::wstring file = Widen(options.paths[0]);
  {
    std::ofstream out(file.c_str(), std::ios::binary);
    out << Narrow(path, length) << "\n";
    if (!out.flush()) {
      std::printf("error: cannot write %s\n", options.paths[0].c_str());
      return 1;
    }
  }
  for (int i = 0; i < 12000 && GetFileAttributesW(file.c_str()) != INVALID_FILE_ATTRIBUTES; ++i)
    Sleep(50);
  return 0;
}

// FILE opened for reading and writing with share mode 0, as a program that keeps a file for
// itself holds it, until `ready` is gone: every other open of FILE fails with a sharing
// violation meanwhile.
int LockCommand(const Options& options) {
  if (options.paths.size() != 2) return Usage();
  const std::wstring file = Widen(options.paths[0]);
  const std::wstring ready = Widen(options.paths[1]);
  ScopedHandle held(CreateFileW(file.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                                OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!held) {
    std::printf("error: cannot open %s (%lu)\n", options.paths[0].c_str(), GetLastError());
    return 1;
  }
  {
    std::ofstream out(ready.c_str(), std::ios::binary);
    out << "locked\n";
    if (!out.flush()) {
      std::printf("error: cannot write %s\n", options.paths[1].c_str());
      return 1;
    }
  }
  for (int i = 0; i < 12000 && GetFileAttributesW(ready.c_str()) != INVALID_FILE_ATTRIBUTES; ++i)
    Sleep(50);
  return 0;
}

}  // namespace

int main() {
  _setmode(_fileno(stdout), _O_BINARY);  // the clipboard's bytes as they are, CR LF included
  // The arguments in UTF-8 from the wide command line: the ANSI ones lose every character
  // outside the code page.
  int argc = 0;
  wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &argc);
  if (!wide) return 2;
  std::vector<std::string> args;
  for (int i = 0; i < argc; ++i) args.push_back(Narrow(wide[i], wcslen(wide[i])));
  LocalFree(wide);
  std::vector<char*> argv;
  for (std::string& arg : args) argv.push_back(&arg[0]);
  argv.push_back(nullptr);
  Options options;
  if (!ParseOptions(argc, argv.data(), &options)) return Usage();
  if (options.command == "clipboard") return ClipboardCommand(options);
  if (options.command == "regdump") return RegdumpCommand(options);
  if (options.command == "order") return OrderCommand(options);
  if (options.command == "run") return RunCommand(options);
  if (options.command == "lock") return LockCommand(options);
  if (options.command != "menu" && options.command != "sendto" && options.command != "command" &&
      options.command != "soak" && options.command != "hold") {
    return Usage();
  }
  if (FAILED(OleInitialize(nullptr))) return 1;
  int code = options.command == "soak"   ? SoakCommand(options)
             : options.command == "hold" ? HoldCommand(options)
                                         : RequestCommand(options);
  CoFreeUnusedLibraries();
  OleUninitialize();
  std::fflush(stdout);
  return code;
}
