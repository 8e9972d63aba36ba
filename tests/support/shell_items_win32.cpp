#include "support/shell_items_win32.h"

#include <cwchar>
#include <new>

namespace listcraft {
namespace testing_support {
namespace {

// The reference count and the interface query that both synthetic classes share.
template <class Interface>
class Synthetic : public Interface {
 public:
  STDMETHODIMP QueryInterface(REFIID riid, void** ppv) override {
    *ppv = nullptr;
    if (!IsEqualIID(riid, IID_IUnknown) && !IsEqualIID(riid, __uuidof(Interface))) {
      return E_NOINTERFACE;
    }
    *ppv = static_cast<Interface*>(this);
    AddRef();
    return S_OK;
  }
  STDMETHODIMP_(ULONG) AddRef() override { return ++refCount_; }
  STDMETHODIMP_(ULONG) Release() override {
    ULONG count = --refCount_;
    if (count == 0) delete this;
    return count;
  }

 protected:
  virtual ~Synthetic() = default;

 private:
  ULONG refCount_ = 1;
};

class SyntheticItem final : public Synthetic<IShellItem> {
 public:
  explicit SyntheticItem(std::wstring path) : path_(std::move(path)) {}
  STDMETHODIMP BindToHandler(IBindCtx*, REFGUID, REFIID, void** ppv) override {
    *ppv = nullptr;
    return E_NOTIMPL;
  }
  STDMETHODIMP GetParent(IShellItem** parent) override {
    *parent = nullptr;
    return E_NOTIMPL;
  }
  STDMETHODIMP GetDisplayName(SIGDN, LPWSTR* name) override {
    *name = nullptr;
    if (path_.empty()) return E_INVALIDARG;  // as a virtual item answers SIGDN_FILESYSPATH
    size_t bytes = (path_.size() + 1) * sizeof(wchar_t);
    *name = static_cast<LPWSTR>(CoTaskMemAlloc(bytes));
    if (!*name) return E_OUTOFMEMORY;
    std::wmemcpy(*name, path_.c_str(), path_.size() + 1);
    return S_OK;
  }
  STDMETHODIMP GetAttributes(SFGAOF mask, SFGAOF* attributes) override {
    *attributes = path_.empty() ? 0 : mask & SFGAO_FILESYSTEM;
    return *attributes == mask ? S_OK : S_FALSE;
  }
  STDMETHODIMP Compare(IShellItem*, SICHINTF, int* order) override {
    *order = 0;
    return E_NOTIMPL;
  }

 private:
  std::wstring path_;
};

class SyntheticArray final : public Synthetic<IShellItemArray> {
 public:
  std::vector<ComPtr<IShellItem>> items;

  STDMETHODIMP BindToHandler(IBindCtx*, REFGUID, REFIID, void** ppv) override {
    *ppv = nullptr;
    return E_NOTIMPL;
  }
  STDMETHODIMP GetPropertyStore(GETPROPERTYSTOREFLAGS, REFIID, void** ppv) override {
    *ppv = nullptr;
    return E_NOTIMPL;
  }
  STDMETHODIMP GetPropertyDescriptionList(REFPROPERTYKEY, REFIID, void** ppv) override {
    *ppv = nullptr;
    return E_NOTIMPL;
  }
  STDMETHODIMP GetAttributes(SIATTRIBFLAGS, SFGAOF mask, SFGAOF* attributes) override {
    *attributes = mask & SFGAO_FILESYSTEM;
    return *attributes == mask ? S_OK : S_FALSE;
  }
  STDMETHODIMP GetCount(DWORD* count) override {
    *count = static_cast<DWORD>(items.size());
    return S_OK;
  }
  STDMETHODIMP GetItemAt(DWORD index, IShellItem** item) override {
    *item = nullptr;
    if (index >= items.size()) return E_INVALIDARG;
    *item = items[index].get();
    (*item)->AddRef();
    return S_OK;
  }
  STDMETHODIMP EnumItems(IEnumShellItems** items) override {
    *items = nullptr;
    return E_NOTIMPL;
  }
};

}  // namespace

ComPtr<IShellItemArray> MakeSyntheticItems(const std::vector<std::wstring>& paths) {
  ComPtr<SyntheticArray> array = ComPtr<SyntheticArray>::Adopt(new (std::nothrow) SyntheticArray);
  if (!array) return ComPtr<IShellItemArray>();
  array->items.reserve(paths.size());
  for (const std::wstring& path : paths) {
    SyntheticItem* item = new (std::nothrow) SyntheticItem(path);
    if (!item) return ComPtr<IShellItemArray>();
    array->items.push_back(ComPtr<IShellItem>::Adopt(item));
  }
  ComPtr<IShellItemArray> result;
  result.Assign(array.get());
  return result;
}

}  // namespace testing_support
}  // namespace listcraft
