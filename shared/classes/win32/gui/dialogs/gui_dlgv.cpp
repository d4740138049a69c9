/*
 * Queues a check when a control loses the focus and runs it once the focus change is over.
 * filterMessage turns a kill-focus notification into a posted kCheckControlMessage, and when that
 * message comes back it calls verify and returns the focus on failure. hasInvalidControl asks
 * verify about each child window in turn, without looking at the exempt list or the enabled flag.
 * Both hold m_checking while verify runs, so focus changes that verify causes start no further
 * check.
 */
#include "classes/win32/gui/dialogs/gui_dlgv.h"

#include <algorithm>
#include <atomic>
#include <cstdarg>

#include "classes/base/exc_logic.h"
#include <afx_window_handles.h>

namespace {

std::atomic<bool> g_defaultEnabled{true};

// Clears the re-entry guard for the life of a check.
class CheckingScope {
public:
    explicit CheckingScope(bool& checking) : m_checking(checking) { m_checking = true; }
    // Resetting in the destructor also releases the guard when verify throws; otherwise checking
    // would stay off for the life of the object.
    ~CheckingScope() { m_checking = false; }
    CheckingScope(const CheckingScope&) = delete;
    CheckingScope& operator=(const CheckingScope&) = delete;

private:
    bool& m_checking;
};

// The ids of a list ended by kEndOfIds; more than the most allowed throw before any is read
// past them.
std::vector<UINT> ReadIds(int first, va_list args) {
    std::vector<UINT> ids;
    for (int id = first; id != Gui_Dialog_Validation::kEndOfIds; id = va_arg(args, int)) {
        // Tested before the push: 100 ids pass, the 101st throws. A first id of kEndOfIds gives an
        // empty list.
        if (static_cast<int>(ids.size()) == Gui_Dialog_Validation::kMostExemptIdsPerCall)
            EXC_THROW(new Exc_Out_Of_Range(1, Gui_Dialog_Validation::kMostExemptIdsPerCall,
                                           Gui_Dialog_Validation::kMostExemptIdsPerCall + 1));
        ids.push_back(static_cast<UINT>(id));
    }
    return ids;
}

}  // namespace

Gui_Dialog_Validation::Gui_Dialog_Validation() : m_enabled(g_defaultEnabled.load()), m_exempt{IDCANCEL} {}

Gui_Dialog_Validation::~Gui_Dialog_Validation() = default;

// Reaches only objects constructed later, since the constructor copies the value.
void Gui_Dialog_Validation::setDefaultEnabled(bool enable) { g_defaultEnabled = enable; }

bool Gui_Dialog_Validation::verify(UINT) { return true; }

void Gui_Dialog_Validation::addExemptControls(int id, ...) {
    va_list args;
    va_start(args, id);
    std::vector<UINT> ids;
    try {
        ids = ReadIds(id, args);
    } catch (...) {
        // va_end has to run in the function that called va_start, so the exception is caught here
        // and passed on. m_exempt is still untouched at this point.
        va_end(args);
        throw;
    }
    va_end(args);
    m_exempt.insert(m_exempt.end(), ids.begin(), ids.end());
}

void Gui_Dialog_Validation::addValidatedControls(int id, ...) {
    va_list args;
    va_start(args, id);
    std::vector<UINT> ids;
    try {
        ids = ReadIds(id, args);
    } catch (...) {
        va_end(args);
        throw;
    }
    va_end(args);
    // Erases every copy of the id, as addExemptControls may have appended it more than once.
    for (UINT validated : ids) m_exempt.erase(std::remove(m_exempt.begin(), m_exempt.end(), validated), m_exempt.end());
}

bool Gui_Dialog_Validation::isExempt(UINT controlId) const {
    return std::find(m_exempt.begin(), m_exempt.end(), controlId) != m_exempt.end();
}

bool Gui_Dialog_Validation::FocusMovedWithinDialog(HWND hDialog, HWND hControl) {
    HWND hFocus = ::GetFocus();
    // Focus on the control itself or on a child of it, such as a combo box's own edit part, does
    // not count as leaving.
    if (!hFocus || hFocus == hControl || (hControl && ::IsChild(hControl, hFocus))) return false;
    HWND hParent = KvGetParent(hFocus);
    if (!hParent) return false;
    // A control of the dialog, or the edit part of one of its combo boxes.
    return hParent == hDialog || KvGetParent(hParent) == hDialog;
}

bool Gui_Dialog_Validation::filterMessage(CWnd* dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    if (m_checking || !dialog || !dialog->m_hWnd) return false;
    // Handled ahead of the m_enabled test, so a request already posted is still answered after
    // checking is switched off.
    if (message == kCheckControlMessage) {
        CheckingScope scope(m_checking);
        const UINT controlId = static_cast<UINT>(wParam);
        HWND hControl = ::GetDlgItem(dialog->m_hWnd, static_cast<int>(controlId));
        if (!verify(controlId) && hControl) ::SetFocus(hControl);
        return true;
    }
    if (!m_enabled || message != WM_COMMAND) return false;
    const UINT code = HIWORD(wParam);
    if (code != EN_KILLFOCUS && code != LBN_KILLFOCUS && code != CBN_KILLFOCUS) return false;
    // For edit control 1001 losing the focus, wParam is 0x020003E9: the high word 0x0200 is
    // EN_KILLFOCUS, the low word 0x03E9 the id.
    const UINT controlId = LOWORD(wParam);
    if (isExempt(controlId)) return false;
    if (!FocusMovedWithinDialog(dialog->m_hWnd, reinterpret_cast<HWND>(lParam))) return false;
    // Pressing Cancel never checks anything: the focus moving to it from a field that is not
    // yet valid would otherwise hold the user in the dialog with a box at every click.
    if (::GetDlgCtrlID(::GetFocus()) == IDCANCEL) return false;
    // Posted because the focus is still changing during the notification. Returning false leaves
    // the notification to the dialog.
    dialog->PostMessage(kCheckControlMessage, controlId, 0);
    return false;
}

bool Gui_Dialog_Validation::hasInvalidControl(CWnd* dialog) {
    if (m_checking || !dialog || !dialog->m_hWnd) return false;
    CheckingScope scope(m_checking);
    HWND hFirst = KvGetWindow(dialog->m_hWnd, GW_CHILD);
    HWND hLast = hFirst ? KvGetWindow(hFirst, GW_HWNDLAST) : nullptr;
    for (HWND hChild = hFirst; hChild; hChild = KvGetWindow(hChild, GW_HWNDNEXT)) {
        // Static texts and buttons are asked about too, so verify must return true for ids it does
        // not know.
        if (!verify(static_cast<UINT>(::GetDlgCtrlID(hChild)))) {
            dialog->PostMessage(WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(hChild), MAKELPARAM(TRUE, 1));
            return true;
        }
        if (hChild == hLast) break;
    }
    return false;
}
