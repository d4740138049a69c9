// CPrintDialog and CPrintInfo: the printer the user chose and what one job knows.
#include "afx_print.h"

#include <cstring>

// Wraps the system's print dialog and keeps what it returns in m_pd: a device context and two
// movable global blocks, which the destructor frees. DoModal and GetDefaults both fill m_pd
// through PrintDlgA. The name getters, GetCopies and CreatePrinterDC then read the blocks, locking
// them just for the read. CPrintInfo owns one such dialog and takes the page range from it.
IMPLEMENT_DYNAMIC(CPrintDialog, CCommonDialog)

CPrintDialog::CPrintDialog(BOOL bPrintSetupOnly, DWORD dwFlags, CWnd* pParentWnd) : CCommonDialog(pParentWnd) {
    std::memset(&m_pd, 0, sizeof m_pd);
    m_pd.lStructSize = sizeof m_pd;
    // Unless only the setup form is wanted, the dialog is asked for a device context, which lands
    // in m_pd.hDC.
    m_pd.Flags = dwFlags | (bPrintSetupOnly ? PD_PRINTSETUP : PD_RETURNDC);
    m_pd.nMinPage = 1;
    m_pd.nMaxPage = 0xFFFF;
    m_pd.nFromPage = 1;
    m_pd.nToPage = 0xFFFF;
    m_pd.nCopies = 1;
}

CPrintDialog::~CPrintDialog() {
    if (m_pd.hDC) ::DeleteDC(m_pd.hDC);
    if (m_pd.hDevMode) ::GlobalFree(m_pd.hDevMode);
    if (m_pd.hDevNames) ::GlobalFree(m_pd.hDevNames);
}

INT_PTR CPrintDialog::DoModal() {
    m_pd.hwndOwner = GetModalOwner();
    // PrintDlgA writes a new context over hDC, so one left from an earlier run is deleted first or
    // it would leak.
    if (m_pd.hDC) {
        ::DeleteDC(m_pd.hDC);
        m_pd.hDC = nullptr;
    }
    BOOL bChosen;
    {
        KvAttachNextWindow attach(this);
        bChosen = ::PrintDlgA(&m_pd);
    }
    if (m_hWnd) Detach();
    return bChosen ? IDOK : IDCANCEL;
}

BOOL CPrintDialog::GetDefaults() {
    if (m_pd.hDC) {
        ::DeleteDC(m_pd.hDC);
        m_pd.hDC = nullptr;
    }
    // The system refuses PD_RETURNDEFAULT while it is handed printer settings.
    if (m_pd.hDevMode) ::GlobalFree(m_pd.hDevMode);
    if (m_pd.hDevNames) ::GlobalFree(m_pd.hDevNames);
    m_pd.hDevMode = m_pd.hDevNames = nullptr;
    // PD_RETURNDEFAULT is set for this one call; left in Flags, it would make a later DoModal
    // return the defaults without showing a dialog.
    const DWORD dwFlags = m_pd.Flags;
    m_pd.Flags |= PD_RETURNDEFAULT;
    const BOOL bFound = ::PrintDlgA(&m_pd);
    m_pd.Flags = dwFlags;
    return bFound;
}

// A non-null result leaves the block locked, and the caller must unlock hDevNames.
const DEVNAMES* CPrintDialog::LockDevNames() const {
    return m_pd.hDevNames ? static_cast<const DEVNAMES*>(::GlobalLock(m_pd.hDevNames)) : nullptr;
}

// The offsets count from the start of the block, so base plus offset is the text; it is copied
// before the unlock.
CString CPrintDialog::DevNamesText(WORD DEVNAMES::*offset) const {
    const DEVNAMES* pNames = LockDevNames();
    if (!pNames) return CString();
    CString text(reinterpret_cast<const char*>(pNames) + pNames->*offset);
    ::GlobalUnlock(m_pd.hDevNames);
    return text;
}

CString CPrintDialog::GetDeviceName() const { return DevNamesText(&DEVNAMES::wDeviceOffset); }
CString CPrintDialog::GetDriverName() const { return DevNamesText(&DEVNAMES::wDriverOffset); }
CString CPrintDialog::GetPortName() const { return DevNamesText(&DEVNAMES::wOutputOffset); }

int CPrintDialog::GetCopies() const {
    if (m_pd.Flags & PD_USEDEVMODECOPIES) {
        const auto* pMode = m_pd.hDevMode ? static_cast<const DEVMODEA*>(::GlobalLock(m_pd.hDevMode)) : nullptr;
        if (pMode) {
            const int nCopies = pMode->dmCopies;
            ::GlobalUnlock(m_pd.hDevMode);
            return nCopies;
        }
    }
    return m_pd.nCopies;
}

// The context is not stored here: a caller that puts it into m_pd.hDC hands it to the destructor,
// any other must delete it.
HDC CPrintDialog::CreatePrinterDC() {
    const DEVNAMES* pNames = LockDevNames();
    if (!pNames) return nullptr;
    const auto* pMode = m_pd.hDevMode ? static_cast<const DEVMODEA*>(::GlobalLock(m_pd.hDevMode)) : nullptr;
    const char* base = reinterpret_cast<const char*>(pNames);
    HDC hdc = ::CreateDCA(base + pNames->wDriverOffset, base + pNames->wDeviceOffset, base + pNames->wOutputOffset,
                          pMode);
    if (pMode) ::GlobalUnlock(m_pd.hDevMode);
    ::GlobalUnlock(m_pd.hDevNames);
    return hdc;
}

CPrintInfo::CPrintInfo() : m_pPD(new CPrintDialog(FALSE)) {}

CPrintInfo::~CPrintInfo() { delete m_pPD; }

// With a chosen range of 3 to 5 this gives 3 and GetToPage 5; without one, the minimum and maximum
// pages apply.
UINT CPrintInfo::GetFromPage() const { return m_pPD->PrintRange() ? m_pPD->m_pd.nFromPage : GetMinPage(); }

UINT CPrintInfo::GetToPage() const { return m_pPD->PrintRange() ? m_pPD->m_pd.nToPage : GetMaxPage(); }
