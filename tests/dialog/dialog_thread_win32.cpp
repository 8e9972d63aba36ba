#include "dialog_thread_win32.h"

#include <commctrl.h>

#include <cstring>
#include <fstream>
#include <sstream>

#include "dialog/selection_preview.h"
#include "dialog/win32/help_file.h"
#include "dialog/win32/pattern_dialog.h"
#include "platform/drop_list.h"
#include "platform/services.h"
#include "settings/settings_file.h"
#include "resources/resource.h"

namespace listcraft {
namespace testing_support {

TempSettings::TempSettings(const char* content) {
  if (content != nullptr) {
    std::ofstream out(path_, std::ios::binary);
    out << content;
  }
}

std::string TempSettings::Read(const char* section, const char* key) const {
  char value[1024];
  GetPrivateProfileStringA(section, key, "<missing>", value, sizeof value, path_.c_str());
  return value;
}

std::vector<std::string> TempSettings::Section(const char* section) const {
  std::vector<char> buffer(32768);
  GetPrivateProfileSectionA(section, buffer.data(), static_cast<DWORD>(buffer.size()),
                            path_.c_str());
  std::vector<std::string> lines;
  for (const char* p = buffer.data(); *p != '\0'; p += strlen(p) + 1) lines.emplace_back(p);
  return lines;
}

std::string TempSettings::Text() const {
  std::ifstream in(path_, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

DialogThread::DialogThread(const char* settingsPath, const char* initialPattern,
                           std::vector<std::string> previewNames, Profile* profile) {
  static const bool initialised = []() {
    INITCOMMONCONTROLSEX controls{sizeof controls, ICC_LISTVIEW_CLASSES | ICC_BAR_CLASSES};
    return InitCommonControlsEx(&controls) != FALSE;
  }();
  (void)initialised;
  std::string path = settingsPath;
  std::atomic<DWORD> id{0};
  thread_ = std::thread([this, path, initialPattern, previewNames, profile, &id]() {
    id = GetCurrentThreadId();
    const Services host = HostServices(nullptr);
    const Services services{
        host.files,   host.text,   host.clipboard, profile ? *profile : host.profile,
        host.folders, host.module, host.pathStyle};
    VectorDropList names(previewNames);
    SelectionPreview preview(services, names);
    PatternDialog dialog(GetModuleHandleA(nullptr), initialPattern,
                         SettingsFile(services, path.c_str()), HostHelpActions());
    if (!previewNames.empty()) dialog.SetPreview(&preview);
    result_ = dialog.Run();
    chosen_ = dialog.chosenPattern();
    ended_ = true;
  });
  WaitUntil([&]() { return id.load() != 0; });
  runThread_ = id.load();
  HWND shown = nullptr;
  WaitUntil([&]() {
    shown = FindThreadDialog(runThread_);
    // A message box that the dialog shows as it opens is a dialog of the same thread too.
    if (shown != nullptr && DialogDriver(shown).list() == nullptr) {
      shown = FindThreadDialog(runThread_, shown);
    }
    return shown != nullptr || ended_.load();
  });
  Attach(shown);
}

DialogThread::~DialogThread() {
  if (!ended_.load() && opened()) {
    // A message box may be up; close it first, then the dialog.
    for (int i = 0; i < 5 && !ended_.load(); ++i) {
      if (HWND box = MessageBoxWindow()) PostMessageA(box, WM_COMMAND, IDOK, 0);
      PostMessageA(window(), WM_COMMAND, ID_CMD_CLOSE, 0);
      WaitUntil([&]() { return ended_.load(); }, 1000);
    }
  }
  if (!ended_.load()) PostThreadMessageA(runThread_, WM_QUIT, 0, 0);
  WaitUntil([&]() { return ended_.load(); }, 10000);
  if (thread_.joinable()) thread_.join();
}

bool DialogThread::WaitForEnd(int timeoutMs) {
  return WaitUntil([&]() { return ended_.load(); }, timeoutMs);
}

}  // namespace testing_support
}  // namespace listcraft
