/*
 * Runs an entry's pages as a modal wizard that can be found while it is open. Delivery_RunWizard
 * puts the entry in delivery mode, builds the pages and blocks in DoModal. Meanwhile the window
 * carries the title and key pointer that Delivery_FindOpenWizard compares, and the callback
 * receives its handle.
 */
#include "deliverycmds/delivery_wizard.h"

#include <utility>

#include "classes/win32/gui/dialogs/gui_wizard.h"
#include "deliverycmds/delivery_choices.h"
#include "entry_pages/aps_entry_pages.h"

namespace {

constexpr char kWizardTitle[] = "Kestravon Delivery";

class Delivery_Wizard : public Gui_Wizard {
public:
    Delivery_Wizard(Aps_Entry_Pages& pages, CWnd* parent, int firstPage, std::function<void(HWND)> shown)
        : Gui_Wizard(&pages, 0, parent, static_cast<UINT>(firstPage)), m_key(pages.record().getName()),
          m_shown(std::move(shown)) {}

protected:
    BOOL OnInitDialog() override {
        const BOOL result = Gui_Wizard::OnInitDialog();
        SetWindowText(kWizardTitle);
        // The entry's key lives as long as the window: the search for an open wizard reads it.
        ::SetWindowLongPtrA(m_hWnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&m_key));
        // Called last, so that whoever receives the handle gets a window that already has its
        // title and key.
        if (m_shown) m_shown(m_hWnd);
        return result;
    }
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override {
        // A control's notification carries its window handle in lParam, so only a menu-style or
        // posted command matches.
        if (LOWORD(wParam) == Delivery_Command::ShowDeliveryWindow && lParam == 0) {
            if (IsIconic()) ShowWindow(SW_RESTORE);
            SetForegroundWindow();
            // The page shows the queue again.
            if (CPropertyPage* page = GetActivePage()) page->OnSetActive();
            return TRUE;
        }
        return Gui_Wizard::OnCommand(wParam, lParam);
    }
    void PostNcDestroy() override {
        if (m_shown) m_shown(nullptr);
        Gui_Wizard::PostNcDestroy();
    }

private:
    CString m_key;
    std::function<void(HWND)> m_shown;
};

}  // namespace

int Delivery_RunWizard(Aps_Kestravon_Entry& entry, HWND owner, int firstPage, std::function<void(HWND)> shown) {
    entry.setDialogMode(Aps_Kestravon_Entry::Delivery);
    Aps_Entry_Pages pages(entry);
    // The wizard keeps the address of the pages, so they are declared first and destroyed after
    // it.
    Delivery_Wizard wizard(pages, CWnd::FromHandle(owner), firstPage, std::move(shown));
    const INT_PTR result = wizard.DoModal();
    // Any result other than IDOK, a failed DoModal included, counts as IDCANCEL.
    return result == IDOK ? IDOK : IDCANCEL;
}
