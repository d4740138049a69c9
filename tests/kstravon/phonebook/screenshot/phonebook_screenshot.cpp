// Pictures the phonebook window and what it opens on a real (virtual) screen, as the picture's
// file name says:
//   phonebook-large-icons, phonebook-list, phonebook-details   four entries in that view, the
//                                                             second selected, each with its icon
//   new-entry-wizard-first-page, new-entry-wizard-name-page   the new-entry wizard
//   first-entry-box, how-to-begin-box                         the first-steps boxes 673 and 143
// and saves it as a 24-bit BMP for the record of a test run. Exits 0 when the picture is not
// blank and shows what it should, 1 otherwise (the reason beside the picture, in
// <file.bmp>.fail), 3 when the window could not be made.
#include <afxwin.h>
#include <afxdlgs.h>
#include <commctrl.h>

#include <cstdio>
#include <string>

#include "classes/win32/gui/bars/gui_bar_ids.h"
#include "classes/win32/gui/lists/gui_container_list_control.h"
#include "classes/win32/records/frm_system_stores.h"
#include "entries/aps_kestravon_entry_container.h"
#include "entry_pages/aps_entry_page_ids.h"
#include "icons/aps_entry_icon_container.h"
#include "firststeps/gui_how_to_begin_dialog.h"
#include "phonebook/aps_phonebook_bar.h"
#include "phonebook/aps_phonebook_mainframe.h"
#include "phonebook/gui_phonebook_view.h"
#include "phonebook/new_entry.h"
#include "phonebook/phonebook_ids.h"
#include "screen_capture.h"
#include "settings_pages/aps_page_ids.h"
#include "support/message_pump.h"

namespace {

std::string g_picture;
std::string g_reason;
bool g_saved = false;
size_t g_colours = 0;

void Fail(const std::string& reason) {
    if (FILE* file = std::fopen((g_picture + ".fail").c_str(), "w")) {
        std::fprintf(file, "%s\n", reason.c_str());
        std::fclose(file);
    }
}

void Capture(HWND window) {
    ::RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW | RDW_FRAME);
    kv_test::PumpFor(300);
    CRect rect;
    ::GetWindowRect(window, &rect);
    g_saved = kv_test::SaveScreen(rect, g_picture.c_str(), &g_colours);
    std::printf("%s: %d x %d, %u colours\n", g_picture.c_str(), rect.Width(), rect.Height(),
                static_cast<unsigned>(g_colours));
}

// The scene is the picture's name without its folder and extension.
std::string SceneOf(const std::string& path) {
    std::string name = path.substr(path.find_last_of("\\/") + 1);
    return name.substr(0, name.rfind('.'));
}

// ---- The wizard, walked from a thread timer inside its modal loop -----------------------------

std::string g_scene;
UINT g_lastPage = 0;
int g_ticks = 0;

void Click(HWND sheet, int id) { ::SendMessageA(::GetDlgItem(sheet, id), BM_CLICK, 0, 0); }

void TypeInto(CPropertySheet& sheet, int id, const char* text) {
    if (CPropertyPage* page = sheet.GetActivePage())
        ::SendMessageA(::GetDlgItem(page->m_hWnd, id), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text));
}

BOOL CALLBACK FindWizard(HWND window, LPARAM found) {
    // The wizard's caption is its page's: it is the thread's property sheet.
    if (::IsWindowVisible(window) && dynamic_cast<CPropertySheet*>(CWnd::FromHandlePermanent(window))) {
        *reinterpret_cast<HWND*>(found) = window;
        return FALSE;
    }
    return TRUE;
}

