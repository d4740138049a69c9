// CDocument: what a frame's views show. The layer keeps it small: a title and a file name,
// the modified flag, and the views that show the document, which it can ask to update. A
// view made with a creation context that names a document joins it; a view that goes leaves
// it.
#pragma once

#include <vector>

#include "afx_cmdtarget.h"
#include "afx_string.h"

class CView;

class CDocument : public CCmdTarget {
    DECLARE_DYNAMIC(CDocument)
public:
    CDocument() = default;
    // The views that still show the document forget it.
    ~CDocument() override;

    const CString& GetTitle() const { return m_strTitle; }
    virtual void SetTitle(LPCTSTR lpszTitle) { m_strTitle = lpszTitle; }
    const CString& GetPathName() const { return m_strPathName; }
    // The path, and the title its file name when no title was given.
    virtual void SetPathName(LPCTSTR lpszPathName);

    BOOL IsModified() const { return m_bModified; }
    void SetModifiedFlag(BOOL bModified = TRUE) { m_bModified = bModified; }

    // ---- Views ---------------------------------------------------------------------------------
    void AddView(CView* pView);
    void RemoveView(CView* pView);
    const std::vector<CView*>& GetViews() const { return m_views; }
    // Every view but pSender hears of a change (CView::OnUpdate).
    void UpdateAllViews(CView* pSender, LPARAM lHint = 0, CObject* pHint = nullptr);
    // A view came or went; nothing here.
    virtual void OnChangedViewList();

private:
    CString m_strTitle;
    CString m_strPathName;
    BOOL m_bModified = FALSE;
    std::vector<CView*> m_views;  // not owned: views own themselves
};
