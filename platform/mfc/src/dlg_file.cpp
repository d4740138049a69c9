// CFileDialog: the system's Open and Save As dialogs with the object attached to their hook
// child, and the walk over several chosen files.
#include "afxdlgs.h"

#include <cstring>

#include "dlg_modal_owner.h"

IMPLEMENT_DYNAMIC(CFileDialog, CDialog)

// The hook of every file dialog. The hook child's WM_INITDIALOG carries the OPENFILENAME,
// whose lCustData is the object: it is attached there and sees WM_INITDIALOG in its message
// map. Everything later goes through AfxWndProc first, so what is left here is the default.
UINT_PTR CALLBACK KvFileDialogHookProc(HWND hWnd, UINT nMsg, WPARAM wParam, LPARAM lParam) {
    return static_cast<UINT_PTR>(KvGuardDialogProc(hWnd, nMsg, wParam, lParam, [&]() -> INT_PTR {
        if (nMsg != WM_INITDIALOG || CWnd::FromHandlePermanent(hWnd)) return FALSE;
        const OPENFILENAMEA* pOfn = reinterpret_cast<const OPENFILENAMEA*>(lParam);
        CFileDialog* pDialog = pOfn ? reinterpret_cast<CFileDialog*>(pOfn->lCustData) : nullptr;
        if (!pDialog || pDialog->m_hWnd || !pDialog->SubclassWindow(hWnd)) return FALSE;
        return AfxCallWndProc(pDialog, hWnd, nMsg, wParam, lParam);
    }));
}

CFileDialog::CFileDialog(BOOL bOpenFileDialog, LPCTSTR lpszDefExt, LPCTSTR lpszFileName, DWORD dwFlags,
                         LPCTSTR lpszFilter, CWnd* pParentWnd)
    : m_bOpenFileDialog(bOpenFileDialog) {
    m_pParentWnd = pParentWnd;
    m_ofn.lStructSize = sizeof(m_ofn);
    m_ofn.Flags = dwFlags | OFN_EXPLORER | OFN_ENABLEHOOK;
    m_ofn.lpstrFile = m_szFileName;
    m_ofn.nMaxFile = MAX_PATH;
    m_ofn.lpstrFileTitle = m_szFileTitle;
    m_ofn.nMaxFileTitle = sizeof m_szFileTitle;
    m_ofn.lpstrDefExt = lpszDefExt;
    m_ofn.lpfnHook = &KvFileDialogHookProc;
    if (lpszFileName) lstrcpynA(m_szFileName, lpszFileName, MAX_PATH);
    if (lpszFilter && *lpszFilter) {
        // The system wants zeros where the text has bars.
        m_strFilter = lpszFilter;
        const int nLength = m_strFilter.GetLength();
        LPTSTR pch = m_strFilter.GetBuffer(nLength);
        for (int i = 0; i < nLength; ++i)
            if (pch[i] == '|') pch[i] = '\0';
        m_strFilter.ReleaseBuffer(nLength);
        m_ofn.lpstrFilter = m_strFilter;
    }
}

CFileDialog::~CFileDialog() = default;

INT_PTR CFileDialog::DoModal() {
    m_ofn.Flags |= OFN_EXPLORER | OFN_ENABLEHOOK;
    m_ofn.lpfnHook = &KvFileDialogHookProc;
    m_ofn.lCustData = reinterpret_cast<LPARAM>(this);
    m_ofn.hInstance = AfxGetResourceHandle();
    m_ofn.hwndOwner = kv_dialog::ModalOwner(m_pParentWnd);
    // A file buffer that is full would leave its last name without an end.
    if (m_ofn.lpstrFile && m_ofn.nMaxFile > 0) m_ofn.lpstrFile[m_ofn.nMaxFile - 1] = '\0';
    const BOOL bChosen = m_bOpenFileDialog ? ::GetOpenFileNameA(&m_ofn) : ::GetSaveFileNameA(&m_ofn);
    // The hook child is gone with the dialog; a failed dialog may have left it attached.
    if (m_hWnd && !::IsWindow(m_hWnd)) Detach();
    return bChosen ? IDOK : IDCANCEL;
}

