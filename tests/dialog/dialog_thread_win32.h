// A real pattern dialog for a test: it runs on a thread of its own with its own message loop,
// over a settings file of its own, and the test drives it through the shared dialog driver.
#pragma once

#include <windows.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "platform/profile.h"
#include "support/dialog_driver_win32.h"
#include "support/temp_folder.h"

namespace listcraft {
namespace testing_support {

/// A settings file of its own in a fresh temporary folder, removed with the object.
class TempSettings {
 public:
  /// Writes `content` as the file's text (nothing written for null).
  explicit TempSettings(const char* content);
  const char* path() const { return path_.c_str(); }
  /// The key's value in the file now ("<missing>" when it is not there).
  std::string Read(const char* section, const char* key) const;
  /// Every line of a section in file order, as "key=value".
  std::vector<std::string> Section(const char* section) const;
  /// The whole file's text.
  std::string Text() const;

 private:
  TempFolder folder_{"dialog"};
  std::string path_ = folder_.Path("Lstcraft.ini");
};

/// One pattern dialog on its own thread.
class DialogThread : public DialogDriver {
 public:
  /// Starts the thread and waits until the dialog's window is visible. With `previewNames`, the
  /// dialog previews that selection through the host's file system. The settings are read and
  /// written with `profile` (null: the host's profile calls), which outlives the object.
  explicit DialogThread(const char* settingsPath, const char* initialPattern = nullptr,
                        std::vector<std::string> previewNames = {}, Profile* profile = nullptr);
  /// Closes the dialog if it still runs (Esc) and joins the thread.
  ~DialogThread();

  /// Waits for Run to return; false when it did not within the timeout.
  bool WaitForEnd(int timeoutMs = 5000);
  bool ended() const { return ended_.load(); }
  int result() const { return result_; }
  const std::string& chosenPattern() const { return chosen_; }

 private:
  std::thread thread_;
  std::atomic<bool> ended_{false};
  DWORD runThread_ = 0;
  int result_ = -100;
  std::string chosen_;
};

}  // namespace testing_support
}  // namespace listcraft
