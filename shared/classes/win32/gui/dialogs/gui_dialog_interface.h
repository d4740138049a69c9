// The record side of dialogs, property pages and wizard pages: Gui_Dialog_Interface (a record
// shown in a dialog), Gui_Property_Interface (in the pages of a property sheet) and
// Gui_Wizard_Interface (in the pages of a wizard). The host window calls the overridables at
// fixed moments (see each); the record drives the host's controls through the operations
// below, each of which does nothing (or reads false or 0) while the record has no host or the
// host lacks the control, so one record can serve several templates that hold different
// subsets of its controls.
//
// The host is the window that shows the record (Gui_Dialog_Host: a dialog, a property page, a
// wizard page), which hands itself to the record with setHost; everything the record learns of
// it comes through that interface. A plain window given as the host window (setContained) has
// its controls driven all the same, but is no dialog, page, sheet or wizard. A host that takes
// a record over keeps what showed it before (getHosting) and gives it back (setHosting).
#pragma once

#include <afxdlgs.h>

#include "classes/gui/gui_contained.h"
#include "classes/win32/gui/dialogs/gui_dialog_host.h"

class Gui_Property_Sheet;
class Gui_Sheet_Data;
class Gui_Wizard;

class Gui_Dialog_Interface : public Gui_Contained {
public:
    // ---- Overridables, called by the host --------------------------------------------------------
    // The template of a dialog made for the record; 0 here.
    virtual UINT getTemplateId();
    // The host's DoDataExchange, once per hosted record. Here: the host becomes the record's.
    virtual void doDataExchange(CWnd* host, CDataExchange* dx);
    // The host's OnInitDialog, after the host became the record's; TRUE here.
    virtual BOOL initDialog(CWnd* host);
    // A page's OK, while the page is the record's host; nothing here.
    virtual void onOK();
    // The help topic of the host's Help command; 0 (here) opens the help's contents.
    virtual UINT getHelpContextId();
    // Every window message of the host, before the host's own routing; TRUE ends the
    // routing with *result. FALSE here.
    virtual BOOL onWindowMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result);
    // Whether the control's value is acceptable (the host's validation); TRUE here.
    virtual BOOL onMessage(CWnd* host, UINT controlId);

    // ---- The host ------------------------------------------------------------------------------
    // What shows the record: a host and its window, a plain window alone, or nothing.
    struct Hosting {
        Gui_Dialog_Host* host = nullptr;
        CWnd* window = nullptr;
    };
    // Every change of what shows the record comes here (a host's window is the host's own,
    // whatever window is given with it). A record that shows records of its own gives them
    // the same.
    virtual void setHosting(const Hosting& hosting);
    Hosting getHosting() const { return {m_dialogHost, m_host}; }
    // Makes the host (null: none) show the record; returns what showed it before.
    Hosting setHost(Gui_Dialog_Host* host);
    Gui_Dialog_Host* getHost() const { return m_dialogHost; }
    // Makes the window the host window (null: not shown): the host stays only when the window
    // is its own. Returns the previous host window.
    CWnd* setContained(CWnd* host) override;

    // ---- The host's controls ------------------------------------------------------------------------
    // The host as a contained dialog, when it is one and still a window; else null.
    Gui_Contained_Dialog* getDialog() const;
    void enableControl(UINT controlId, bool enable);
    void showControl(UINT controlId, bool show);
    // Enables the target exactly when the source's text is not empty.
    void enableControlIfText(UINT sourceId, UINT targetId);
    void setControlFocus(UINT controlId);
    void setCheck(UINT controlId, int state);
    // True only when ticked (an indeterminate check reads false).
    bool getCheck(UINT controlId);
    void limitComboText(UINT controlId, int maximum);
    void limitText(UINT controlId, int maximum);
    // The host's UpdateData; false without a host or when a value was refused.
    bool updateData(bool save);
    // One control's exchange at once, in the direction save says; false when the value was
    // refused (the user has been told) or there is no host.
    bool exchangeText(UINT controlId, CString& value, bool save);
    bool exchangeText(UINT controlId, int& value, bool save);
    bool exchangeCheck(UINT controlId, int& value, bool save);
    bool exchangeCheck(UINT controlId, bool& value, bool save);
    bool exchangeRadio(UINT controlId, int& value, bool save);
    bool exchangeCBString(UINT controlId, CString& value, bool save);
    // The host's validation (its Gui_Dialog_Validation part) on or off.
    void enableValidation(bool enable);
    // Takes the controls (ids ended by Gui_Dialog_Validation::kEndOfIds) off the host's
    // exempt list, so that their loss of the focus is checked.
    void addValidatedControl(int controlId, ...);

    // ---- Guarded exchange: each exchanges only when the exchange's window has the control -----------
    static void DDX_Text(CDataExchange* dx, UINT controlId, int& value);
    static void DDX_Text(CDataExchange* dx, UINT controlId, UINT& value);
    static void DDX_Text(CDataExchange* dx, UINT controlId, CString& value);
    static void DDX_Check(CDataExchange* dx, UINT controlId, int& value);
    // Stores true for any check other than clear.
    static void DDX_Check(CDataExchange* dx, UINT controlId, bool& value);
    static void DDX_Radio(CDataExchange* dx, UINT controlId, int& value);
    static void DDX_Radio(CDataExchange* dx, UINT controlId, bool& value);
    static void DDX_CBString(CDataExchange* dx, UINT controlId, CString& value);
    static void DDX_CBIndex(CDataExchange* dx, UINT controlId, int& value);
    // The selected item's data: saving reads it into the value, loading writes the value as
    // its data. Nothing when no item is selected.
    static void DDX_CBItemData(CDataExchange* dx, UINT controlId, DWORD& value);
    // Loading only: the icon into the static control.
    static void DDX_Icon(CDataExchange* dx, UINT controlId, HICON icon);
    static void DDX_Icon(CDataExchange* dx, CWnd& control, HICON icon);
    // Loading only: attaches the object to the control; with reattach an object already
    // attached (to a window of an earlier showing) lets go of it first.
    static void DDX_Control(CDataExchange* dx, UINT controlId, CWnd& control, bool reattach);

