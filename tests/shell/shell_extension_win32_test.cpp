#include "shell/win32/shell_extension.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "platform/win32/scoped_win32.h"
#include "shell/win32/com_support.h"
#include "shell/win32/class_table.h"
#include "shell/win32/module_lock.h"
#include "fake_data_object_win32.h"
#include "shell_fixture_win32.h"

namespace listcraft {
namespace {

const char kHelpText[] =
    "Copy file names to clipboard, hold down Control key to access other options";

template <class T>
ComPtr<T> MakeExtension(REFIID iid) {
  ComPtr<T> object;
  EXPECT_EQ(ShellExtension::Create(ModuleRequestHandler(), iid, object.ReceiveVoid()), S_OK);
  return object;
}

// Holds Control in this thread's keyboard state, which GetKeyState reads.
class HeldControl {
 public:
  HeldControl() {
    GetKeyboardState(saved_);
    BYTE state[256];
    memcpy(state, saved_, sizeof(state));
    state[VK_CONTROL] |= 0x80;
    SetKeyboardState(state);
  }
  ~HeldControl() { SetKeyboardState(saved_); }

 private:
  BYTE saved_[256];
};

std::string ItemText(HMENU menu, int position) {
  char text[64] = {};
  GetMenuStringA(menu, position, text, sizeof(text), MF_BYPOSITION);
  return text;
}

TEST(ShellExtension, InterfaceTable) {
  ComPtr<IUnknown> object = MakeExtension<IUnknown>(IID_IUnknown);
  ComPtr<IPersistFile> persist;
  ASSERT_EQ(object->QueryInterface(IID_IPersistFile, persist.ReceiveVoid()), S_OK);
  EXPECT_EQ(static_cast<IUnknown*>(persist.get()), object.get());
  const IID* interfaces[] = {&IID_IDropTarget, &IID_IShellExtInit, &IID_IContextMenu};
  for (const IID* iid : interfaces) {
    ComPtr<IUnknown> pointer;
    EXPECT_EQ(object->QueryInterface(*iid, pointer.ReceiveVoid()), S_OK);
    ComPtr<IUnknown> back;
    ASSERT_EQ(pointer->QueryInterface(IID_IUnknown, back.ReceiveVoid()), S_OK);
    EXPECT_EQ(back.get(), object.get());  // every interface pointer leads to the one object
  }
  for (const IID* iid : {&IID_IPersist, &IID_IDataObject, &IID_IClassFactory}) {
    void* out = reinterpret_cast<void*>(1);
    EXPECT_EQ(object->QueryInterface(*iid, &out), E_NOINTERFACE);
    EXPECT_EQ(out, nullptr);
  }
  EXPECT_EQ(object->QueryInterface(IID_IUnknown, nullptr), E_POINTER);
  // Two references held here (object, persist): a third AddRef counts on from them.
  EXPECT_EQ(object->AddRef(), 3u);
  EXPECT_EQ(object->Release(), 2u);
}

TEST(ShellExtension, QueryContextMenuFlags) {
  struct Case {
    UINT flags;
    HRESULT expected;
  };
  const Case cases[] = {
      {CMF_NORMAL, 1},
      {CMF_CANRENAME, 1},
      {CMF_EXTENDEDVERBS, 1},
      {CMF_CANRENAME | CMF_EXTENDEDVERBS, 1},
      {CMF_DEFAULTONLY, 0},
      {CMF_VERBSONLY, 0},
      {CMF_EXPLORE, 0},
      {CMF_NOVERBS, 0},
      {CMF_EXPLORE | CMF_CANRENAME, 0},
  };
  ComPtr<IContextMenu> menu = MakeExtension<IContextMenu>(IID_IContextMenu);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.flags);
    ScopedMenu menuOwner(CreatePopupMenu());
    HMENU popup = menuOwner.get();
    AppendMenuA(popup, MF_STRING, 1, "&Open");
    AppendMenuA(popup, MF_STRING, 2, "&Delete");
    EXPECT_EQ(menu->QueryContextMenu(popup, 1, 500, 600, c.flags), c.expected);
    if (c.expected == 1) {
      ASSERT_EQ(GetMenuItemCount(popup), 3);
      EXPECT_EQ(ItemText(popup, 1), "List&craft");
      EXPECT_EQ(GetMenuItemID(popup, 1), 500u);
      MENUITEMINFOA info = {};
      info.cbSize = sizeof(info);
      info.fMask = MIIM_CHECKMARKS | MIIM_STATE;
      ASSERT_TRUE(GetMenuItemInfoA(popup, 1, TRUE, &info));
      EXPECT_NE(info.hbmpUnchecked, nullptr);
      EXPECT_EQ(info.hbmpChecked, nullptr);
      EXPECT_EQ(info.fState & (MFS_DISABLED | MFS_CHECKED), 0u);
    } else {
      EXPECT_EQ(GetMenuItemCount(popup), 2);
    }
    EXPECT_EQ(ItemText(popup, 0), "&Open");
  }
}