// ---- The chosen files --------------------------------------------------------------------------

CString CFileDialog::GetPathName() const {
    if (!m_ofn.lpstrFile) return CString();
    // Several files: the first of them.
    POSITION pos = GetStartPosition();
    return pos ? GetNextPathName(pos) : CString();
}

CString CFileDialog::GetFileName() const {
    const CString path = GetPathName();
    const int nSlash = path.ReverseFind('\\');
    return nSlash >= 0 ? path.Mid(nSlash + 1) : path;
}

CString CFileDialog::GetFileExt() const {
    const CString name = GetFileName();
    const int nDot = name.ReverseFind('.');
    return nDot >= 0 ? name.Mid(nDot + 1) : CString();
}

CString CFileDialog::GetFileTitle() const {
    const CString name = GetFileName();
    const int nDot = name.ReverseFind('.');
    return nDot >= 0 ? name.Left(nDot) : name;
}

namespace {

// The length of the text at p, at most up to the end of the buffer.
size_t BoundedLength(const char* p, const char* pEnd) { return p < pEnd ? strnlen(p, static_cast<size_t>(pEnd - p)) : 0; }

}  // namespace

POSITION CFileDialog::GetStartPosition() const {
    if (!m_ofn.lpstrFile || m_ofn.nMaxFile == 0 || m_ofn.lpstrFile[0] == '\0') return nullptr;
    return reinterpret_cast<POSITION>(m_ofn.lpstrFile);
}

CString CFileDialog::GetNextPathName(POSITION& pos) const {
    const char* p = reinterpret_cast<const char*>(pos);
    pos = nullptr;
    const char* pBuffer = m_ofn.lpstrFile;
    if (!p || !pBuffer) return CString();
    const char* pEnd = pBuffer + m_ofn.nMaxFile;
    if (p < pBuffer || p >= pEnd) return CString();
    // One file: the buffer holds its full path. Several (explorer style): the folder, then
    // each name, every one ended by a zero, and one zero more at the end.
    const size_t nFolder = BoundedLength(pBuffer, pEnd);
    const char* pFirstName = pBuffer + nFolder + 1;
    const bool bSeveral = (m_ofn.Flags & OFN_ALLOWMULTISELECT) && pFirstName < pEnd && *pFirstName != '\0';
    if (!bSeveral) return CString(pBuffer, static_cast<int>(nFolder));

    if (p == pBuffer) p = pFirstName;
    const size_t nName = BoundedLength(p, pEnd);
    const char* pNext = p + nName + 1;
    if (pNext < pEnd && *pNext != '\0') pos = reinterpret_cast<POSITION>(const_cast<char*>(pNext));
    CString path(pBuffer, static_cast<int>(nFolder));
    if (path.IsEmpty() || path[path.GetLength() - 1] != '\\') path += '\\';
    path += CString(p, static_cast<int>(nName));
    return path;
}

// ---- Notifications -----------------------------------------------------------------------------

BOOL CFileDialog::OnFileNameOK() { return FALSE; }

void CFileDialog::OnInitDone() {}

void CFileDialog::OnFileNameChange() {}

void CFileDialog::OnFolderChange() {}

void CFileDialog::OnOK() {}

void CFileDialog::OnCancel() {}

BOOL CFileDialog::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
    const OFNOTIFYA* pNotify = reinterpret_cast<const OFNOTIFYA*>(lParam);
    if (!pNotify) return CDialog::OnNotify(wParam, lParam, pResult);
    LRESULT lResult = 0;
    switch (pNotify->hdr.code) {
    case CDN_INITDONE:
        OnInitDone();
        break;
    case CDN_SELCHANGE:
        OnFileNameChange();
        break;
    case CDN_FOLDERCHANGE:
        OnFolderChange();
        break;
    case CDN_FILEOK:
        lResult = OnFileNameOK() ? 1 : 0;
        // The system reads the refusal from the dialog's result slot.
        if (m_hWnd) ::SetWindowLongPtrA(m_hWnd, DWLP_MSGRESULT, lResult);
        break;
    default:
        return CDialog::OnNotify(wParam, lParam, pResult);
    }
    if (pResult) *pResult = lResult;
    return TRUE;
}
