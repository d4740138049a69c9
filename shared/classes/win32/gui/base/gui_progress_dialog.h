// Gui_Progress_Dialog: the modeless dialog of a long operation: a progress bar, a status line
// with a count ("     5 of    100") or a percentage ("42 %"), an item line naming what is
// being worked on, an optional icon and a Cancel button. The thread that runs the operation
// creates it, advances it, lets it pump the thread's messages between steps and stops when
// pumpMessages reports a cancel.
//
// The dialog is created hidden and shows itself once the operation has lasted its delay, so
// a short operation never flashes a window. Its template (548) comes from
// gui_progress_dialog.rc, which the program's resource script includes.
//
// Used on the thread that created it, which must dispatch messages (pumpMessages does).
#pragma once

#include <afxwin.h>
#include <afxdlgs.h>

class Gui_Progress_Dialog : public CDialog {
public:
    // The title from a string resource, or as a text (an empty one falls back to the
    // resource). showPercentage: the status line shows per cent, else "position of upper".
    // showItemLine: the item line shows itemPrefix and each step's item text. delayMs: how
    // long the dialog stays hidden after its creation (0: shown at once). iconId: an icon
    // resource shown beside the lines, 0 for none.
    Gui_Progress_Dialog(UINT titleId, bool showPercentage, bool showItemLine, UINT delayMs, UINT iconId,
                        const CString& itemPrefix);
    Gui_Progress_Dialog(const CString& title, bool showPercentage, bool showItemLine, UINT delayMs, UINT iconId,
                        const CString& itemPrefix);
    // Destroys the window when it still exists.
    ~Gui_Progress_Dialog() override;

    // The modeless dialog from its template, hidden until its delay has passed.
    BOOL create(CWnd* parent);

    // A range needs upper > 0 and upper >= lower, else Exc_Bad_Parameter; the position moves
    // to the lower bound.
    void SetRange(int lower, int upper);
    // Returns the previous step. Exc_Null_Ptr before the dialog exists.
    int setStep(int step);
    // Both move the bar and update the lines (an empty item text leaves the item line); they
    // return the previous position.
    int setPosition(int position, const CString& itemText = CString());
    int stepIt(const CString& itemText = CString());

    // Dispatches the thread's waiting messages (at most 100) unless cancelled; returns
    // whether the operation is cancelled. A WM_QUIT cancels and is posted again for the
    // thread's own loop.
    bool pumpMessages();
    // Cancels as the Cancel button does: the operation is told at its next pump and the
    // dialog is hidden.
    void cancel();
    bool isCancelled() const { return m_cancelled; }

    UINT getDelay() const { return m_delayMs; }

    // The timer whose first tick, once the delay has passed, shows the dialog.
    static constexpr UINT_PTR kShowTimer = 1;

protected:
    BOOL OnInitDialog() override;
    void OnCancel() override;
    afx_msg void OnTimer(UINT_PTR nIDEvent);
    afx_msg void OnDestroy();
    DECLARE_MESSAGE_MAP()

private:
    void UpdateLines(int position, const CString& itemText);
    CString StatusText(int position) const;

    HWND m_progressBar = nullptr;  // found at initialisation; a child of this dialog
    UINT m_iconId;
    UINT m_titleId;
    UINT_PTR m_showTimer = 0;  // the running show-delay timer, 0 when none
    int m_lower = 0;
    int m_upper = 100;
    int m_position = 0;
    int m_step = 1;
    int m_lastPercentage = 0;
    UINT m_delayMs;
    bool m_showPercentage;
    bool m_showItemLine;
    bool m_cancelled = false;
    CString m_itemPrefix;
    CString m_title;
};
