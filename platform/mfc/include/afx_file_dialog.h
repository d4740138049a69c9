// CFileDialog: the system's Open and Save As dialogs, explorer style, with the object hooked
// in: it is attached to the dialog's hook child (a child dialog inside the system's dialog,
// which is its parent) when that child receives WM_INITDIALOG, and the dialog's CDN_
// notifications reach its overridables. Several files may be chosen (OFN_ALLOWMULTISELECT);
// they are walked with GetStartPosition and GetNextPathName.
#pragma once

#include <commdlg.h>

#include "afx_dialog.h"

// A place in a sequence that a GetNext-style function walks; null ends it.
#ifndef KV_POSITION_DEFINED
#define KV_POSITION_DEFINED
struct __POSITION {};
typedef __POSITION* POSITION;
#endif

class CFileDialog : public CDialog {
    DECLARE_DYNAMIC(CFileDialog)
public:
    // lpszFilter: pairs of a description and its patterns, each ended by '|', the whole
    // ended by a second '|' ("Text (*.txt)|*.txt||"). lpszDefExt: appended to a name typed
    // without an extension. lpszFileName: the name the dialog starts with.
    explicit CFileDialog(BOOL bOpenFileDialog, LPCTSTR lpszDefExt = nullptr, LPCTSTR lpszFileName = nullptr,
                         DWORD dwFlags = OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, LPCTSTR lpszFilter = nullptr,
                         CWnd* pParentWnd = nullptr);
    ~CFileDialog() override;

    // What the system is given; OFN_EXPLORER and OFN_ENABLEHOOK are always set. lpstrFile
    // points at the object's own buffer of MAX_PATH characters unless changed (a larger one
    // for several files).
    OPENFILENAMEA m_ofn = {};

    // IDOK when a file was chosen, IDCANCEL when the user cancelled or the dialog failed
    // (CommDlgExtendedError tells which).
    INT_PTR DoModal() override;

    // The chosen file: its full path, its name with and without the extension, the extension.
    CString GetPathName() const;
    CString GetFileName() const;
    CString GetFileTitle() const;
    CString GetFileExt() const;
    BOOL GetReadOnlyPref() const { return (m_ofn.Flags & OFN_READONLY) != 0; }
    // The chosen files, in the dialog's order, as full paths: start with GetStartPosition
    // (null when none was chosen) and call GetNextPathName until the position is null.
    POSITION GetStartPosition() const;
    CString GetNextPathName(POSITION& pos) const;

    // The system's dialog around the hook child; null while the dialog is not shown.
    CWnd* GetFileDialogWindow() const { return m_hWnd ? GetParent() : nullptr; }

protected:
    // ---- Overridables: notifications of the system's dialog -----------------------------------
    // A file was chosen: FALSE accepts it and the dialog closes, TRUE keeps the dialog open.
    virtual BOOL OnFileNameOK();
    // The dialog has made its controls.
    virtual void OnInitDone();
    virtual void OnFileNameChange();
    virtual void OnFolderChange();
    // The hook child has no OK and Cancel of its own: the system's dialog has them.
    void OnOK() override;
    void OnCancel() override;

    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;

    BOOL m_bOpenFileDialog;
    CString m_strFilter;             // the filter with its separators made zeros
    char m_szFileName[MAX_PATH] = {};
    char m_szFileTitle[64] = {};

private:
    friend UINT_PTR CALLBACK KvFileDialogHookProc(HWND, UINT, WPARAM, LPARAM);
};
