// Plays the user for the pattern dialogs that workers of this process open: finds each new
// dialog window, optionally selects a named pattern, saves a picture of it, and presses Copy or
// Close, all through the tests' shared dialog driver.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "platform/win32/scoped_win32.h"

namespace listcraft {
namespace host {

struct DriveOptions {
  std::string action;      ///< "copy", "close" or "" (leave the dialog to the user)
  std::string choose;      ///< name of the pattern to select before Copy; "" keeps the selection
  std::string screenshot;  ///< BMP file for a picture of the first dialog; "" for none
  int dialogs = 1;         ///< how many dialogs to drive
  DWORD timeoutMs = 30000;
};

struct DriveReport {
  int found = 0;                    ///< dialogs seen
  bool allOpenAtOnce = false;       ///< every dialog was open when the last one was found
  int driven = 0;                   ///< dialogs pressed and closed
  bool chosen = false;              ///< the named pattern was found and selected
  bool pictured = false;            ///< the screenshot was written
  std::vector<std::string> copies;  ///< after each Copy, the clipboard's text
};

/// Runs on a thread of its own from Start to Join. Waits until `dialogs` dialogs are open, then
/// drives them one after the other, each to its end.
class DialogSession {
 public:
  explicit DialogSession(const DriveOptions& options) : options_(options) {}
  ~DialogSession() { Join(); }
  DialogSession(const DialogSession&) = delete;
  DialogSession& operator=(const DialogSession&) = delete;

  void Start();
  /// Waits for the thread; the report is complete afterwards.
  const DriveReport& Join();

 private:
  static DWORD WINAPI ThreadMain(void* self);
  void Run();

  DriveOptions options_;
  DriveReport report_;
  ScopedHandle thread_;
};

/// Writes the screen's pixels under `window` to a 24-bit BMP file.
bool SaveWindowPicture(HWND window, const std::string& file);

}  // namespace host
}  // namespace listcraft
