// COleDataSource and the data object it hands to the system.
#include <shlobj.h>

#include <vector>

#include "afx_ole_data.h"
#include "afx_ole_drag.h"
#include "ole_com_object.h"
#include "ole_global_copy.h"

// Caches blocks of global memory by clipboard format and offers them to the system through
// IDataObject, also as the data of a drag. COleDataSource forwards to a reference-counted
// KvDataSourceObject that it creates and later releases, so the cached data can outlive the source
// while someone else holds a reference. CacheGlobalData fills the cache, and Find then picks the
// entry for GetData, GetDataHere and QueryGetData alike. Data has to be cached before DoDragDrop,
// which does not return until the drag is over.
IMPLEMENT_DYNAMIC(COleDataSource, CCmdTarget)

// The system's view of a data source: the cached blocks, each handed out as a copy.
class KvDataSourceObject : public KvComObject<IDataObject> {
public:
    KvDataSourceObject() : KvComObject<IDataObject>(IID_IDataObject) {}

    // Takes ownership of hGlobal, which Empty or a later replacement frees. One slot holds one
    // block, so caching CF_TEXT twice with the same aspect and index leaves just the second block.
    void Cache(const FORMATETC& format, HGLOBAL hGlobal) {
        for (Entry& entry : m_entries) {
            if (SameSlot(entry.format, format)) {
                // Caching the handle that is already held must not free it, or the entry would
                // keep a dead handle.
                if (entry.hGlobal != hGlobal) ::GlobalFree(entry.hGlobal);
                entry.format = format;
                entry.hGlobal = hGlobal;
                return;
            }
        }
        m_entries.push_back(Entry{format, hGlobal});
    }
    void Empty() {
        for (Entry& entry : m_entries) ::GlobalFree(entry.hGlobal);
        m_entries.clear();
    }

    STDMETHODIMP GetData(FORMATETC* pFormat, STGMEDIUM* pMedium) override {
        return KvGuardComMethod([&]() -> HRESULT {
            if (!pFormat || !pMedium) return E_INVALIDARG;
            // Points into m_entries, so it is good only until the next Cache or Empty.
            const Entry* entry = nullptr;
            const HRESULT found = Find(*pFormat, entry);
            if (FAILED(found)) return found;
            HGLOBAL hCopy = KvCopyGlobal(entry->hGlobal);
            if (!hCopy) return E_OUTOFMEMORY;
            pMedium->tymed = TYMED_HGLOBAL;
            pMedium->hGlobal = hCopy;
            // With no pUnkForRelease the receiver frees the block itself through ReleaseStgMedium.
            // It therefore gets a copy, and the cached block stays valid for further requests.
            pMedium->pUnkForRelease = nullptr;
            return S_OK;
        });
    }
    // Fills a block that the caller allocated and goes on owning; nothing is allocated here.
    STDMETHODIMP GetDataHere(FORMATETC* pFormat, STGMEDIUM* pMedium) override {
        return KvGuardComMethod([&]() -> HRESULT {
            if (!pFormat || !pMedium) return E_INVALIDARG;
            if (pMedium->tymed != TYMED_HGLOBAL || !pMedium->hGlobal) return DV_E_TYMED;
            const Entry* entry = nullptr;
            const HRESULT found = Find(*pFormat, entry);
            if (FAILED(found)) return found;
            const SIZE_T size = ::GlobalSize(entry->hGlobal);
            // A larger target is fine, but a smaller one is refused before anything is written, so
            // the caller never gets half the data.
            if (::GlobalSize(pMedium->hGlobal) < size) return STG_E_MEDIUMFULL;
            const void* source = ::GlobalLock(entry->hGlobal);
            void* target = ::GlobalLock(pMedium->hGlobal);
            if (source && target) std::memcpy(target, source, size);
            // Either lock can fail alone, so each block is unlocked only if its own lock
            // succeeded.
            if (target) ::GlobalUnlock(pMedium->hGlobal);
            if (source) ::GlobalUnlock(entry->hGlobal);
            return source && target ? S_OK : E_OUTOFMEMORY;
        });
    }
    // Uses the same search as GetData but makes no copy, so a target can ask cheaply while the
    // mouse moves.
    STDMETHODIMP QueryGetData(FORMATETC* pFormat) override {
        return KvGuardComMethod([&]() -> HRESULT {
            if (!pFormat) return E_INVALIDARG;
            const Entry* entry = nullptr;
            const HRESULT found = Find(*pFormat, entry);
            return FAILED(found) ? found : S_OK;
        });
    }
    STDMETHODIMP GetCanonicalFormatEtc(FORMATETC* pIn, FORMATETC* pOut) override {
        return KvGuardComMethod([&]() -> HRESULT {
            if (!pOut) return E_INVALIDARG;
            if (pIn) *pOut = *pIn;
            // The target device plays no part in choosing an entry, so the canonical form has
            // none.
            pOut->ptd = nullptr;
            return DATA_S_SAMEFORMATETC;
        });
    }
    // Drop targets may tell the source what they did through extra formats; a source that
    // keeps only its own data declines.
    STDMETHODIMP SetData(FORMATETC*, STGMEDIUM*, BOOL) override { return E_NOTIMPL; }
    STDMETHODIMP EnumFormatEtc(DWORD dwDirection, IEnumFORMATETC** ppEnum) override {
        return KvGuardComMethod([&]() -> HRESULT {
            if (!ppEnum) return E_INVALIDARG;
            *ppEnum = nullptr;
            // DATADIR_SET would list formats that SetData accepts, and it accepts none.
            if (dwDirection != DATADIR_GET) return E_NOTIMPL;
            std::vector<FORMATETC> formats;
            // Formats are listed in the order they were first cached; a replaced block keeps its
            // place.
            for (const Entry& entry : m_entries) formats.push_back(entry.format);
            return ::SHCreateStdEnumFmtEtc(static_cast<UINT>(formats.size()), formats.data(), ppEnum);
        });
    }
    STDMETHODIMP DAdvise(FORMATETC*, DWORD, IAdviseSink*, DWORD*) override { return OLE_E_ADVISENOTSUPPORTED; }
    STDMETHODIMP DUnadvise(DWORD) override { return OLE_E_ADVISENOTSUPPORTED; }
    STDMETHODIMP EnumDAdvise(IEnumSTATDATA**) override { return OLE_E_ADVISENOTSUPPORTED; }

private:
    struct Entry {
        FORMATETC format;
        HGLOBAL hGlobal;  // owned
    };

