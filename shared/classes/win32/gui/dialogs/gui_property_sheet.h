// Gui_Property_Sheet: the program's property sheet, without an Apply button or Help; it keeps
// the data the pages of one sheet share (Gui_Sheet_Data) and a value for them. OK does nothing
// here: the sheets that show records close through their own handlers (gui_cdps.h).
#pragma once

#include <afxdlgs.h>

// Data the pages of one sheet share (an entry's working data that its pages read).
class Gui_Sheet_Data {
public:
    virtual ~Gui_Sheet_Data();
};

class Gui_Wizard;

class Gui_Property_Sheet : public CPropertySheet {
    DECLARE_DYNAMIC(Gui_Property_Sheet)
public:
    Gui_Property_Sheet();
    explicit Gui_Property_Sheet(UINT captionId, CWnd* parent = nullptr, UINT selectPage = 0);
    explicit Gui_Property_Sheet(LPCTSTR caption, CWnd* parent = nullptr, UINT selectPage = 0);
    // Deletes the shared data when it owns it.
    ~Gui_Property_Sheet() override;

    // Replaces the shared data (the one it replaces is deleted when owned).
    void setSheetData(Gui_Sheet_Data* data, bool owns);
    Gui_Sheet_Data* getSheetData() const { return m_sheetData; }
    void setSheetValue(DWORD value) { m_sheetValue = value; }
    DWORD getSheetValue() const { return m_sheetValue; }
    // A second value, kept for whoever sets it.
    void setSecondValue(DWORD value) { m_secondValue = value; }
    DWORD getSecondValue() const { return m_secondValue; }

    // ---- Overridables: a sheet in wizard mode (Gui_Wizard) -------------------------------------
    // The wizard this sheet is, when it is one; null here.
    virtual Gui_Wizard* wizard() { return nullptr; }
    // Sets Back, Next and Finish for the current page; nothing here.
    virtual void updateWizardButtons() {}

protected:
    afx_msg void OnOK();
    DECLARE_MESSAGE_MAP()

private:
    void CommonConstruct();

    Gui_Sheet_Data* m_sheetData = nullptr;
    bool m_ownsSheetData = false;
    DWORD m_sheetValue = 0;
    DWORD m_secondValue = 0;
};
