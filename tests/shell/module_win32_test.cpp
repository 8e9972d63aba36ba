#include <windows.h>

#include <objbase.h>
#include <shlobj.h>

#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "dialog/win32/in_place_editor.h"
#include "shell/win32/class_id_win32.h"
#include "shell/win32/class_object.h"
#include "shell/win32/class_table.h"
#include "shell/win32/module_lock.h"
#include "shell_fixture_win32.h"

STDAPI DllCanUnloadNow();
STDAPI DllGetClassObject(REFCLSID rclsid, REFIID riid, LPVOID* ppv);

namespace listcraft {

namespace {

const CLSID kOtherClsid = {0x12345678, 0x1234, 0x1234, {1, 2, 3, 4, 5, 6, 7, 8}};

IClassFactory* GetFactory() {
  IClassFactory* factory = nullptr;
  EXPECT_EQ(
      DllGetClassObject(kListcraftClsid, IID_IClassFactory, reinterpret_cast<void**>(&factory)),
      S_OK);
  return factory;
}

TEST(Module, NothingHeldAfterAttach) {
  EXPECT_EQ(LockCount(), 0);
  EXPECT_EQ(DllCanUnloadNow(), S_OK);
}

TEST(Module, ClassObjectIsOneAndLocksOnceWhileHeldOutside) {
  IClassFactory* first = GetFactory();
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(LockCount(), 1);
  EXPECT_EQ(DllCanUnloadNow(), S_FALSE);
  IUnknown* second = nullptr;
  ASSERT_EQ(DllGetClassObject(kListcraftClsid, IID_IUnknown, reinterpret_cast<void**>(&second)),
            S_OK);
  EXPECT_EQ(static_cast<IUnknown*>(first), second);
  EXPECT_EQ(LockCount(), 1);
  first->Release();
  EXPECT_EQ(LockCount(), 1);
  second->Release();
  EXPECT_EQ(LockCount(), 0);
  EXPECT_EQ(DllCanUnloadNow(), S_OK);
}

TEST(Module, ClassObjectRequestsThatFail) {
  EXPECT_EQ(DllGetClassObject(kListcraftClsid, IID_IClassFactory, nullptr), E_POINTER);
  struct Case {
    const CLSID* clsid;
    const IID* iid;
    HRESULT expected;
  };
  const Case cases[] = {
      {&kOtherClsid, &IID_IClassFactory, CLASS_E_CLASSNOTAVAILABLE},
      {&kOtherClsid, &IID_IUnknown, CLASS_E_CLASSNOTAVAILABLE},
      {&kListcraftClsid, &IID_IContextMenu, E_NOINTERFACE},
      {&kListcraftClsid, &IID_IClassFactory2, E_NOINTERFACE},
  };
  for (const Case& c : cases) {
    void* out = reinterpret_cast<void*>(1);
    EXPECT_EQ(DllGetClassObject(*c.clsid, *c.iid, &out), c.expected);
    EXPECT_EQ(out, nullptr);
  }
  EXPECT_EQ(LockCount(), 0);
}

TEST(Module, DetachRemovesTheEditorClass) {
  // The platform keeps a module's classes after it is unloaded, with a procedure that is gone.
  HINSTANCE instance = GetModuleHandleA(nullptr);
  ASSERT_TRUE(RegisterEditInPlaceClass(instance));
  WNDCLASSEXW info{};
  info.cbSize = sizeof info;
  ASSERT_TRUE(GetClassInfoExW(instance, kEditInPlaceClass, &info));
  ShutdownModule();
  EXPECT_EQ(EditInPlaceInstance(), nullptr);
  EXPECT_FALSE(GetClassInfoExW(instance, kEditInPlaceClass, &info));
}

TEST(Module, ManyThreadsGetTheSameClassObject) {
  ShutdownModule();  // the next request makes the class object anew, from every thread at once
  std::vector<IClassFactory*> got(8, nullptr);
  std::vector<std::thread> threads;
  for (size_t i = 0; i < got.size(); ++i) {
    threads.emplace_back([&got, i] {
      DllGetClassObject(kListcraftClsid, IID_IClassFactory, reinterpret_cast<void**>(&got[i]));
    });
  }
  for (std::thread& t : threads) t.join();
  for (IClassFactory* factory : got) EXPECT_EQ(factory, got[0]);
  EXPECT_EQ(LockCount(), 1);
  for (IClassFactory* factory : got) factory->Release();
  EXPECT_EQ(LockCount(), 0);
}

TEST(Module, LockServerCountsEveryCall) {
  IClassFactory* factory = GetFactory();
  factory->LockServer(TRUE);
  factory->LockServer(TRUE);
  factory->Release();
  EXPECT_EQ(LockCount(), 2);
  factory = GetFactory();
  EXPECT_EQ(factory->LockServer(FALSE), S_OK);
  factory->Release();
  EXPECT_EQ(DllCanUnloadNow(), S_FALSE);
  factory = GetFactory();
  factory->LockServer(FALSE);
  factory->Release();
  EXPECT_EQ(DllCanUnloadNow(), S_OK);
}

TEST(Module, AggregationIsRefusedForEveryInterface) {
  IClassFactory* factory = GetFactory();
  int outer = 0;  // never called: the refusal comes first
  for (const IID* iid : {&IID_IUnknown, &IID_IContextMenu, &IID_IDropTarget}) {
    void* out = reinterpret_cast<void*>(1);
    EXPECT_EQ(factory->CreateInstance(reinterpret_cast<IUnknown*>(&outer), *iid, &out),
              CLASS_E_NOAGGREGATION);
    EXPECT_EQ(out, nullptr);
  }
  EXPECT_EQ(factory->CreateInstance(nullptr, IID_IContextMenu, nullptr), E_POINTER);
  EXPECT_EQ(LockCount(), 1);
  factory->Release();
}

TEST(Module, ObjectsHoldALockWhileTheyLive) {
  IClassFactory* factory = GetFactory();
  IContextMenu* menu = nullptr;
  ASSERT_EQ(factory->CreateInstance(nullptr, IID_IContextMenu, reinterpret_cast<void**>(&menu)),
            S_OK);
  IDropTarget* drop = nullptr;
  ASSERT_EQ(factory->CreateInstance(nullptr, IID_IDropTarget, reinterpret_cast<void**>(&drop)),
            S_OK);
  EXPECT_EQ(LockCount(), 3);
  void* out = reinterpret_cast<void*>(1);
  EXPECT_EQ(factory->CreateInstance(nullptr, IID_IPersist, &out), E_NOINTERFACE);
  EXPECT_EQ(out, nullptr);
  EXPECT_EQ(LockCount(), 3);  // the refused object is gone with its lock
  factory->Release();
  menu->Release();
  EXPECT_EQ(LockCount(), 1);
  drop->Release();
  EXPECT_EQ(DllCanUnloadNow(), S_OK);
}

}  // namespace
}  // namespace listcraft
