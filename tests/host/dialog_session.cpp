#include "dialog_session.h"

#include "shell_host.h"
#include "support/dialog_driver_win32.h"
#include "resources/resource.h"

#include <fstream>
#include <vector>

namespace listcraft {
namespace host {
namespace {

constexpr int kCommandCopy = ID_CMD_COPY;
constexpr int kCommandClose = ID_CMD_CLOSE;

}  // namespace

bool SaveWindowPicture(HWND window, const std::string& file) {
  RECT rect;
  if (!GetWindowRect(window, &rect)) return false;
  int width = rect.right - rect.left, height = rect.bottom - rect.top;
  if (width <= 0 || height <= 0) return false;
  ScopedWindowDc screen(nullptr);
  ScopedMemoryDc memory(CreateCompatibleDC(screen.get()));
  ScopedBitmap bitmap(CreateCompatibleBitmap(screen.get(), width, height));
  HGDIOBJ old = SelectObject(memory.get(), bitmap.get());
  BitBlt(memory.get(), 0, 0, width, height, screen.get(), rect.left, rect.top, SRCCOPY);
  SelectObject(memory.get(), old);

  BITMAPINFOHEADER header = {};
  header.biSize = sizeof(header);
  header.biWidth = width;
  header.biHeight = height;
  header.biPlanes = 1;
  header.biBitCount = 24;
  header.biCompression = BI_RGB;
  int stride = (width * 3 + 3) & ~3;
  std::vector<char> pixels(static_cast<size_t>(stride) * height);
  if (GetDIBits(memory.get(), bitmap.get(), 0, height, pixels.data(),
                reinterpret_cast<BITMAPINFO*>(&header), DIB_RGB_COLORS) != height) {
    return false;
  }

  BITMAPFILEHEADER fileHeader = {};
  fileHeader.bfType = 0x4D42;
  fileHeader.bfOffBits = sizeof(fileHeader) + sizeof(header);
  fileHeader.bfSize = fileHeader.bfOffBits + static_cast<DWORD>(pixels.size());
  std::ofstream out(file, std::ios::binary);
  out.write(reinterpret_cast<const char*>(&fileHeader), sizeof(fileHeader));
  out.write(reinterpret_cast<const char*>(&header), sizeof(header));
  out.write(pixels.data(), static_cast<std::streamsize>(pixels.size()));
  return static_cast<bool>(out);
}

void DialogSession::Start() {
  thread_.Reset(CreateThread(nullptr, 0, &DialogSession::ThreadMain, this, 0, nullptr));
}

const DriveReport& DialogSession::Join() {
  if (thread_) {
    WaitForSingleObject(thread_.get(), INFINITE);
    thread_.Reset();
  }
  return report_;
}

DWORD WINAPI DialogSession::ThreadMain(void* self) {
  static_cast<DialogSession*>(self)->Run();
  return 0;
}

void DialogSession::Run() {
  using testing_support::DialogDriver;
  using testing_support::WaitUntil;
  const int timeout = static_cast<int>(options_.timeoutMs);
  const DWORD start = GetTickCount();
  std::vector<HWND> seen;
  while (report_.found < options_.dialogs) {
    const int left = timeout - static_cast<int>(GetTickCount() - start);
    HWND found = nullptr;
    if (left <= 0 ||
        !WaitUntil([&] { return (found = testing_support::FindNewDialog(seen)) != nullptr; },
                   left)) {
      break;
    }
    seen.push_back(found);
    ++report_.found;
  }
  report_.allOpenAtOnce = report_.found == options_.dialogs;
  for (HWND dialog : seen) report_.allOpenAtOnce = report_.allOpenAtOnce && IsWindow(dialog);
  if (report_.found < options_.dialogs) return;
  for (HWND dialog : seen) DialogDriver(dialog).WaitUntilPainted();

  for (size_t i = 0; i < seen.size(); ++i) {
    const DialogDriver dialog(seen[i]);
    if (!options_.choose.empty()) report_.chosen = dialog.SelectRowNamed(options_.choose);
    if (!options_.screenshot.empty() && i == 0) {
      RedrawWindow(dialog.window(), nullptr, nullptr,
                   RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
      dialog.WaitUntilPainted();
      report_.pictured = SaveWindowPicture(dialog.window(), options_.screenshot);
    }
    if (options_.action != "copy" && options_.action != "close") continue;
    const DWORD sequence = GetClipboardSequenceNumber();
    dialog.Command(options_.action == "copy" ? kCommandCopy : kCommandClose);
    if (!WaitUntil([&] { return !IsWindow(dialog.window()); }, timeout)) return;
    ++report_.driven;
    if (options_.action == "copy") {
      // The worker copies after its dialog has gone.
      WaitUntil([&] { return GetClipboardSequenceNumber() != sequence; });
      std::string text;
      ReadClipboardText(&text);
      report_.copies.push_back(text);
    }
  }
}

}  // namespace host
}  // namespace listcraft
