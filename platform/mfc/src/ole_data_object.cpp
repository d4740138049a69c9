// COleDataObject: reading a dropped data object.
#include "afx_ole_data.h"
#include "ole_global_copy.h"

namespace {

// Works on a copy, so the caller's structure keeps its values; cfFormat replaces the format named
// there.
FORMATETC RequestFor(CLIPFORMAT cfFormat, LPFORMATETC lpFormatEtc) {
    if (lpFormatEtc) {
        FORMATETC format = *lpFormatEtc;
        format.cfFormat = cfFormat;
        return format;
    }
    // Index -1 asks for the whole content, not one page.
    return FORMATETC{cfFormat, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
}

}  // namespace

COleDataObject::~COleDataObject() { Release(); }

// Adds no reference: with bAutoRelease set, the caller's own reference passes to this object.
void COleDataObject::Attach(LPDATAOBJECT lpDataObject, BOOL bAutoRelease) {
    Release();
    m_lpDataObject = lpDataObject;
    m_bAutoRelease = bAutoRelease;
}

LPDATAOBJECT COleDataObject::Detach() {
    LPDATAOBJECT lpDataObject = m_lpDataObject;
    m_lpDataObject = nullptr;
    return lpDataObject;
}

void COleDataObject::Release() {
    // Detaching first means the member is already null while the data object's Release runs.
    LPDATAOBJECT lpDataObject = Detach();
    if (lpDataObject && m_bAutoRelease) lpDataObject->Release();
}

LPDATAOBJECT COleDataObject::GetIDataObject(BOOL bAddRef) {
    // With bAddRef the caller owes a matching Release.
    if (m_lpDataObject && bAddRef) m_lpDataObject->AddRef();
    return m_lpDataObject;
}

BOOL COleDataObject::IsDataAvailable(CLIPFORMAT cfFormat, LPFORMATETC lpFormatEtc) {
    if (!m_lpDataObject) return FALSE;
    FORMATETC format = RequestFor(cfFormat, lpFormatEtc);
    // S_FALSE is also a success code, so only S_OK counts as yes.
    return m_lpDataObject->QueryGetData(&format) == S_OK;
}

BOOL COleDataObject::GetData(CLIPFORMAT cfFormat, LPSTGMEDIUM lpStgMedium, LPFORMATETC lpFormatEtc) {
    if (!m_lpDataObject || !lpStgMedium) return FALSE;
    FORMATETC format = RequestFor(cfFormat, lpFormatEtc);
    *lpStgMedium = STGMEDIUM{};
    // After success the caller frees the medium with ReleaseStgMedium.
    return SUCCEEDED(m_lpDataObject->GetData(&format, lpStgMedium));
}

// The caller owns the returned memory and frees it with GlobalFree.
HGLOBAL COleDataObject::GetGlobalData(CLIPFORMAT cfFormat, LPFORMATETC lpFormatEtc) {
    FORMATETC format = RequestFor(cfFormat, lpFormatEtc);
    format.tymed = TYMED_HGLOBAL;
    STGMEDIUM medium;
    if (!GetData(cfFormat, &medium, &format)) return nullptr;
    // Checked because the giver fills in the medium's type itself.
    if (medium.tymed != TYMED_HGLOBAL) {
        ::ReleaseStgMedium(&medium);
        return nullptr;
    }
    // Memory the giver keeps (it named someone to release it) is copied for the caller.
    if (!medium.pUnkForRelease) return medium.hGlobal;
    // Copied before the release, which lets the giver's memory go.
    HGLOBAL hCopy = KvCopyGlobal(medium.hGlobal);
    ::ReleaseStgMedium(&medium);
    return hCopy;
}
