// CListCtrl: the list view.
#include "afxcmn.h"

// Wraps the list view control: each method packs its arguments into the control's structures and
// sends one message, or passes them to an overload that takes the structure. The mask fields
// decide which members the control reads or fills, so a value without its mask bit has no effect.
// Text, item data, columns and image lists live in the control, and nothing is cached here.
IMPLEMENT_DYNAMIC(CListCtrl, CWnd)

namespace {

BOOL LoadListViewClass() {
    INITCOMMONCONTROLSEX init = {sizeof init, ICC_LISTVIEW_CLASSES};
    return ::InitCommonControlsEx(&init);
}

}  // namespace

BOOL CListCtrl::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
    // The list view class has to be registered before a window can be made from it.
    if (!LoadListViewClass()) return FALSE;
    return CWnd::Create(WC_LISTVIEWA, nullptr, dwStyle, rect, pParentWnd, nID);
}

BOOL CListCtrl::CreateEx(DWORD dwExStyle, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
    if (!LoadListViewClass()) return FALSE;
    return CWnd::CreateEx(dwExStyle, WC_LISTVIEWA, nullptr, dwStyle, rect, pParentWnd, nID);
}

int CListCtrl::InsertItem(int nItem, LPCTSTR lpszItem) {
    LVITEMA item = {};
    item.mask = LVIF_TEXT;
    item.iItem = nItem;
    item.pszText = const_cast<LPSTR>(lpszItem);
    // Returns the new item's index, which in a sorted list can differ from nItem, or -1 on
    // failure.
    return InsertItem(&item);
}

DWORD_PTR CListCtrl::GetItemData(int nItem) const {
    LVITEMA item = {};
    item.mask = LVIF_PARAM;
    item.iItem = nItem;
    // A failed query also gives 0, so the result cannot tell a bad index from an item whose data
    // is 0.
    return GetItem(&item) ? static_cast<DWORD_PTR>(item.lParam) : 0;
}

BOOL CListCtrl::SetItemData(int nItem, DWORD_PTR dwData) {
    LVITEMA item = {};
    item.mask = LVIF_PARAM;
    item.iItem = nItem;
    item.lParam = static_cast<LPARAM>(dwData);
    return SetItem(&item);
}

BOOL CListCtrl::SetItemState(int nItem, UINT nState, UINT nMask) {
    LVITEMA item = {};
    item.state = nState;
    // Only the bits in nMask change. With nItem -1 the control applies the change to all items, so
    // state 0 with mask LVIS_SELECTED clears the whole selection.
    item.stateMask = nMask;
    return SendMessage(LVM_SETITEMSTATE, static_cast<WPARAM>(nItem), reinterpret_cast<LPARAM>(&item)) != 0;
}

CString CListCtrl::GetItemText(int nItem, int nSubItem) const {
    // The control copies at most the buffer; a text that fills it may be longer.
    int size = 256;
    CString text;
    for (;;) {
        LVITEMA item = {};
        item.iSubItem = nSubItem;
        item.cchTextMax = size;
        // Fetched again on each pass, because growing the string can move its buffer.
        item.pszText = text.GetBuffer(size);
        const int length = static_cast<int>(Send(LVM_GETITEMTEXTA, static_cast<WPARAM>(nItem), reinterpret_cast<LPARAM>(&item)));
        text.ReleaseBuffer(length < 0 ? 0 : length);
        // A copy of size - 1 characters may have been cut off, so the buffer doubles and the text
        // is read again. For 300 characters the first pass returns 255, which is not below 255;
        // the second, with 512, returns 300 and ends the loop. Growth stops at 65536, where a
        // longer text comes back shortened.
        if (length < size - 1 || size >= 0x10000) return text;
        size *= 2;
    }
}

BOOL CListCtrl::SetItemText(int nItem, int nSubItem, LPCTSTR lpszText) {
    LVITEMA item = {};
    item.iSubItem = nSubItem;
    item.pszText = const_cast<LPSTR>(lpszText);
    return SendMessage(LVM_SETITEMTEXTA, static_cast<WPARAM>(nItem), reinterpret_cast<LPARAM>(&item)) != 0;
}

int CListCtrl::HitTest(CPoint pt, UINT* pFlags) const {
    LVHITTESTINFO info = {};
    info.pt = pt;
    // The row is -1 when the point hits no item; the flags then tell where it lies.
    const int row = HitTest(&info);
    if (pFlags) *pFlags = info.flags;
    return row;
}

BOOL CListCtrl::GetItemRect(int nItem, LPRECT lpRect, UINT nCode) const {
    // The message takes its input in the rectangle's left field: the code for which part of the
    // item to measure. The control then overwrites it with the result.
    lpRect->left = static_cast<LONG>(nCode);
    return Send(LVM_GETITEMRECT, static_cast<WPARAM>(nItem), reinterpret_cast<LPARAM>(lpRect)) != 0;
}

CImageList* CListCtrl::CreateDragImage(int nItem, LPPOINT lpPoint) {
    POINT origin = {};
    HIMAGELIST hList = reinterpret_cast<HIMAGELIST>(
        SendMessage(LVM_CREATEDRAGIMAGE, static_cast<WPARAM>(nItem), reinterpret_cast<LPARAM>(lpPoint ? lpPoint : &origin)));
    if (!hList) return nullptr;
    // The caller owns the returned object and must delete it, which also destroys the image list.
    CImageList* image = new CImageList;
    image->Attach(hList);
    return image;
}

int CListCtrl::InsertColumn(int nCol, LPCTSTR lpszColumnHeading, int nFormat, int nWidth, int nSubItem) {
    LVCOLUMNA column = {};
    column.mask = LVCF_TEXT | LVCF_FMT;
    column.pszText = const_cast<LPSTR>(lpszColumnHeading);
    column.fmt = nFormat;
    // -1 means not given: the mask bit stays clear and the control uses its own default.
    if (nWidth != -1) {
        column.mask |= LVCF_WIDTH;
        column.cx = nWidth;
    }
    if (nSubItem != -1) {
        column.mask |= LVCF_SUBITEM;
        column.iSubItem = nSubItem;
    }
    return InsertColumn(nCol, &column);
}

// Returns the handle of the list used before, or null; a null pImageList removes the current one.
// Without LVS_SHAREIMAGELISTS the control destroys its image lists along with itself, so ownership
// must be settled between it and the CImageList.
HIMAGELIST CListCtrl::SetImageList(CImageList* pImageList, int nImageList) {
    return reinterpret_cast<HIMAGELIST>(SendMessage(LVM_SETIMAGELIST, static_cast<WPARAM>(nImageList),
                                                    reinterpret_cast<LPARAM>(pImageList ? pImageList->GetSafeHandle() : nullptr)));
}