TEST(ShellExtension, MenuPictureIsLoadedOncePerProcessAndFreedAtDetach) {
  ComPtr<IContextMenu> menu = MakeExtension<IContextMenu>(IID_IContextMenu);
  HBITMAP first = nullptr;
  for (int i = 0; i < 50; ++i) {
    ScopedMenu menuOwner(CreatePopupMenu());
    HMENU popup = menuOwner.get();
    menu->QueryContextMenu(popup, 0, 1, 2, CMF_NORMAL);
    MENUITEMINFOA info = {};
    info.cbSize = sizeof(info);
    info.fMask = MIIM_CHECKMARKS;
    GetMenuItemInfoA(popup, 0, TRUE, &info);
    if (i == 0) first = info.hbmpUnchecked;
    EXPECT_EQ(info.hbmpUnchecked, first);
  }
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(GetObjectType(first), static_cast<DWORD>(OBJ_BITMAP));
  BITMAP bits = {};
  ASSERT_TRUE(GetObjectA(first, sizeof(bits), &bits));
  EXPECT_EQ(bits.bmWidth, 16);
  EXPECT_EQ(bits.bmHeight, 15);
  menu.Reset();
  ShutdownModule();
  EXPECT_EQ(GetObjectType(first), 0u);
}

TEST(ShellExtension, InvokeCommandRefusals) {
  FakeDataObject data({"C:\\a.txt"});
  ComPtr<IContextMenu> menu = MakeExtension<IContextMenu>(IID_IContextMenu);
  ComPtr<IShellExtInit> init;
  ASSERT_EQ(menu->QueryInterface(IID_IShellExtInit, init.ReceiveVoid()), S_OK);
  CMINVOKECOMMANDINFO info = {};
  info.cbSize = sizeof(info);
  info.lpVerb = nullptr;
  EXPECT_EQ(menu->InvokeCommand(&info), E_INVALIDARG);  // before any Initialize
  EXPECT_EQ(init->Initialize(nullptr, nullptr, nullptr), S_OK);
  EXPECT_EQ(menu->InvokeCommand(&info), E_INVALIDARG);  // a null data object
  ASSERT_EQ(init->Initialize(nullptr, &data, nullptr), S_OK);
  for (const char* verb : {"open", "copy"}) {
    info.lpVerb = verb;
    EXPECT_EQ(menu->InvokeCommand(&info), E_INVALIDARG);
  }
  info.lpVerb = MAKEINTRESOURCEA(1);
  EXPECT_EQ(menu->InvokeCommand(&info), E_INVALIDARG);
  EXPECT_EQ(menu->InvokeCommand(nullptr), E_INVALIDARG);
  EXPECT_EQ(data.getDataCalls(), 0);
  EXPECT_EQ(LockCount(), 1);
}

TEST(ShellExtension, InitializeKeepsOneReferenceOnTheLatestDataObject) {
  FakeDataObject first({"C:\\a"}), second({"C:\\b"});
  {
    ComPtr<IShellExtInit> init = MakeExtension<IShellExtInit>(IID_IShellExtInit);
    init->Initialize(nullptr, &first, nullptr);
    EXPECT_EQ(first.references(), 1);
    init->Initialize(nullptr, &second, nullptr);
    EXPECT_EQ(first.references(), 0);
    EXPECT_EQ(second.references(), 1);
    init->Initialize(nullptr, &second, nullptr);
    EXPECT_EQ(second.references(), 1);
  }
  EXPECT_EQ(second.references(), 0);
  EXPECT_EQ(LockCount(), 0);
}

