// CDocument: a title, a file name, the modified flag and the views that show it.
#include "afx_view.h"

#include <algorithm>

IMPLEMENT_DYNAMIC(CDocument, CCmdTarget)

CDocument::~CDocument() {
    for (CView* pView : m_views) pView->m_pDocument = nullptr;
}

void CDocument::SetPathName(LPCTSTR lpszPathName) {
    m_strPathName = lpszPathName;
    if (!m_strTitle.IsEmpty()) return;
    const int nSlash = std::max(m_strPathName.ReverseFind('\\'), m_strPathName.ReverseFind('/'));
    SetTitle(m_strPathName.Mid(nSlash + 1));
}

void CDocument::AddView(CView* pView) {
    if (!pView || std::find(m_views.begin(), m_views.end(), pView) != m_views.end()) return;
    // A view shows one document at a time.
    if (pView->m_pDocument && pView->m_pDocument != this) pView->m_pDocument->RemoveView(pView);
    m_views.push_back(pView);
    pView->m_pDocument = this;
    OnChangedViewList();
}

void CDocument::RemoveView(CView* pView) {
    auto it = std::find(m_views.begin(), m_views.end(), pView);
    if (it == m_views.end()) return;
    m_views.erase(it);
    pView->m_pDocument = nullptr;
    OnChangedViewList();
}

void CDocument::UpdateAllViews(CView* pSender, LPARAM lHint, CObject* pHint) {
    // A view's update may make or destroy views: go over a copy, skipping those that left.
    const std::vector<CView*> views = m_views;
    for (CView* pView : views) {
        if (pView == pSender || std::find(m_views.begin(), m_views.end(), pView) == m_views.end()) continue;
        pView->OnUpdate(pSender, lHint, pHint);
    }
}

void CDocument::OnChangedViewList() {}