void CALLBACK WalkWizard(HWND, UINT, UINT_PTR timer, DWORD) {
    HWND window = nullptr;
    ::EnumThreadWindows(::GetCurrentThreadId(), &FindWizard, reinterpret_cast<LPARAM>(&window));
    auto* sheet = window ? dynamic_cast<CPropertySheet*>(CWnd::FromHandlePermanent(window)) : nullptr;
    if (!sheet || !sheet->GetActivePage()) return;
    const UINT page = ::GetDlgItem(sheet->GetActivePage()->m_hWnd, IDC_APS_ENTRY_ADD_NEW)     ? IDD_APS_ENTRY_FIRST_CHOICE
                      : ::GetDlgItem(sheet->GetActivePage()->m_hWnd, IDC_APS_UNIQUE_NAME)    ? IDD_APS_OTHER_UNIQUE_NAME
                      : ::GetDlgItem(sheet->GetActivePage()->m_hWnd, IDC_APS_WIZARD_NOT_SURE) ? IDD_APS_HOW_TO_CONNECT
                      : ::GetDlgItem(sheet->GetActivePage()->m_hWnd, IDC_APS_ENTRY_NAME)     ? IDD_APS_ENTRY_NAME_AND_ICON
                                                                                             : 0;
    if (page == g_lastPage && ++g_ticks < 100) return;
    g_lastPage = page;
    g_ticks = 0;
    const bool last = g_scene == "new-entry-wizard-first-page" ? page == IDD_APS_ENTRY_FIRST_CHOICE
                                                                : page == IDD_APS_ENTRY_NAME_AND_ICON;
    if (last) {
        if (page == IDD_APS_ENTRY_NAME_AND_ICON) TypeInto(*sheet, IDC_APS_ENTRY_NAME, "Bob");
        kv_test::PumpFor(300);
        Capture(window);
        ::KillTimer(nullptr, timer);
        Click(window, IDCANCEL);
        return;
    }
    switch (page) {
    case IDD_APS_OTHER_UNIQUE_NAME: TypeInto(*sheet, IDC_APS_UNIQUE_NAME, "bob@example.com"); break;
    case IDD_APS_HOW_TO_CONNECT: Click(sheet->GetActivePage()->m_hWnd, IDC_APS_WIZARD_NOT_SURE); break;
    default: break;
    }
    Click(window, ID_WIZNEXT);
}

void AddEntry(const char* name, const char* uniqueName, int icon) {
    Aps_Kestravon_Entry entry(name, "", icon);
    entry.setUniqueName(uniqueName);
    Aps_Kestravon_Entry_Container table;
    if (!table.containsName(name)) table.Insert(&entry);
}

// Whether every row of the list shows an image (the entry's icon).
bool EveryRowHasItsIcon(Gui_Container_List_Control& list) {
    for (int row = 0; row < list.GetItemCount(); ++row) {
        LVITEMA item = {};
        item.mask = LVIF_IMAGE;
        item.iItem = row;
        if (!list.GetItem(&item) || item.iImage < 0) return false;
    }
    return true;
}

// Whether the bar's button of the view alone shows pressed.
bool OnlyButtonPressed(Gui_File_Management_Bar& bar, UINT view) {
    HWND buttons = bar.getToolBar() ? bar.getToolBar()->GetSafeHwnd() : nullptr;
    if (!buttons) return false;
    for (UINT id : {ID_GUI_BAR_LARGE_ICONS_VIEW, ID_GUI_BAR_LIST_VIEW, ID_GUI_BAR_DETAILS_VIEW}) {
        const LRESULT state = ::SendMessageA(buttons, TB_GETSTATE, id, 0);
        const bool pressed = state != -1 && (state & (TBSTATE_CHECKED | TBSTATE_PRESSED)) != 0;
        if (pressed != (id == view)) return false;
    }
    return true;
}

