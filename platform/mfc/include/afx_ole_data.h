// Data of OLE drag and drop: COleDataSource offers data in global memory to a drop target
// (or anyone holding its data object), COleDataObject reads the data a drop brings.
//
// The data object the system sees is a COM object of its own that holds the cached data: it
// lives as long as anyone holds a reference, also after its COleDataSource is gone. Its
// methods run through the COM-method guard (afx_entry_guard.h).
#pragma once

#include <ole2.h>

#include "afxwin.h"

// An effect of a drag (DROPEFFECT_COPY, _MOVE, _LINK, _SCROLL bits).
typedef DWORD DROPEFFECT;

class COleDropSource;
class KvDataSourceObject;

class COleDataSource : public CCmdTarget {
    DECLARE_DYNAMIC(COleDataSource)
public:
    COleDataSource();
    // Lets go of the data object; holders of a reference still see the cached data.
    ~COleDataSource() override;
    COleDataSource(const COleDataSource&) = delete;
    COleDataSource& operator=(const COleDataSource&) = delete;

    // Offers hGlobal as cfFormat (for the aspect, index and target device of lpFormatEtc,
    // when given, else DVASPECT_CONTENT, index -1, any device). The source owns the memory
    // from now on; data cached before for the same format, aspect and index is freed. Every
    // reader receives a copy of its own.
    void CacheGlobalData(CLIPFORMAT cfFormat, HGLOBAL hGlobal, LPFORMATETC lpFormatEtc = nullptr);
    // Forgets and frees everything cached.
    void Empty();

    // Runs a drag with the cached data until it is dropped or cancelled; the effect the
    // drop target carried out, DROPEFFECT_NONE when cancelled. With lpRectStartDrag (screen
    // coordinates) the drag begins only once the mouse leaves that rectangle with its button
    // held (see COleDropSource::OnBeginDrag). Without a drop source a default one is used.
    // Needs OLE on the calling thread (AfxOleInit).
    DROPEFFECT DoDragDrop(DWORD dwEffects = DROPEFFECT_COPY | DROPEFFECT_MOVE | DROPEFFECT_LINK,
                          LPCRECT lpRectStartDrag = nullptr, COleDropSource* pDropSource = nullptr);

    // The data object the system sees; with bAddRef the caller receives a reference of its
    // own and releases it.
    LPDATAOBJECT GetDataObject(BOOL bAddRef);

private:
    KvDataSourceObject* m_pObject;  // one reference held
};

class COleDataObject {
public:
    COleDataObject() = default;
    // Releases the data object when it was attached with automatic release.
    ~COleDataObject();
    COleDataObject(const COleDataObject&) = delete;
    COleDataObject& operator=(const COleDataObject&) = delete;

    // Reads from lpDataObject. With bAutoRelease the object takes over one reference of the
    // caller's and releases it with Release, Attach or the destructor; without, the caller
    // keeps the data object alive while this object is used.
    void Attach(LPDATAOBJECT lpDataObject, BOOL bAutoRelease = TRUE);
    // Gives the data object back without releasing it.
    LPDATAOBJECT Detach();
    void Release();
    // The attached data object (null when none); with bAddRef a reference for the caller.
    LPDATAOBJECT GetIDataObject(BOOL bAddRef);

    // Whether the data is offered in the format (in global memory unless lpFormatEtc asks
    // otherwise).
    BOOL IsDataAvailable(CLIPFORMAT cfFormat, LPFORMATETC lpFormatEtc = nullptr);
    // The data as the system hands it over; the caller releases the medium
    // (ReleaseStgMedium).
    BOOL GetData(CLIPFORMAT cfFormat, LPSTGMEDIUM lpStgMedium, LPFORMATETC lpFormatEtc = nullptr);
    // The data in global memory that the caller owns and frees (GlobalFree); null when it
    // is not offered.
    HGLOBAL GetGlobalData(CLIPFORMAT cfFormat, LPFORMATETC lpFormatEtc = nullptr);

private:
    LPDATAOBJECT m_lpDataObject = nullptr;
    BOOL m_bAutoRelease = TRUE;
};
