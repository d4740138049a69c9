// What the phonebook window's tests share: a watcher that answers the boxes and the new-entry
// wizard the window opens in its own modal loops (as the user would: typing, clicking the
// sheet's buttons), recording what it saw, and the phonebook's entries as the registry holds
// them.
#pragma once

#include <gtest/gtest.h>

#include <windows.h>

#include <afxdlgs.h>

#include <set>
#include <string>
#include <vector>

#include "entries/aps_kestravon_entry_container.h"
#include "entry_pages/aps_entry_page_ids.h"
#include "firststeps/first_steps_ids.h"
#include "page_test_support.h"
#include "settings_pages/aps_page_ids.h"

namespace kv_test {

// What the new-entry wizard is filled with: the other person's unique name, the entry's name.
struct Wizard_Answers {
    std::string uniqueName;
    std::string entryName;
};

// Looks every 20 ms (a thread timer: every modal loop of the thread runs it) for the boxes and
// the wizard the window opens. A first-steps box is recorded (caption and text) and closed
// with OK; the wizard is walked: the first choice as it is, the unique name, "not sure" how
// to connect, the entry's name, Finish.
class Window_Watch {
public:
    Window_Watch() {
        s_watch = this;
        m_timer = ::SetTimer(nullptr, 0, 20, &Tick);
    }
    ~Window_Watch() {
        ::KillTimer(nullptr, m_timer);
        s_watch = nullptr;
    }
    Window_Watch(const Window_Watch&) = delete;
    Window_Watch& operator=(const Window_Watch&) = delete;

    std::vector<std::string> captions;  // of the first-steps boxes, in the order they came
    std::vector<std::string> texts;
    std::vector<UINT> wizardPages;      // the wizard's pages as they came
    Wizard_Answers answers;

private:
    static void CALLBACK Tick(HWND, UINT, UINT_PTR, DWORD) {
        if (s_watch) ::EnumThreadWindows(::GetCurrentThreadId(), &Visit, 0);
    }
    static BOOL CALLBACK Visit(HWND window, LPARAM) {
        if (!s_watch || !::IsWindowVisible(window)) return TRUE;
        char caption[128] = "";
        ::GetWindowTextA(window, caption, sizeof caption);
        const std::string text = caption;
        if (text == "How to Begin" || text == "Your First Entry" || text == "Getting Started") {
            if (s_watch->m_closed.insert(window).second) {
                char body[1024] = "";
                ::GetDlgItemTextA(window, IDC_FIRST_STEPS_TEXT, body, sizeof body);
                s_watch->captions.push_back(text);
                s_watch->texts.push_back(body);
                ::PostMessageA(window, WM_COMMAND, IDOK, 0);
            }
        } else if (dynamic_cast<CPropertySheet*>(CWnd::FromHandlePermanent(window))) {
            // The wizard's caption is its page's.
            s_watch->walkWizard(window);
        }
        return TRUE;
    }
    void walkWizard(HWND window) {
        auto* sheet = dynamic_cast<CPropertySheet*>(CWnd::FromHandlePermanent(window));
        if (!sheet) return;
        const UINT page = ActiveTemplate(*sheet);
        // Each page once: the click's effect arrives before the next tick.
        if (page == 0 || (!wizardPages.empty() && wizardPages.back() == page)) return;
        wizardPages.push_back(page);
        auto click = [&](int id) { ::SendMessageA(::GetDlgItem(window, id), BM_CLICK, 0, 0); };
        switch (page) {
        case IDD_APS_OTHER_UNIQUE_NAME:
            EXPECT_TRUE(Type(*sheet, IDC_APS_UNIQUE_NAME, answers.uniqueName.c_str()));
            break;
        case IDD_APS_HOW_TO_CONNECT:
            EXPECT_TRUE(ClickControl(*sheet, IDC_APS_WIZARD_NOT_SURE));
            break;
        case IDD_APS_ENTRY_NAME_AND_ICON:
            EXPECT_TRUE(Type(*sheet, IDC_APS_ENTRY_NAME, answers.entryName.c_str()));
            click(ID_WIZFINISH);
            return;
        default:
            break;
        }
        click(ID_WIZNEXT);
    }

    inline static Window_Watch* s_watch = nullptr;
    UINT_PTR m_timer = 0;
    std::set<HWND> m_closed;
};

// The names of the stored entries, in the table's order.
inline std::vector<std::string> StoredNames() {
    std::vector<std::string> names;
    Aps_Kestravon_Entry_Container table;
    table.Refresh();
    for (int i = 0; i < table.GetCount(); ++i) names.push_back(std::string(table.GetAt(i)->getName()));
    return names;
}

}  // namespace kv_test