    ~KvDataSourceObject() override { Empty(); }

    // Decides what counts as a duplicate when caching. Here an index of -1 equals only -1, while
    // in Find a requested -1 matches every index.
    static bool SameSlot(const FORMATETC& a, const FORMATETC& b) {
        return a.cfFormat == b.cfFormat && a.dwAspect == b.dwAspect && a.lindex == b.lindex;
    }
    // The entry that serves the request, or why none does.
    HRESULT Find(const FORMATETC& request, const Entry*& found) const {
        bool formatKnown = false;
        for (const Entry& entry : m_entries) {
            if (entry.format.cfFormat != request.cfFormat) continue;
            formatKnown = true;
            // tymed is a bit mask: a request for TYMED_HGLOBAL | TYMED_ISTREAM (1 | 4 = 5) passes,
            // one for TYMED_ISTREAM alone does not.
            if (!(request.tymed & TYMED_HGLOBAL)) continue;
            if (entry.format.dwAspect != request.dwAspect) continue;
            if (request.lindex != -1 && request.lindex != entry.format.lindex) continue;
            found = &entry;
            return S_OK;
        }
        // Once the clipboard format has matched, a wrong medium, aspect or index all give
        // DV_E_TYMED; DV_E_FORMATETC means that the format is not cached at all.
        return formatKnown ? DV_E_TYMED : DV_E_FORMATETC;
    }

    std::vector<Entry> m_entries;
};

COleDataSource::COleDataSource() : m_pObject(new KvDataSourceObject) {}

// Gives up the source's own reference. The object frees its blocks when the last reference goes,
// which may be later.
COleDataSource::~COleDataSource() { m_pObject->Release(); }

// hGlobal belongs to the cache from here on, so the caller must not free it. Of lpFormatEtc only
// the aspect and index are used; format and medium are fixed by the other arguments.
void COleDataSource::CacheGlobalData(CLIPFORMAT cfFormat, HGLOBAL hGlobal, LPFORMATETC lpFormatEtc) {
    FORMATETC format = {cfFormat, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
    if (lpFormatEtc) {
        format.dwAspect = lpFormatEtc->dwAspect;
        format.lindex = lpFormatEtc->lindex;
    }
    m_pObject->Cache(format, hGlobal);
}

void COleDataSource::Empty() { m_pObject->Empty(); }

// With bAddRef FALSE the pointer is borrowed and the caller must not release it.
LPDATAOBJECT COleDataSource::GetDataObject(BOOL bAddRef) {
    if (bAddRef) m_pObject->AddRef();
    return m_pObject;
}

DROPEFFECT COleDataSource::DoDragDrop(DWORD dwEffects, LPCRECT lpRectStartDrag, COleDropSource* pDropSource) {
    // Lives on this stack frame, which is enough because the system's DoDragDrop returns only when
    // the drag has ended.
    COleDropSource defaultSource;
    COleDropSource* source = pDropSource ? pDropSource : &defaultSource;
    // An empty rectangle makes OnBeginDrag start the drag at once. It is reset each time so that a
    // reused drop source does not keep the rectangle of an earlier drag.
    source->m_rectStartDrag.SetRectEmpty();
    if (lpRectStartDrag) source->m_rectStartDrag = *lpRectStartDrag;
    if (!source->OnBeginDrag(CWnd::GetCapture())) return DROPEFFECT_NONE;
    DWORD effect = DROPEFFECT_NONE;
    const HRESULT result = ::DoDragDrop(m_pObject, source->GetDropSource(), dwEffects, &effect);
    // The effect counts only after a real drop; a cancelled or failed drag reports that nothing
    // was done.
    return result == DRAGDROP_S_DROP ? effect : DROPEFFECT_NONE;
}