int PictureOfPhonebook(const std::string& scene) {
    // The icon table holds the program's own icons, as the program's first start leaves it.
    Aps_Entry_Icon_Container icons;
    if (icons.GetCount() == 0) icons.seedBuiltInIcons();
    AddEntry("Ann Lee", "ann@example.com", 0);
    AddEntry("Bob", "bob@example.com", 1);
    AddEntry("Cy Office", "cy@example.com", 2);
    AddEntry("Di", "", 3);
    Aps_Phonebook_MainFrame* frame = Aps_Phonebook_MainFrame::Open();
    if (!frame) return 3;
    frame->MoveWindow(20, 20, 760, 560);
    const UINT view = scene == "phonebook-large-icons" ? ID_GUI_BAR_LARGE_ICONS_VIEW
                      : scene == "phonebook-list"      ? ID_GUI_BAR_LIST_VIEW
                                                       : ID_GUI_BAR_DETAILS_VIEW;
    frame->SendMessage(WM_COMMAND, view);
    Gui_Container_List_Control* list = frame->getPhonebookView()->getBar().getListControl();
    // The second entry alone selected (the window selected the first as it opened).
    list->SetItemState(-1, 0, LVIS_SELECTED);
    list->selectRow(1);
    kv_test::PumpFor(800);
    // The window's idle update, as the program's message loop runs it: the bars' buttons take
    // their state.
    frame->SendMessage(WM_IDLEUPDATECMDUI, TRUE);
    frame->SendMessageToDescendants(WM_IDLEUPDATECMDUI, TRUE, 0, TRUE, TRUE);
    kv_test::PumpFor(200);
    Capture(frame->GetSafeHwnd());
    const bool buttonShown = OnlyButtonPressed(frame->getPhonebookView()->getBar(), view);
    const int rows = list->GetItemCount();
    const int style = list->getViewStyle();
    const bool withIcons = EveryRowHasItsIcon(*list);
    frame->DestroyWindow();
    kv_test::PumpPending();
    const int expectedStyle = view == ID_GUI_BAR_LARGE_ICONS_VIEW ? LVS_ICON : view == ID_GUI_BAR_LIST_VIEW ? LVS_LIST : LVS_REPORT;
    if (rows != 4) g_reason = "the list does not hold the four entries";
    else if (style != expectedStyle) g_reason = "the list is not in the view asked for";
    else if (!withIcons) g_reason = "an entry is shown without its icon";
    else if (!buttonShown) g_reason = "the view's button is not the one shown pressed";
    return 0;
}

int PictureOfWizard(const std::string& scene) {
    g_scene = scene;
    Aps_Kestravon_Entry entry;
    const UINT_PTR timer = ::SetTimer(nullptr, 0, 50, &WalkWizard);
    // The wizard exactly as New Entry shows it; it is cancelled once pictured.
    Aps_RunNewEntryWizard(entry, nullptr);
    ::KillTimer(nullptr, timer);
    if (!g_saved) g_reason = "the wizard's page was not reached";
    return 0;
}

int PictureOfBox(UINT templateId) {
    Gui_How_To_Begin_Dialog box(templateId);
    if (!box.Create(templateId, nullptr)) return 3;
    box.SetWindowPos(nullptr, 40, 40, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_SHOWWINDOW);
    kv_test::PumpFor(500);
    Capture(box.GetSafeHwnd());
    char text[1024] = "";
    box.GetDlgItemText(IDC_FIRST_STEPS_TEXT, text, sizeof text);
    if (CString(text) != Gui_How_To_Begin_Dialog::TextOf(templateId)) g_reason = "the box's text is not its strings";
    box.DestroyWindow();
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: phonebook_screenshot <file.bmp>\n");
        return 2;
    }
    Frm_RegisterSystemStores();
    CWinApp app("PhonebookScreenshot");
    g_picture = argv[1];
    const std::string scene = SceneOf(g_picture);
    int result;
    if (scene.rfind("phonebook-", 0) == 0)
        result = PictureOfPhonebook(scene);
    else if (scene.rfind("new-entry-wizard-", 0) == 0)
        result = PictureOfWizard(scene);
    else if (scene == "first-entry-box")
        result = PictureOfBox(Gui_How_To_Begin_Dialog::kFirstEntryTemplate);
    else if (scene == "how-to-begin-box")
        result = PictureOfBox(Gui_How_To_Begin_Dialog::kHowToBeginTemplate);
    else
        return 2;
    if (result != 0) return result;
    if (!g_saved || g_colours < 4) g_reason = "the picture is blank";
    if (!g_reason.empty()) {
        Fail(g_reason);
        return 1;
    }
    return 0;
}
