/*
 * Places combo boxes over toolbar buttons that have been turned into separators. OnCreate makes
 * the combo box objects without windows, and each addComboBox call gives a window to the first
 * object that lacks one, so indexes follow the order of those calls. An object without a window
 * counts as not yet made throughout this code. Record calls reach a box by its index, while its
 * notifications pass through OnCommand.
 */
#include "classes/win32/gui/bars/gui_combobox_toolbar.h"

#include "classes/base/exc_base.h"

IMPLEMENT_DYNAMIC(Gui_ComboBox_ToolBar, Gui_ToolBar)

BEGIN_MESSAGE_MAP(Gui_ComboBox_ToolBar, Gui_ToolBar)
    ON_WM_CREATE()
END_MESSAGE_MAP()

Gui_ComboBox_ToolBar::Gui_ComboBox_ToolBar(int comboCount) : m_count(comboCount > 0 ? comboCount : 0) {}

Gui_ComboBox_ToolBar::~Gui_ComboBox_ToolBar() {
    // The windows are destroyed while their C++ objects are still whole, so the last messages
    // reach the derived class.
    for (auto& combo : m_combos)
        if (combo && combo->m_hWnd) combo->DestroyWindow();
}

int Gui_ComboBox_ToolBar::OnCreate(LPCREATESTRUCT lpCreateStruct) {
    if (Gui_ToolBar::OnCreate(lpCreateStruct) == -1) return -1;
    m_combos.clear();
    for (int i = 0; i < m_count; ++i) m_combos.push_back(std::make_unique<Gui_Container_ComboBox>());
    return 0;
}

Gui_Container_ComboBox* Gui_ComboBox_ToolBar::getComboBox(int index) const {
    // Before OnCreate has run the vector is empty, so every index gives null.
    if (index < 0 || index >= static_cast<int>(m_combos.size())) return nullptr;
    return m_combos[static_cast<size_t>(index)].get();
}

bool Gui_ComboBox_ToolBar::addComboBox(int buttonIndex, int kind, const RECT& rect, UINT id) {
    Gui_Container_ComboBox* combo = nullptr;
    for (auto& candidate : m_combos)
        if (!candidate->m_hWnd) {
            combo = candidate.get();
            break;
        }
    if (!combo || !m_hWnd) return false;
    DWORD style = WS_CHILD | WS_VISIBLE | WS_VSCROLL | WS_TABSTOP | CBS_OWNERDRAWFIXED;
    // Only the kinds with an edit field get CBS_AUTOHSCROLL. An unknown kind is refused before any
    // window is made, so the object stays free for the next call.
    switch (kind) {
    case kDropDown: style |= CBS_DROPDOWN | CBS_AUTOHSCROLL; break;
    case kDropDownList: style |= CBS_DROPDOWNLIST; break;
    case kSortedDropDown: style |= CBS_SORT | CBS_DROPDOWN | CBS_AUTOHSCROLL; break;
    case kSortedDropDownList: style |= CBS_SORT | CBS_DROPDOWNLIST; break;
    default: return false;
    }
    if (!combo->Create(style, rect, this, id)) return false;

    // The button becomes a placeholder as wide as the combo box.
    const int width = rect.right - rect.left;
    TBBUTTONINFOA info = {};
    info.cbSize = sizeof info;
    // TBIF_BYINDEX makes the control read wParam as a position; without it the number would be
    // taken for a command id.
    info.dwMask = TBIF_BYINDEX | TBIF_STYLE | TBIF_SIZE | TBIF_COMMAND | TBIF_IMAGE;
    info.fsStyle = TBSTYLE_SEP;
    info.cx = static_cast<WORD>(width);
    info.iImage = width;  // a separator's width, where the control takes it from the image
    info.idCommand = static_cast<int>(id);
    CRect button;
    if (!SendMessage(TB_SETBUTTONINFOA, static_cast<WPARAM>(buttonIndex), reinterpret_cast<LPARAM>(&info)) ||
        !SendMessage(TB_GETITEMRECT, static_cast<WPARAM>(buttonIndex), reinterpret_cast<LPARAM>(&button))) {
        // Without its window the object counts as free again, and a later call can use it.
        combo->DestroyWindow();
        return false;
    }
    CRect own;
    // The height is read back because the one in rect includes the drop-down list. With a button
    // at top 2, 30 high, and a closed box of 22, the box goes to 2 + (30 - 22) / 2 = 6.
    combo->GetWindowRect(&own);
    combo->SetWindowPos(nullptr, button.left, button.top + (button.Height() - own.Height()) / 2, 0, 0,
                        SWP_NOZORDER | SWP_NOSIZE | SWP_NOACTIVATE);

    // Its tip: the text is asked for when it shows.
    if (CToolTipCtrl* tips = getToolTipControl()) {
        TOOLINFOA tool = {};
        tool.cbSize = sizeof tool;
        // TTF_IDISHWND says that uId is a window handle, and TTF_SUBCLASS lets the tooltip control
        // watch the box's mouse messages itself. Requests for the text go to hwnd, the toolbar.
        tool.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
        tool.hwnd = m_hWnd;
        tool.uId = reinterpret_cast<UINT_PTR>(combo->m_hWnd);
        tool.lpszText = LPSTR_TEXTCALLBACKA;
        tips->SendMessage(TTM_ADDTOOLA, 0, reinterpret_cast<LPARAM>(&tool));
        combo->setToolTip(tips);
    }
    return true;
}

// The record calls go through here, so they throw for a bad index as well as for a box without a
// window.
Gui_Container_ComboBox& Gui_ComboBox_ToolBar::madeComboBox(int index) const {
    Gui_Container_ComboBox* combo = getComboBox(index);
    if (!combo || !combo->m_hWnd) EXC_THROW(new Exc_Exception);
    return *combo;
}

void Gui_ComboBox_ToolBar::setContainer(int index, Frm_Container_Base* container, bool remember) {
    madeComboBox(index).setContainer(container, remember);
}

Gfc_Contained* Gui_ComboBox_ToolBar::getSelectedRecord(int index) { return madeComboBox(index).getSelectedRecord(); }

bool Gui_ComboBox_ToolBar::selectRecord(int index, const Gfc_Contained& record) {
    return madeComboBox(index).selectRecord(record);
}

CToolTipCtrl* Gui_ComboBox_ToolBar::getToolTipControl() const {
    // Null, before the window exists or when the toolbar has no tooltip control, only means that
    // addComboBox registers no tip.
    if (!m_hWnd) return nullptr;
    HWND tips = reinterpret_cast<HWND>(::SendMessageA(m_hWnd, TB_GETTOOLTIPS, 0, 0));
    return tips ? static_cast<CToolTipCtrl*>(CWnd::FromHandle(tips)) : nullptr;
}

BOOL Gui_ComboBox_ToolBar::OnCommand(WPARAM wParam, LPARAM lParam) {
    const UINT id = LOWORD(wParam);
    for (auto& combo : m_combos) {
        // Boxes without a window have no control id to compare. A command with a zero lParam comes
        // from no control, so it skips the reflection and goes straight to the parent; a
        // notification the box handles fully stops at the box.
        if (combo->m_hWnd && static_cast<UINT>(combo->GetDlgCtrlID()) == id) {
            // The combo box sees its own notification first (its selection), then the parent.
            if (lParam && ReflectLastMsg(reinterpret_cast<HWND>(lParam))) return TRUE;
            if (CWnd* parent = GetParent()) parent->SendMessage(WM_COMMAND, wParam, lParam);
            return TRUE;
        }
    }
    return Gui_ToolBar::OnCommand(wParam, lParam);
}
