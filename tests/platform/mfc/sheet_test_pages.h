// The pages of the property-sheet tests (test_sheets.rc): each exchanges one text and one
// check box and writes what the sheet tells it into a shared journal ("one:apply", ...).
#pragma once

#include <afxdlgs.h>

#include <string>
#include <vector>

#include "test_sheet_ids.h"

namespace kv_test {

using Journal = std::vector<std::string>;

// Puts one space between events and none before the first, so {"one:init", "one:setactive"} gives
// "one:init one:setactive"; an empty journal gives an empty string.
inline std::string Joined(const Journal& journal) {
    std::string text;
    for (const std::string& event : journal) text += (text.empty() ? "" : " ") + event;
    return text;
}

// Text beyond 255 characters is cut to fit the buffer with its terminating zero.
inline std::string WindowText(HWND hWnd) {
    char text[256] = "";
    ::GetWindowTextA(hWnd, text, sizeof text);
    return text;
}

// The journal is held by reference and must outlive the page. The answers are read at each call,
// so a change made while the sheet runs counts from the next notification on.
class JournalPage : public CPropertyPage {
public:
    JournalPage(const char* name, UINT nIDTemplate, int nEditId, Journal& journal, UINT nIDCaption = 0)
        : CPropertyPage(nIDTemplate, nIDCaption), m_name(name), m_nEditId(nEditId), m_journal(journal) {}

    CString text;
    int check = 0;
    // What the page answers; set by the tests, also while the sheet runs.
    bool refuseActivation = false;
    bool refuseKill = false;
    bool refuseApply = false;
    bool refuseFinish = false;
    LRESULT nextAnswer = 0;
    LRESULT backAnswer = 0;
    int activeIndexSeen = -1;  // the sheet's active index during the last OnSetActive

    int EditId() const { return m_nEditId; }

    // The event and the active index are recorded before the answer is chosen, so a refused
    // activation still shows in both.
    BOOL OnSetActive() override {
        Note("setactive");
        if (CPropertySheet* pSheet = GetSheet()) activeIndexSeen = pSheet->GetActiveIndex();
        if (refuseActivation) return FALSE;
        return CPropertyPage::OnSetActive();
    }
    // A refusal returns without calling the base class, so none of its work for leaving the page
    // is done; the event is noted either way.
    BOOL OnKillActive() override {
        Note("killactive");
        return refuseKill ? FALSE : CPropertyPage::OnKillActive();
    }
    BOOL OnApply() override {
        Note("apply");
        return refuseApply ? FALSE : CPropertyPage::OnApply();
    }
    void OnReset() override { Note("reset"); }
    void OnOK() override { Note("ok"); }
    // The answer goes back unchanged: by the MFC convention 0 moves on to the next page and -1
    // stays on this one.
    LRESULT OnWizardNext() override {
        Note("next");
        return nextAnswer;
    }
    LRESULT OnWizardBack() override {
        Note("back");
        return backAnswer;
    }
    BOOL OnWizardFinish() override {
        Note("finish");
        return !refuseFinish;
    }

protected:
    BOOL OnInitDialog() override {
        Note("init");
        return CPropertyPage::OnInitDialog();
    }
    // The edit box has its own id on each page, while the check box id is shared; each page is a
    // separate dialog, so the lookups don't collide.
    void DoDataExchange(CDataExchange* pDX) override {
        DDX_Text(pDX, m_nEditId, text);
        DDX_Check(pDX, IDC_TEST_PAGE_CHECK, check);
    }

private:
    void Note(const char* event) { m_journal.push_back(m_name + ":" + event); }

    std::string m_name;
    int m_nEditId;
    Journal& m_journal;
};

// The three pages of test_sheets.rc.
struct ThreePages {
    // Must stay declared before the pages: members are built in order and destroyed in reverse, so
    // the journal the pages refer to exists for their whole life.
    Journal journal;
    JournalPage one{"one", IDD_TEST_PAGE_ONE, IDC_TEST_PAGE_ONE_EDIT, journal};
    JournalPage two{"two", IDD_TEST_PAGE_TWO, IDC_TEST_PAGE_TWO_EDIT, journal, IDS_TEST_PAGE_TWO_TAB};
    JournalPage three{"three", IDD_TEST_PAGE_THREE, IDC_TEST_PAGE_THREE_EDIT, journal};

    // Works with any sheet type that has AddPage. The sheet is given the addresses of these
    // members, so this object has to stay in place while the sheet uses them.
    template <class Sheet>
    void AddTo(Sheet& sheet) {
        sheet.AddPage(&one);
        sheet.AddPage(&two);
        sheet.AddPage(&three);
    }
};

}  // namespace kv_test
