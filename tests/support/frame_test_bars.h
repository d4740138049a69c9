// Bars and frames for the frame tests: a control bar of a fixed size with child buttons, and
// a frame that is destroyed with the scope.
#pragma once

#include <afxext.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "support/frame_test_app.h"
#include <afx_window_handles.h>

namespace kv_test {

// A bar of a fixed size (length x thickness when docked at the top or bottom, turned at a
// side) whose tools are its child windows, updated like a dialog's controls.
class FixedBar : public CControlBar {
public:
    explicit FixedBar(CSize size = CSize(100, 24)) : m_size(size) {}

    BOOL Create(CWnd* pParent, UINT nID, DWORD dwBarStyle = CBRS_TOP) {
        m_dwStyle = dwBarStyle & CBRS_ALL;
        return CWnd::Create(nullptr, "bar", WS_CHILD | WS_VISIBLE | (dwBarStyle & CBRS_ALL), CRect(0, 0, 0, 0), pParent,
                            nID);
    }
    // A push button child with the given command id.
    CWnd* AddButton(UINT nID, const CRect& rect) {
        auto* pButton = new CWnd;
        pButton->CreateEx(0, "BUTTON", "b", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, rect, this, nID);
        m_buttons.emplace_back(pButton);
        return pButton;
    }

    CSize CalcFixedLayout(BOOL bStretch, BOOL bHorz) override {
        if (bHorz) return CSize(bStretch ? 32767 : m_size.cx, m_size.cy);
        return CSize(m_size.cy, bStretch ? 32767 : m_size.cx);
    }
    void OnUpdateCmdUI(CFrameWnd* pTarget, BOOL bDisableIfNoHndler) override {
        ++m_nUpdates;
        UpdateDialogControls(pTarget, bDisableIfNoHndler);
    }

    CSize m_size;
    int m_nUpdates = 0;
    std::vector<std::unique_ptr<CWnd>> m_buttons;
};

// Where a child lies in its parent's client area.
inline CRect PlaceOf(const CWnd* pWnd) {
    CRect rect;
    pWnd->GetWindowRect(&rect);
    ::MapWindowPoints(nullptr, KvGetParent(pWnd->m_hWnd), reinterpret_cast<LPPOINT>(&rect), 2);
    return rect;
}

// The list of a dock bar as text: bars by name, a placeholder as "#" and its bar's name (or
// its id in hex when no bar of that id is named), row ends as "|"; "|A#B|C|" is a row of A
// and B's place, then a row of C.
inline std::string DockBarText(const CDockBar* pDockBar, const std::vector<std::pair<CControlBar*, char>>& names) {
    std::string text;
    for (int nPos = 0; nPos < pDockBar->m_arrBars.GetSize(); ++nPos) {
        KvDockBarList::Entry entry = pDockBar->m_arrBars.GetAt(nPos);
        if (KvDockBarList::IsRowEnd(entry)) {
            text += "|";
            continue;
        }
        const bool bPlaceholder = KvDockBarList::IsPlaceholder(entry);
        char name = '?';
        for (const auto& n : names) {
            const bool bMatch = bPlaceholder ? n.first->m_hWnd && static_cast<UINT>(::GetDlgCtrlID(n.first->m_hWnd) & 0xFFFF) ==
                                                                      KvDockBarList::PlaceholderId(entry)
                                             : n.first == entry;
            if (bMatch) name = n.second;
        }
        if (bPlaceholder) text += "#";
        text += name;
    }
    return text;
}

// A frame destroyed (and so deleted) when the scope ends.
template <class Frame>
class ScopedFrame {
public:
    ScopedFrame() : m_pFrame(new Frame) {}
    ~ScopedFrame() {
        if (::IsWindow(m_hWnd)) ::DestroyWindow(m_hWnd);
    }
    // A frame of the given client size at the top-left of the screen, shown without activation.
    bool Create(CSize client = CSize(400, 300), DWORD dwStyle = WS_OVERLAPPEDWINDOW) {
        CRect rect(0, 0, client.cx, client.cy);
        ::AdjustWindowRectEx(&rect, dwStyle, FALSE, 0);
        rect.OffsetRect(-rect.left, -rect.top);
        if (!m_pFrame->Create(nullptr, "Frame", dwStyle, rect)) return false;
        m_hWnd = m_pFrame->m_hWnd;
        m_pFrame->ShowWindow(SW_SHOWNOACTIVATE);
        return true;
    }
    Frame* operator->() const { return m_pFrame; }
    Frame* get() const { return m_pFrame; }

private:
    Frame* m_pFrame;
    HWND m_hWnd = nullptr;
};

}  // namespace kv_test
