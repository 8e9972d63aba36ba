// dll_bench FOLDER: the files of FOLDER (made beforehand; bench/dll/run makes them) selected in
// the shell's data object and copied through LSTCRAFT.dll's menu item, in one run against the
// floor of the engine benchmark: N attribute queries and one write of as many bytes as the text
// (when the ANSI code page holds every name), and against the wide floor: N GetFileAttributesW
// and one CF_UNICODETEXT set of the text.
// Prints, per name: the floor, the shell's part (the selection's data object), the whole
// InvokeCommand (GetData, DefaultPattern, CopyFileNames onto the clipboard), the engine's copy
// of the same drop handle to a text sink, and Windows 11's command: "Copy names" invoked on an
// item array of the same files (made in memory, as the shell's own would take Wine's shell
// folder minutes to parse), from reading the items' paths to the clipboard.
#include <windows.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "engine/copy.h"
#include "engine/file_entry.h"
#include "engine/win32/copy_win32.h"
#include "platform/clipboard.h"
#include "platform/services.h"
#include "shell/class_id.h"
#include "shell/win32/com_support.h"
#include "shell_host.h"
#include "support/shell_items_win32.h"

using namespace listcraft;
using namespace listcraft::host;

namespace {

template <class F>
double Time(F f) {
  auto start = std::chrono::steady_clock::now();
  f();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

class NullSink : public Clipboard {
 public:
  bool SetText(const char* text) override {
    bytes = std::strlen(text);
    return true;
  }
  size_t bytes = 0;
};

// The files of `folder` (UTF-8), in UTF-8, sorted.
std::vector<std::string> ListFolder(const std::string& folder) {
  std::vector<std::string> names;
  WIN32_FIND_DATAW data;
  ScopedFindHandle find(FindFirstFileW(Widen(folder + "\\*").c_str(), &data));
  if (!find) return names;
  do {
    if (!(data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
      names.push_back(folder + "\\" + Narrow(data.cFileName, wcslen(data.cFileName)));
  } while (FindNextFileW(find.get(), &data));
  std::sort(names.begin(), names.end());
  return names;
}

// The one clipboard write of the wide floor: the text as CF_UNICODETEXT.
bool SetUnicodeText(const std::wstring& text) {
  ScopedClipboard clipboard;
  if (!clipboard.ok()) return false;
  size_t bytes = (text.size() + 1) * sizeof(wchar_t);
  ScopedGlobalMemory block(GlobalAlloc(GMEM_MOVEABLE, bytes));
  {
    ScopedGlobalLock lock(block.get());
    if (!lock.data()) return false;
    std::memcpy(lock.data(), text.c_str(), bytes);
  }
  if (!EmptyClipboard() || !SetClipboardData(CF_UNICODETEXT, block.get())) return false;
  block.Release();
  return true;
}

// The threads of the threaded floor: those the copy itself would use at most.
unsigned FloorThreads() {
  unsigned n = std::thread::hardware_concurrency();
  return n < 2 ? 2 : (n > 8 ? 8 : n);
}

// The wide floor's attribute calls shared out among `threads` threads (each takes every
// threads-th name), then the one clipboard set: the floor of a copy that asks many at once.
bool ThreadedWideFloor(const std::vector<std::wstring>& names, const std::wstring& text,
                       unsigned threads) {
  std::vector<DWORD> all(threads, 0);
  std::vector<std::thread> askers;
  for (unsigned t = 0; t < threads; ++t) {
    askers.emplace_back([&, t] {
      for (size_t i = t; i < names.size(); i += threads)
        all[t] |= GetFileAttributesW(names[i].c_str());
    });
  }
  for (std::thread& asker : askers) asker.join();
  for (DWORD bits : all) {
    if (bits == INVALID_FILE_ATTRIBUTES) return false;
  }
  return SetUnicodeText(text);
}

// The patterns that the engine copies the same drop handle with, beside the menu item's own.
const char* const kPatterns[] = {"%f\\r\\n",           "%n%e\\r\\n", "%t %f\\r\\n",
                                 "%Ss%n%e\\t%s\\r\\n", "%s%f\\r\\n", "%U\\r\\n"};
constexpr size_t kPatternCount = sizeof kPatterns / sizeof kPatterns[0];

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: dll_bench FOLDER\n");
    return 2;
  }
  std::vector<std::string> names = ListFolder(argv[1]);
  const size_t n = names.size();
  if (n == 0) {
    std::fprintf(stderr, "dll_bench: no files in %s\n", argv[1]);
    return 1;
  }
  size_t textBytes = 0, nameBytes = 0;
  for (const std::string& s : names) {
    textBytes += s.size() + 2;
    nameBytes += s.size() + 1;
  }
  // The floors' inputs in the forms their calls take, made beforehand. The ANSI floor is there
  // only when the code page holds every name: GetFileAttributesA cannot name the others.
  std::vector<std::wstring> wideNames;
  std::wstring wideText;
  std::vector<std::string> ansiNames;
  bool ansi = true;
  for (const std::string& s : names) {
    wideNames.push_back(Widen(s));
    wideText += wideNames.back() + L"\r\n";
    BOOL lost = FALSE;
    char form[MAX_PATH];
    int bytes = WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, wideNames.back().c_str(), -1,
                                    form, MAX_PATH, nullptr, &lost);
    ansi = ansi && bytes > 0 && !lost;
    if (ansi) ansiNames.push_back(form);
  }
  if (FAILED(OleInitialize(nullptr))) return 1;

  CLSID clsid;
  std::string error;
  if (!ReadContextMenuHandler(false, &clsid, &error)) {
    std::fprintf(stderr, "dll_bench: %s (register LSTCRAFT.dll first)\n", error.c_str());
    return 1;
  }
  // The shell's data object is made once: Wine's shell folder parses every name against the
  // whole folder, which is the shell's cost, not the module's.
  ComPtr<IDataObject> data;
  double selection = Time([&] {
    if (!MakeSelection(names, &data, &error)) {
      std::fprintf(stderr, "dll_bench: %s\n", error.c_str());
      std::exit(1);
    }
  });
  CLSID commandClsid;
  if (FAILED(CLSIDFromString(Widen(kListcraftCommandClsidText).c_str(), &commandClsid))) return 1;
  ComPtr<IShellItemArray> items = testing_support::MakeSyntheticItems(wideNames);
  if (!items) return 1;
  const int rounds = 3;
  double floor = 1e30, wideFloor = 1e30, threadedFloor = 1e30, invoke = 1e30, engine = 1e30,
         command = 1e30;
  std::vector<double> patterns(kPatternCount, 1e30);
  const unsigned threads = FloorThreads();
  for (int round = 0; round < rounds; ++round) {
    wideFloor = std::min(wideFloor, Time([&] {
                           DWORD all = 0;
                           for (const std::wstring& s : wideNames)
                             all |= GetFileAttributesW(s.c_str());
                           if (all == INVALID_FILE_ATTRIBUTES || !SetUnicodeText(wideText)) {
                             std::fprintf(stderr, "dll_bench: the wide floor failed\n");
                             std::exit(1);
                           }
                         }));
    threadedFloor = std::min(threadedFloor, Time([&] {
                               if (!ThreadedWideFloor(wideNames, wideText, threads)) {
                                 std::fprintf(stderr, "dll_bench: the threaded floor failed\n");
                                 std::exit(1);
                               }
                             }));
    if (ansi) {
      floor = std::min(floor, Time([&] {
                         DWORD all = 0;
                         for (const std::string& s : ansiNames)
                           all |= GetFileAttributesA(s.c_str());
                         char* out = static_cast<char*>(std::malloc(textBytes + 1));
                         std::memset(out, static_cast<int>(all & 0x7F), textBytes);
                         out[textBytes] = '\0';
                         std::free(out);
                       }));
    }
    MenuRun run = RunContextMenu(clsid, data.get(), 0, false);
    if (run.invoked != S_OK) {
      std::fprintf(stderr, "dll_bench: InvokeCommand gave 0x%08lX\n", run.invoked);
      return 1;
    }
    invoke = std::min(invoke, run.invokeSeconds);
    std::string text;
    if (!ReadClipboardText(&text, true) || text.size() != textBytes) {
      std::fprintf(stderr, "dll_bench: the clipboard holds %zu bytes, not %zu\n", text.size(),
                   textBytes);
      return 1;
    }
    CommandRun commandRun = RunCommand(commandClsid, items.get(), "Copy names", false);
    if (commandRun.invoked != S_OK) {
      std::fprintf(stderr, "dll_bench: the command's Copy names gave 0x%08lX\n",
                   commandRun.invoked);
      return 1;
    }
    command = std::min(command, commandRun.invokeSeconds);
    std::string classic = std::move(text);
    if (!ReadClipboardText(&text, true) || text != classic) {
      std::fprintf(stderr,
                   "dll_bench: after the command the clipboard holds %zu bytes, not the %zu of "
                   "the menu item's text\n",
                   text.size(), classic.size());
      return 1;
    }
    FORMATETC format = {CF_HDROP, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
    ScopedMedium medium;
    if (medium.Get(data.get(), &format)) {
      NullSink sink;
      // As the module copies: UTF-8 inside, ANSI names read through the code page.
      const Services services = HostServices(nullptr).WithClipboard(sink);
      TextRules& ansi = HostServices(nullptr).text;
      engine = std::min(engine, Time([&] {
                          HdropList names(static_cast<HDROP>(medium.global()), ansi);
                          CopyFileNames(services, names, "%f\\r\\n");
                        }));
      for (size_t p = 0; p < kPatternCount; ++p) {
        patterns[p] = std::min(patterns[p], Time([&] {
                                 HdropList names(static_cast<HDROP>(medium.global()), ansi);
                                 CopyFileNames(services, names, kPatterns[p]);
                               }));
      }
    }
  }
  auto perName = [n](double seconds) { return seconds * 1e9 / n; };
  std::printf("dll_bench: %zu files in one folder, %zu bytes of text, best of %d rounds\n", n,
              textBytes, rounds);
  if (ansi) {
    std::printf("  floor (attributes + one write)      %10.0f ns/name\n", perName(floor));
  } else {
    std::printf(
        "  floor (attributes + one write): none, the ANSI code page cannot hold the names\n");
  }
  std::printf("  wide floor (GetFileAttributesW + one CF_UNICODETEXT set) %.0f ns/name\n",
              perName(wideFloor));
  std::printf("  threaded wide floor (%u threads)     %10.0f ns/name  %.2f x the wide floor\n",
              threads, perName(threadedFloor), threadedFloor / wideFloor);
  std::printf("  shell: selection's data object, once %10.0f ns/name\n", perName(selection));
  std::printf("  InvokeCommand (whole immediate copy) %10.0f ns/name", perName(invoke));
  if (ansi) std::printf("  %.2f x floor", invoke / floor);
  std::printf("\n  engine copy of the same HDROP        %10.0f ns/name", perName(engine));
  if (ansi) std::printf("  %.2f x floor", engine / floor);
  std::printf("\n  Windows 11 command's Copy names      %10.0f ns/name", perName(command));
  if (ansi) std::printf("  %.2f x floor", command / floor);
  std::printf("\n  InvokeCommand against the wide floor  %.2f x\n", invoke / wideFloor);
  std::printf("  engine copy against the wide floor    %.2f x\n", engine / wideFloor);
  std::printf("  command against the wide floor        %.2f x\n", command / wideFloor);
  std::printf("  InvokeCommand against the threaded floor %.2f x\n", invoke / threadedFloor);
  std::printf("  command against the threaded floor     %.2f x, against InvokeCommand %.2f x\n",
              command / threadedFloor, command / invoke);
  std::printf("  InvokeCommand for all %zu names: %.3f s\n", n, invoke);
  std::printf(
      "  the engine's copy of the same HDROP by pattern (ns/name, x the wide floor, x %%f):\n");
  for (size_t p = 0; p < kPatternCount; ++p) {
    std::printf("    %-18s %10.0f %8.2f %8.2f\n", kPatterns[p], perName(patterns[p]),
                patterns[p] / wideFloor, patterns[p] / patterns[0]);
  }
  std::printf("  list memory: %zu bytes per entry (%zu of record, %.1f of name)\n",
              sizeof(FileEntry) + (nameBytes + n / 2) / n, sizeof(FileEntry),
              static_cast<double>(nameBytes) / n);
  OleUninitialize();
  return 0;
}