protected:
    // The host's control, or null.
    HWND controlOf(UINT controlId) const;
    // The host while it is a window; else null.
    Gui_Dialog_Host* liveHost() const;

private:
    Gui_Dialog_Host* m_dialogHost = nullptr;  // not owned; its window is m_host
};

class Gui_Property_Interface : public Gui_Dialog_Interface {
public:
    // ---- Overridables ------------------------------------------------------------------------------
    // Adds the record's pages (Gui_Contained_Property_Page or Gui_Wizard_Page, made on the
    // heap) to the sheet with AddPage; the sheet owns them.
    virtual void addPages(CPropertySheet* sheet) = 0;
    // The sheet's caption.
    virtual CString getTitle() = 0;
    // A page's OnApply asks it; false here.
    virtual bool apply();
    // A page of the record became current (first: its first activation); nothing here.
    virtual void onSetActive(UINT templateId, BOOL first);
    // A page of the record stopped being current; nothing here.
    virtual void onKillActive(UINT templateId);

    // ---- The host page and its sheet ---------------------------------------------------------------
    Gui_Contained_Property_Page* getPropertyPage() const;
    // The sheet (or wizard) that shows the host page.
    Gui_Property_Sheet* getPropertySheet() const;
    // Data the pages of one sheet share, kept by the sheet (which deletes what it owns when
    // it is replaced or the sheet goes). Without a sheet: nothing, null, 0.
    void setSheetData(Gui_Sheet_Data* data, bool owns);
    Gui_Sheet_Data* getSheetData() const;
    void setSheetValue(DWORD value);
    DWORD getSheetValue() const;
    // The template of the host page, else of the host dialog; Exc_Invalid_State without one.
    UINT getDialogTemplateId() const;
};

class Gui_Wizard_Interface : public Gui_Property_Interface {
public:
    // ---- Overridables ------------------------------------------------------------------------------
    // Whether the page takes part; a page that does not is passed over both ways. True here.
    virtual bool isPageIncluded(UINT templateId);
    // The answers to Next and Back: 0 the neighbouring page, -1 stay, another value the
    // template id of the page to show. 0 here.
    virtual LRESULT onWizardNext(UINT templateId);
    virtual LRESULT onWizardBack(UINT templateId);
    // The wizard showed a page of the record; nothing here.
    virtual void onShownByWizard(Gui_Wizard* wizard);
    // Sets the wizard's buttons (PSWIZB_ flags) when the record is shown in one.
    virtual void setWizardButtons(DWORD flags);
    // After the inherited notification, the owning wizard sets its Back, Next and Finish
    // buttons for the page that became current.
    void onSetActive(UINT templateId, BOOL first) override;

    // The wizard that holds the host page, while it is a window; else null.
    Gui_Wizard* getWizard() const;
};
