// What the tests of the settings and entry pages share: sheets and wizards driven from inside
// their modal loops (support/scripted_modal.h), the page now shown and its controls, typing
// and clicking as the user does, and a log of the wizard buttons the pages asked for.
#pragma once

#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <vector>

#include "classes/win32/gui/dialogs/gui_cdps.h"
#include "classes/win32/gui/dialogs/gui_property_page.h"
#include "classes/win32/gui/dialogs/gui_wizard.h"
#include "support/message_box_recorder.h"
#include "support/scripted_modal.h"
#include <afx_window_handles.h>

namespace kv_test {

using ScriptedSheet = Scripted<Gui_Contained_Property_Sheet>;
using ScriptedWizard = Scripted<Gui_Wizard>;

// The template of the page now shown; 0 when there is none.
inline UINT ActiveTemplate(CPropertySheet& sheet) {
    Gui_Property_Page* page = dynamic_cast<Gui_Property_Page*>(sheet.GetActivePage());
    return page ? page->getTemplateId() : 0;
}

// The templates of the sheet's pages, in order.
inline std::vector<UINT> PageTemplates(CPropertySheet& sheet) {
    std::vector<UINT> templates;
    for (int i = 0; i < sheet.GetPageCount(); ++i) {
        Gui_Property_Page* page = dynamic_cast<Gui_Property_Page*>(sheet.GetPage(i));
        templates.push_back(page ? page->getTemplateId() : 0);
    }
    return templates;
}

inline HWND Control(CPropertySheet& sheet, int id) {
    CPropertyPage* page = sheet.GetActivePage();
    return page ? ::GetDlgItem(page->m_hWnd, id) : nullptr;
}

// Types the text as a whole into the control (WM_SETTEXT: the control tells its page). Fails
// when the page now shown has no such control; callers check it (EXPECT_TRUE), so a failure
// names the test's line.
[[nodiscard]] inline ::testing::AssertionResult Type(CPropertySheet& sheet, int id, const char* text) {
    HWND control = Control(sheet, id);
    if (!control) return ::testing::AssertionFailure() << "no control " << id << " to type \"" << text << "\" into";
    ::SendMessageA(control, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text));
    return ::testing::AssertionSuccess();
}

// Clicks a button, check box or radio button of the page now shown; fails as Type does.
[[nodiscard]] inline ::testing::AssertionResult ClickControl(CPropertySheet& sheet, int id) {
    HWND control = Control(sheet, id);
    if (!control) return ::testing::AssertionFailure() << "no control " << id << " to click";
    ::SendMessageA(control, BM_CLICK, 0, 0);
    return ::testing::AssertionSuccess();
}

inline bool IsEnabled(CPropertySheet& sheet, int id) {
    HWND control = Control(sheet, id);
    return control && ::IsWindowEnabled(control);
}

inline bool IsChecked(CPropertySheet& sheet, int id) {
    HWND control = Control(sheet, id);
    return control && ::SendMessageA(control, BM_GETCHECK, 0, 0) == BST_CHECKED;
}

inline std::string TextOf(HWND window) {
    char text[512] = "";
    ::GetWindowTextA(window, text, sizeof text);
    return text;
}

// The control that has the keyboard focus, by its id in its dialog (a combo box's, when the
// focus is in its edit field); 0 for none.
inline int FocusId() {
    HWND focus = ::GetFocus();
    if (!focus) return 0;
    char className[32] = "";
    HWND parent = KvGetParent(focus);
    if (parent && ::GetClassNameA(parent, className, sizeof className) && lstrcmpiA(className, "ComboBox") == 0)
        focus = parent;
    return ::GetDlgCtrlID(focus);
}

// The texts of the message boxes shown since the last call.
inline std::vector<std::string> BoxTexts() {
    std::vector<std::string> texts;
    for (const RecordedBox& box : TakeRecordedBoxes()) texts.push_back(box.text);
    return texts;
}

// The last wizard buttons asked for (PSM_SETWIZBUTTONS), -1 before any.
struct WizardButtons {
    LPARAM last = -1;
    template <class Sheet>
    void Watch(Scripted<Sheet>& sheet) {
        sheet.onMessage = [this](UINT message, WPARAM, LPARAM lParam) {
            if (message == PSM_SETWIZBUTTONS) last = lParam;
        };
    }
};

}  // namespace kv_test
