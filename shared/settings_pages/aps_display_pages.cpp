/*
 * Shows the display flags of one record on the page that fits its display context, and edits the
 * user's unique name in a small dialog. The flags run through a table that pairs a check box with
 * a getter and a setter, so one loop both fills and stores either page. The name dialog writes
 * straight into the settings it is given, and the function that opens it restores them unless the
 * dialog ends with OK.
 */
#include "settings_pages/aps_display_pages.h"

#include <afxdlgs.h>

#include "classes/base/exc_runtime.h"
#include "classes/win32/gui/dialogs/gui_cdpp.h"
#include "classes/win32/gui/dialogs/gui_dialog.h"
#include "classes/win32/gui/dialogs/gui_dialog_interface.h"
#include "settings_pages/aps_page_messages.h"

namespace {

constexpr int kUniqueNameLimit = 256;

// The record is reached through member functions, not fields, so a row holds a matching getter and
// setter. Pairing the wrong two would copy one flag over another as soon as a page is filled,
// because the loop writes back what it read.
struct Display_Flag {
    UINT control;
    bool (Aps_Display_Settings::*get)() const;
    void (Aps_Display_Settings::*set)(bool);
};

// Holds the boxes of both pages; the exchange passes over those the present page lacks.
const Display_Flag kDisplayFlags[] = {
    {IDC_APS_SHOW_ON_NOTES_WHEN_I_CALL, &Aps_Display_Settings::showsOnCoverNotesWhenICall,
     &Aps_Display_Settings::setShowOnCoverNotesWhenICall},
    {IDC_APS_SHOW_ON_CHAT_FROM_CALLED, &Aps_Display_Settings::showsOnChatFromPeopleICall,
     &Aps_Display_Settings::setShowOnChatFromPeopleICall},
    {IDC_APS_SHOW_ON_AUTHORIZED_CALLER, &Aps_Display_Settings::showsOnAuthorizedCaller,
     &Aps_Display_Settings::setShowOnAuthorizedCaller},
    {IDC_APS_SHOW_ON_NOTES_FROM_CALLERS, &Aps_Display_Settings::showsOnCoverNotesFromCallers,
     &Aps_Display_Settings::setShowOnCoverNotesFromCallers},
    {IDC_APS_SHOW_ON_CHAT_FROM_CALLERS, &Aps_Display_Settings::showsOnChatFromCallers,
     &Aps_Display_Settings::setShowOnChatFromCallers},
    {IDC_APS_GLIMMER, &Aps_Display_Settings::showsGlimmer, &Aps_Display_Settings::setGlimmer},
};

// Keeps a reference to the caller's settings and changes them only after the name has passed the
// check for emptiness.
class My_Unique_Name_Dialog : public Gui_Dialog {
public:
    My_Unique_Name_Dialog(Aps_Connect_Settings& answer, CWnd* parent)
        : Gui_Dialog(IDD_APS_MY_UNIQUE_NAME, parent), m_answer(answer) {}

protected:
    BOOL OnInitDialog() override {
        Gui_Dialog::OnInitDialog();
        SendDlgItemMessage(IDC_APS_MY_UNIQUE_NAME, EM_LIMITTEXT, kUniqueNameLimit, 0);
        return TRUE;
    }
    void DoDataExchange(CDataExchange* dx) override {
        Gui_Dialog::DoDataExchange(dx);
        CString name = m_answer.getUniqueName();
        DDX_Text(dx, IDC_APS_MY_UNIQUE_NAME, name);
        // When the dialog is being filled, the settings must not be written, and an empty name is
        // no error yet.
        if (!dx->m_bSaveAndValidate) return;
        name.TrimLeft();
        name.TrimRight();
        if (name.IsEmpty()) {
            Aps_ShowPageMessage(this, Aps_UniqueNameRequiredText(), MB_OK | MB_ICONINFORMATION);
            // Fail() throws, so the line that stores the name is not reached and the dialog stays
            // open for another try. The message has to come before it.
            dx->Fail();
        }
        m_answer.setUniqueName(name);
    }

private:
    Aps_Connect_Settings& m_answer;
};

}  // namespace

Aps_Display_Pages::Aps_Display_Pages(Aps_Display_Settings& record) : Aps_Record_Pages(record) {}

void Aps_Display_Pages::addPages(CPropertySheet* sheet) {
    switch (record().getDisplayContext()) {
    case CallingSide: sheet->AddPage(new Gui_Contained_Property_Page(this, IDD_APS_DISPLAY_CALLING, 0)); break;
    case AnsweringSide: sheet->AddPage(new Gui_Contained_Property_Page(this, IDD_APS_DISPLAY_ANSWERING, 0)); break;
    default: EXC_THROW(new Exc_Bad_Data("Aps_Display_Settings::addPages", "Invalid display context."));
    }
}

CString Aps_Display_Pages::getTitle() {
    const CString title = Aps_LoadPageString(Aps_Display_Settings::kTitleStringId);
    // The built-in title stands in when the string resource can't be loaded.
    return title.IsEmpty() ? CString("Answering Properties") : title;
}

void Aps_Display_Pages::doDataExchange(CWnd* host, CDataExchange* dx) {
    Aps_Record_Pages::doDataExchange(host, dx);
    Aps_ExchangeDisplayFlags(dx, record());
}

void Aps_ExchangeDisplayFlags(CDataExchange* dx, Aps_Display_Settings& display) {
    const HWND window = dx->m_pDlgWnd->GetSafeHwnd();
    for (const Display_Flag& flag : kDisplayFlags) {
        // DDX would fail on a missing control, and a flag without a box on this page must keep its
        // value.
        if (!::GetDlgItem(window, static_cast<int>(flag.control))) continue;
        bool value = (display.*flag.get)();
        Gui_Dialog_Interface::DDX_Check(dx, flag.control, value);
        (display.*flag.set)(value);
    }
}

bool Aps_EditMyUniqueName(Aps_Connect_Settings& answer, CWnd* parent) {
    // The dialog writes into the caller's object, so a full copy is taken first. It is put back on
    // Cancel and also when the dialog could not be opened.
    const Aps_Connect_Settings before(answer);
    My_Unique_Name_Dialog dialog(answer, parent);
    if (dialog.DoModal() == IDOK) return true;
    answer = before;
    return false;
}
