// The record of the dialog, sheet and wizard tests: an entry with a name, a count, a flag, a
// note and a cover note in rich text (RTF), shown in a dialog (IDD_GT_DIALOG) or in pages
// (IDD_GT_PAGE_*), that writes what its host tells it into a journal ("ok", "apply",
// "active 410 first", ...). The cover note goes into a rich-text box that the host makes in
// place of the template's placeholder; it is left out of Contents().
//
// Its name must not be empty and its count must be a number from 0 to 100 (onMessage reads
// the host's controls, as the program's records do); the data exchange refuses a note longer
// than kLongestNote.
#pragma once

#include <afxdlgs.h>

#include <cstdlib>
#include <istream>
#include <ostream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "classes/base/gfccast.h"
#include "classes/records/gfccont.h"
#include "classes/win32/gui/dialogs/gui_cdpp.h"
#include "classes/win32/gui/frames/gui_rich_edit_control.h"
#include "classes/win32/gui/dialogs/gui_wizard.h"
#include "test_gui_ids.h"

namespace kv_test {

using Journal = std::vector<std::string>;

inline std::string Joined(const Journal& journal) {
    std::string text;
    for (const std::string& event : journal) text += (text.empty() ? "" : " ") + event;
    return text;
}

inline std::string WindowText(HWND hWnd) {
    char text[256] = "";
    ::GetWindowTextA(hWnd, text, sizeof text);
    return text;
}

class Test_Entry : public Gfc_Contained, public Gui_Wizard_Interface {
public:
    Test_Entry() { ++live; }
    Test_Entry(const Test_Entry& other)
        : Gfc_Contained(other), Gui_Wizard_Interface(other), name(other.name), count(other.count),
          flag(other.flag), note(other.note), coverNote(other.coverNote) {
        ++live;
    }
    ~Test_Entry() override { --live; }

    CString name;
    int count = 0;
    bool flag = false;
    CString note;
    std::string coverNote;  // RTF

    // Set by the tests; not part of the record's contents.
    Journal* journal = nullptr;
    std::vector<UINT> pages = {IDD_GT_PAGE_NAME, IDD_GT_PAGE_COUNT, IDD_GT_PAGE_NOTE};
    bool wizardPages = false;
    std::set<UINT> excludedPages;
    UINT helpContext = 0;
    inline static int live = 0;
    // Longer notes are refused by the data exchange (not by the validation).
    static constexpr int kLongestNote = 20;

    // ---- Gfc_Contained ---------------------------------------------------------------------
    std::istream& Read(std::istream& is) override { return is; }
    std::ostream& Write(std::ostream& os) const override {
        return os << static_cast<const char*>(name) << '/' << count << '/' << flag << '/' << static_cast<const char*>(note);
    }
    int Compare(const Gfc_Contained& other) const override {
        return name.Compare(Gfc_Reference_Cast<const Test_Entry>(other).name);
    }
    Gfc_Contained* Clone(bool copyContents) const override { return copyContents ? new Test_Entry(*this) : new Test_Entry; }
    void Assign(const Gfc_Contained& other) override {
        const Test_Entry& from = Gfc_Reference_Cast<const Test_Entry>(other);
        name = from.name;
        count = from.count;
        flag = from.flag;
        note = from.note;
        coverNote = from.coverNote;
    }
    std::string Contents() const {
        return std::string(name) + "/" + std::to_string(count) + "/" + (flag ? "1" : "0") + "/" + std::string(note);
    }

    // ---- Gui_Dialog_Interface ------------------------------------------------------------------
    UINT getTemplateId() override { return IDD_GT_DIALOG; }
    void doDataExchange(CWnd* host, CDataExchange* dx) override {
        Gui_Wizard_Interface::doDataExchange(host, dx);
        DDX_Text(dx, IDC_GT_NAME, name);
        DDX_Text(dx, IDC_GT_COUNT, count);
        DDX_Check(dx, IDC_GT_FLAG, flag);
        DDX_Text(dx, IDC_GT_NOTE, note);
        if (::GetDlgItem(dx->m_pDlgWnd->m_hWnd, IDC_GT_NOTE)) DDV_MaxChars(dx, note, kLongestNote);
        if (auto* box = DYNAMIC_DOWNCAST(Gui_Rich_Edit_Control, CWnd::FromHandlePermanent(::GetDlgItem(
                                                                     dx->m_pDlgWnd->m_hWnd, IDC_GT_COVER_NOTE)))) {
            if (dx->m_bSaveAndValidate) {
                std::ostringstream out;
                writeRichText(out, *box);
                coverNote = out.str();
            } else {
                std::istringstream in(coverNote);
                readRichText(in, *box);
            }
        }
    }
    BOOL initDialog(CWnd* host) override {
        Note("init");
        // The cover note's box takes its placeholder's place, then shows the note.
        auto* contained = dynamic_cast<Gui_Contained_Base*>(host);
        if (contained && ::GetDlgItem(host->m_hWnd, IDC_GT_COVER_NOTE) &&
            contained->createRichEditControl(host, IDC_GT_COVER_NOTE))
            host->UpdateData(FALSE);
        return TRUE;
    }
    void onOK() override { Note("ok"); }
    UINT getHelpContextId() override { return helpContext; }
    BOOL onMessage(CWnd* host, UINT controlId) override {
        CString text;
        host->GetDlgItemText(static_cast<int>(controlId), text);
        if (controlId == IDC_GT_NAME) return !text.IsEmpty();
        if (controlId == IDC_GT_COUNT) {
            char* end = nullptr;
            const long value = std::strtol(text, &end, 10);
            return !text.IsEmpty() && *end == '\0' && value >= 0 && value <= 100;
        }
        return TRUE;
    }

    // ---- Gui_Property_Interface ----------------------------------------------------------------
    void addPages(CPropertySheet* sheet) override {
        for (UINT page : pages) {
            if (wizardPages)
                sheet->AddPage(new Gui_Wizard_Page(this, page, 0));
            else
                sheet->AddPage(new Gui_Contained_Property_Page(this, page, 0));
        }
    }
    CString getTitle() override { return "Test entry"; }
    bool apply() override {
        Note("apply");
        return true;
    }
    void onSetActive(UINT templateId, BOOL first) override {
        Note("active " + std::to_string(templateId) + (first ? " first" : ""));
        Gui_Wizard_Interface::onSetActive(templateId, first);
    }
    void onKillActive(UINT templateId) override { Note("inactive " + std::to_string(templateId)); }

    // ---- Gui_Wizard_Interface ------------------------------------------------------------------
    bool isPageIncluded(UINT templateId) override { return excludedPages.count(templateId) == 0; }
    void onShownByWizard(Gui_Wizard*) override { Note("shown"); }

private:
    void Note(const std::string& event) {
        if (journal) journal->push_back(event);
    }
};

}  // namespace kv_test
