// A data object for the shell tests: offers CF_HDROP in global memory for a list of names (or
// nothing), counts its references, GetData calls and the media given back. Safe to call from
// a worker thread.
#pragma once

#include <windows.h>

#include <objidl.h>
#include <shlobj.h>

#include <atomic>
#include <string>
#include <utility>
#include <vector>

#include "platform/win32/scoped_win32.h"

namespace listcraft {

class FakeDataObject : public IDataObject {
 public:
  /// `offersDrop` false: GetData fails with DV_E_FORMATETC.
  explicit FakeDataObject(std::vector<std::string> names, bool offersDrop = true)
      : names_(std::move(names)), offersDrop_(offersDrop) {}
  virtual ~FakeDataObject() = default;

  /// From now on GetData succeeds with the drop block in a stream (TYMED_ISTREAM), as a data
  /// object may that ignores the medium it was asked for.
  void AnswerWithStream() { answersStream_ = true; }

  LONG references() const { return references_; }
  LONG getDataCalls() const { return getDataCalls_; }
  LONG mediaOut() const { return mediaOut_; }  ///< media handed out and not yet given back

  STDMETHODIMP QueryInterface(REFIID riid, void** ppv) override {
    if (!ppv) return E_POINTER;
    if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, IID_IDataObject)) {
      *ppv = static_cast<IDataObject*>(this);
      AddRef();
      return S_OK;
    }
    *ppv = nullptr;
    return E_NOINTERFACE;
  }
  // The test owns the object; the count only tells who holds it.
  STDMETHODIMP_(ULONG) AddRef() override { return ++references_; }
  STDMETHODIMP_(ULONG) Release() override { return --references_; }

  STDMETHODIMP GetData(FORMATETC* format, STGMEDIUM* medium) override {
    ++getDataCalls_;
    if (!offersDrop_ || !format || format->cfFormat != CF_HDROP ||
        !(format->tymed & TYMED_HGLOBAL)) {
      return DV_E_FORMATETC;
    }
    ScopedGlobalMemory block = MakeDropBlock();
    if (!block) return E_OUTOFMEMORY;
    if (answersStream_) {
      IStream* stream = nullptr;
      if (FAILED(CreateStreamOnHGlobal(block.get(), TRUE, &stream))) return E_OUTOFMEMORY;
      block.Release();  // the stream's now
      ++mediaOut_;
      medium->tymed = TYMED_ISTREAM;
      medium->pstm = stream;  // released by ReleaseStgMedium, which frees the block with it
      medium->pUnkForRelease = new MediumOwner(ScopedGlobalMemory(), &mediaOut_);
      return S_OK;
    }
    ++mediaOut_;
    medium->tymed = TYMED_HGLOBAL;
    medium->hGlobal = block.get();
    medium->pUnkForRelease = new MediumOwner(std::move(block), &mediaOut_);
    return S_OK;
  }
  STDMETHODIMP GetDataHere(FORMATETC*, STGMEDIUM*) override { return E_NOTIMPL; }
  STDMETHODIMP QueryGetData(FORMATETC* format) override {
    return offersDrop_ && format && format->cfFormat == CF_HDROP ? S_OK : DV_E_FORMATETC;
  }
  STDMETHODIMP GetCanonicalFormatEtc(FORMATETC*, FORMATETC* out) override {
    if (out) out->ptd = nullptr;
    return E_NOTIMPL;
  }
  STDMETHODIMP SetData(FORMATETC*, STGMEDIUM*, BOOL) override { return E_NOTIMPL; }
  STDMETHODIMP EnumFormatEtc(DWORD, IEnumFORMATETC**) override { return E_NOTIMPL; }
  STDMETHODIMP DAdvise(FORMATETC*, DWORD, IAdviseSink*, DWORD*) override {
    return OLE_E_ADVISENOTSUPPORTED;
  }
  STDMETHODIMP DUnadvise(DWORD) override { return OLE_E_ADVISENOTSUPPORTED; }
  STDMETHODIMP EnumDAdvise(IEnumSTATDATA**) override { return OLE_E_ADVISENOTSUPPORTED; }

 private:
  // Given back by ReleaseStgMedium through pUnkForRelease: frees the block and counts.
  class MediumOwner : public IUnknown {
   public:
    MediumOwner(ScopedGlobalMemory block, std::atomic<LONG>* out)
        : block_(std::move(block)), out_(out) {}
    STDMETHODIMP QueryInterface(REFIID, void** ppv) override {
      *ppv = nullptr;
      return E_NOINTERFACE;
    }
    STDMETHODIMP_(ULONG) AddRef() override { return ++count_; }
    STDMETHODIMP_(ULONG) Release() override {
      ULONG count = --count_;
      if (count == 0) {
        --*out_;
        delete this;  // frees the block
      }
      return count;
    }

   private:
    virtual ~MediumOwner() = default;
    ULONG count_ = 1;
    ScopedGlobalMemory block_;
    std::atomic<LONG>* out_;
  };

  ScopedGlobalMemory MakeDropBlock() const {
    size_t bytes = sizeof(DROPFILES) + 1;
    for (const std::string& name : names_) bytes += name.size() + 1;
    ScopedGlobalMemory block(GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, bytes));
    ScopedGlobalLock lock(block.get());
    char* data = lock.as<char>();
    if (!data) return ScopedGlobalMemory();
    DROPFILES* header = reinterpret_cast<DROPFILES*>(data);
    header->pFiles = sizeof(DROPFILES);
    header->fWide = FALSE;
    char* p = data + sizeof(DROPFILES);
    for (const std::string& name : names_) {
      memcpy(p, name.c_str(), name.size() + 1);
      p += name.size() + 1;
    }
    return block;
  }

  std::vector<std::string> names_;
  bool offersDrop_;
  bool answersStream_ = false;
  std::atomic<LONG> references_{0};
  std::atomic<LONG> getDataCalls_{0};
  std::atomic<LONG> mediaOut_{0};
};

}  // namespace listcraft
