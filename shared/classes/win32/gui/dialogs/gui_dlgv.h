// Gui_Dialog_Validation: checks each control of a dialog (or property page) when the focus
// has left it for a sibling, and every control before the dialog is accepted, and puts the
// focus back on the first control that fails. The dialog class mixes it in, routes each
// message through filterMessage before its own handling, and answers verify for its controls.
//
// A control is checked only after the focus moved to another control of the same dialog:
// never while the user is on it, and not when the focus went to another window or program.
#pragma once

#include <afxwin.h>

#include <vector>

class Gui_Dialog_Validation {
public:
    // Posted to the dialog with the id of the control to check (wParam).
    static constexpr UINT kCheckControlMessage = WM_USER + 0x309;
    // Most ids one addExemptControls call takes.
    static constexpr int kMostExemptIdsPerCall = 100;
    // The end of an id list.
    static constexpr int kEndOfIds = -1;

    Gui_Dialog_Validation();
    virtual ~Gui_Dialog_Validation();

    // Whether the control's value is acceptable; true here. Dialogs ask their records.
    virtual bool verify(UINT controlId);

    // Controls whose loss of the focus is not checked (Cancel is, from the start): ids ended
    // by kEndOfIds. More than kMostExemptIdsPerCall ids throw Exc_Out_Of_Range and add none.
    void addExemptControls(int id, ...);
    // Takes the ids (ended by kEndOfIds) off the exempt list, so that they are checked.
    void addValidatedControls(int id, ...);
    bool isExempt(UINT controlId) const;

    // Checking on and off for this dialog; a new one starts with the process-wide default.
    void enableValidation(bool enable) { m_enabled = enable; }
    bool isValidationEnabled() const { return m_enabled; }
    static void setDefaultEnabled(bool enable);

    // Called by the dialog's WindowProc before its own handling; true when the message was
    // the dialog's check request and has been handled here.
    bool filterMessage(CWnd* dialog, UINT message, WPARAM wParam, LPARAM lParam);
    // Checks every control of the dialog in tab order; the first that fails gets the focus
    // (WM_NEXTDLGCTL, posted) and the answer is true. False when all pass.
    bool hasInvalidControl(CWnd* dialog);

private:
    // Whether the focus window lies in the dialog, outside the control that sent the
    // notification.
    static bool FocusMovedWithinDialog(HWND hDialog, HWND hControl);

    bool m_enabled;
    bool m_checking = false;  // a check runs: nothing else is checked meanwhile
    std::vector<UINT> m_exempt;
};