TEST(ShellExtension, GetCommandStringHelpText) {
  ComPtr<IContextMenu> menu = MakeExtension<IContextMenu>(IID_IContextMenu);
  for (UINT kind : {GCS_HELPTEXTA, GCS_VERBA, GCS_VALIDATEA}) {
    char text[16];
    memset(text, '#', sizeof(text));
    EXPECT_EQ(menu->GetCommandString(0, kind, nullptr, text, 10), S_OK);
    EXPECT_STREQ(text, "Copy file");
    EXPECT_EQ(text[10], '#');
  }
  for (UINT kind : {GCS_HELPTEXTW, GCS_VERBW, GCS_VALIDATEW}) {
    wchar_t text[16];
    wmemset(text, L'#', 16);
    EXPECT_EQ(menu->GetCommandString(0, kind, nullptr, reinterpret_cast<char*>(text), 10), S_OK);
    EXPECT_STREQ(text, L"Copy file");
    EXPECT_EQ(text[10], L'#');
  }
  char whole[128] = {};
  EXPECT_EQ(menu->GetCommandString(0, GCS_HELPTEXTA, nullptr, whole, sizeof(whole)), S_OK);
  EXPECT_STREQ(whole, kHelpText);
  char untouched[8] = "xxxxxxx";
  EXPECT_EQ(menu->GetCommandString(1, GCS_HELPTEXTA, nullptr, untouched, 8), S_OK);
  EXPECT_EQ(menu->GetCommandString(0, GCS_HELPTEXTA, nullptr, untouched, 0), S_OK);
  EXPECT_STREQ(untouched, "xxxxxxx");
  EXPECT_EQ(menu->GetCommandString(0, GCS_HELPTEXTA, nullptr, nullptr, 10), S_OK);
}

TEST(ShellExtension, DropHandlerMethodsLeaveTheirArguments) {
  ComPtr<IDropTarget> drop = MakeExtension<IDropTarget>(IID_IDropTarget);
  FakeDataObject data({"C:\\a"});
  POINTL point = {3, 4};
  DWORD effect = DROPEFFECT_COPY | DROPEFFECT_LINK;
  EXPECT_EQ(drop->DragEnter(&data, MK_LBUTTON, point, &effect), S_OK);
  EXPECT_EQ(effect, static_cast<DWORD>(DROPEFFECT_COPY | DROPEFFECT_LINK));
  EXPECT_EQ(drop->DragOver(MK_LBUTTON, point, &effect), S_OK);
  EXPECT_EQ(effect, static_cast<DWORD>(DROPEFFECT_COPY | DROPEFFECT_LINK));
  EXPECT_EQ(drop->DragLeave(), S_OK);
  EXPECT_EQ(data.getDataCalls(), 0);

  ComPtr<IPersistFile> file;
  ASSERT_EQ(drop->QueryInterface(IID_IPersistFile, file.ReceiveVoid()), S_OK);
  CLSID clsid = IID_IUnknown;
  EXPECT_EQ(file->GetClassID(&clsid), E_FAIL);
  EXPECT_TRUE(IsEqualCLSID(clsid, IID_IUnknown));
  EXPECT_EQ(file->IsDirty(), S_FALSE);
  EXPECT_EQ(file->Load(L"Z:\\no\\such\\file.Listcraft", STGM_READ), S_OK);
  EXPECT_EQ(file->Save(L"C:\\x.Listcraft", TRUE), E_FAIL);
  EXPECT_EQ(file->SaveCompleted(L"C:\\x.Listcraft"), E_FAIL);
  LPOLESTR name = reinterpret_cast<LPOLESTR>(1);
  EXPECT_EQ(file->GetCurFile(&name), E_FAIL);
  EXPECT_EQ(name, reinterpret_cast<LPOLESTR>(1));
}

// Whether a drop copies at once or opens the dialog shows in its result with a selection that
// cannot be had: the immediate copy fails (E_FAIL), a started worker is S_OK.
TEST(ShellExtension, DropReadsControlNowNotTheKeyStateArgument) {
  WriteTestSettings("");
  ComPtr<IDropTarget> drop = MakeExtension<IDropTarget>(IID_IDropTarget);
  FakeDataObject data({}, false);
  POINTL point = {0, 0};
  DWORD effect = DROPEFFECT_COPY;
  EXPECT_EQ(drop->Drop(&data, MK_LBUTTON | MK_CONTROL, point, &effect), E_FAIL);
  {
    HeldControl control;
    EXPECT_EQ(drop->Drop(&data, MK_LBUTTON, point, &effect), S_OK);
  }
  EXPECT_EQ(effect, static_cast<DWORD>(DROPEFFECT_COPY));
  drop.Reset();
  EXPECT_EQ(WaitForLockCount(0), 0);  // the worker found no selection and ended
  EXPECT_EQ(data.references(), 0);
  EXPECT_EQ(data.mediaOut(), 0);
}

}  // namespace
}  // namespace listcraft
