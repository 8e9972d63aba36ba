// The Win32 owners give back what they hold when they go, and not before; Release hands it on.
#include <gtest/gtest.h>

#include <utility>

#include "platform/win32/scoped_win32.h"

namespace listcraft {
namespace {

bool IsOpenHandle(HANDLE handle) {
  DWORD flags = 0;
  return GetHandleInformation(handle, &flags) != FALSE;
}

TEST(ScopedHandle, ClosesOnceWhenItGoes) {
  HANDLE event = nullptr;
  {
    ScopedHandle owner(CreateEventA(nullptr, TRUE, FALSE, nullptr));
    ASSERT_TRUE(owner);
    event = owner.get();
    EXPECT_TRUE(IsOpenHandle(event));
  }
  EXPECT_FALSE(IsOpenHandle(event));
}

TEST(ScopedHandle, ReleaseHandsTheHandleOnAndMoveKeepsOneOwner) {
  ScopedHandle first(CreateEventA(nullptr, TRUE, FALSE, nullptr));
  HANDLE event = first.get();
  ScopedHandle second(std::move(first));
  EXPECT_FALSE(first);
  EXPECT_EQ(second.get(), event);
  HANDLE released = second.Release();
  EXPECT_FALSE(second);
  EXPECT_TRUE(IsOpenHandle(released));
  CloseHandle(released);
}

TEST(ScopedHandle, FailureValuesAreEmpty) {
  EXPECT_FALSE(ScopedHandle(INVALID_HANDLE_VALUE));
  EXPECT_FALSE(ScopedHandle(nullptr));
  EXPECT_FALSE(ScopedFindHandle());
  EXPECT_EQ(ScopedFindHandle().get(), INVALID_HANDLE_VALUE);
}

UINT LockCount(HGLOBAL block) { return GlobalFlags(block) & GMEM_LOCKCOUNT; }

TEST(ScopedGlobalLock, LocksForItsLifeOnly) {
  ScopedGlobalMemory block(GlobalAlloc(GMEM_MOVEABLE, 16));
  ASSERT_TRUE(block);
  {
    ScopedGlobalLock lock(block.get());
    ASSERT_NE(lock.data(), nullptr);
    EXPECT_GE(lock.size(), 16u);
    EXPECT_EQ(LockCount(block.get()), 1u);
  }
  EXPECT_EQ(LockCount(block.get()), 0u);
}

TEST(ScopedGlobalLock, NullBlockGivesNoData) {
  ScopedGlobalLock lock(nullptr);
  EXPECT_EQ(lock.data(), nullptr);
  EXPECT_EQ(lock.size(), 0u);
}

TEST(ScopedRegistryKey, ClosesWhenItGoes) {
  const char kPath[] = "Software\\Listcraft\\OwnerTest";
  HKEY key = nullptr;
  {
    ScopedRegistryKey owner;
    ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, kPath, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                              owner.Receive(), nullptr),
              ERROR_SUCCESS);
    key = owner.get();
    EXPECT_EQ(RegSetValueExA(key, "v", 0, REG_SZ, reinterpret_cast<const BYTE*>("x"), 2),
              ERROR_SUCCESS);
  }
  EXPECT_EQ(RegSetValueExA(key, "v", 0, REG_SZ, reinterpret_cast<const BYTE*>("x"), 2),
            ERROR_INVALID_HANDLE);
  RegDeleteTreeA(HKEY_CURRENT_USER, "Software\\Listcraft\\OwnerTest");
}

TEST(ScopedClipboard, HoldsTheClipboardOpenForItsLife) {
  HWND owner = CreateWindowExA(0, "STATIC", "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                               GetModuleHandleA(nullptr), nullptr);
  ASSERT_NE(owner, nullptr);
  {
    ScopedClipboard clipboard(owner);
    ASSERT_TRUE(clipboard.ok());
    EXPECT_EQ(GetOpenClipboardWindow(), owner);
  }
  EXPECT_EQ(GetOpenClipboardWindow(), nullptr);
  DestroyWindow(owner);
}

// A COM object that counts its references and says when it is gone.
class Counted : public IUnknown {
 public:
  explicit Counted(bool* gone) : gone_(gone) {}
  STDMETHODIMP QueryInterface(REFIID, void** ppv) override {
    *ppv = nullptr;
    return E_NOINTERFACE;
  }
  STDMETHODIMP_(ULONG) AddRef() override { return ++count_; }
  STDMETHODIMP_(ULONG) Release() override {
    ULONG count = --count_;
    if (count == 0) {
      *gone_ = true;
      delete this;
    }
    return count;
  }

 private:
  virtual ~Counted() = default;
  ULONG count_ = 1;
  bool* gone_;
};

TEST(ComPtr, AssigningTheHeldPointerKeepsTheObject) {
  bool gone = false;
  {
    ComPtr<IUnknown> held = ComPtr<IUnknown>::Adopt(new Counted(&gone));
    held.Assign(held.get());
    EXPECT_FALSE(gone);
    ComPtr<IUnknown> copy = held;
    held.Reset();
    EXPECT_FALSE(gone);
  }
  EXPECT_TRUE(gone);
}

}  // namespace
}  // namespace listcraft
