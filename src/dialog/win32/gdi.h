// Owners of GDI objects and image lists: each gives its handle back on every way out.
#pragma once

#include <windows.h>
#include <commctrl.h>

namespace listcraft {

/// Owns one GDI object (font, brush, bitmap) and deletes it.
template <class Handle>
class ScopedGdiObject {
 public:
  ScopedGdiObject() = default;
  explicit ScopedGdiObject(Handle handle) : handle_(handle) {}
  ~ScopedGdiObject() { Reset(); }
  ScopedGdiObject(const ScopedGdiObject&) = delete;
  ScopedGdiObject& operator=(const ScopedGdiObject&) = delete;

  Handle get() const { return handle_; }
  explicit operator bool() const { return handle_ != nullptr; }
  void Reset(Handle handle = nullptr) {
    if (handle_ != nullptr) DeleteObject(handle_);
    handle_ = handle;
  }

 private:
  Handle handle_ = nullptr;
};

using ScopedFont = ScopedGdiObject<HFONT>;

/// Owns an image list until it is handed to a control that takes it over.
class ScopedImageList {
 public:
  ScopedImageList() = default;
  explicit ScopedImageList(HIMAGELIST list) : list_(list) {}
  ~ScopedImageList() {
    if (list_ != nullptr) ImageList_Destroy(list_);
  }
  ScopedImageList(const ScopedImageList&) = delete;
  ScopedImageList& operator=(const ScopedImageList&) = delete;

  HIMAGELIST get() const { return list_; }
  /// Gives up ownership (the control that received the list destroys it).
  HIMAGELIST Release() {
    HIMAGELIST list = list_;
    list_ = nullptr;
    return list;
  }

 private:
  HIMAGELIST list_ = nullptr;
};

/// Paints between BeginPaint and EndPaint.
class ScopedPaint {
 public:
  explicit ScopedPaint(HWND window) : window_(window) { dc_ = BeginPaint(window, &paint_); }
  ~ScopedPaint() { EndPaint(window_, &paint_); }
  ScopedPaint(const ScopedPaint&) = delete;
  ScopedPaint& operator=(const ScopedPaint&) = delete;
  HDC dc() const { return dc_; }

 private:
  HWND window_;
  PAINTSTRUCT paint_{};
  HDC dc_;
};

}  // namespace listcraft
