// Cnt_Progress_Dialog: the modeless window of an entry's connection that lists what happens
// while a call is made, answered, authenticated and linked. Lines may come from any thread:
// each travels in an atom of the process's own atom table, delivered to the dialog's window
// as a message, and the window deletes the atom when it takes the text.
//
// The connection manager owns the object; the window may be destroyed under it (with the
// entry's frame) and made again.
#pragma once

#include <afx.h>

#include "classes/win32/gui/dialogs/gui_bitmap_wnd.h"
#include "classes/win32/gui/dialogs/gui_dialog.h"
#include "kv_scoped_handle.h"

class CntBase;

// What the dialog's buttons ask of the connection that owns it.
class Cnt_Progress_Dialog_Owner {
public:
    virtual ~Cnt_Progress_Dialog_Owner() = default;
    // Cancel: hang up (asking what to do with unfinished work).
    virtual void OnProgressCancel() = 0;
    // "&Retry Now": drop the line without asking and dial again at once.
    virtual void OnProgressRetryNow() = 0;
};

class Cnt_Progress_Dialog : public Gui_Dialog {
public:
    // A progress line, WPARAM its atom.
    static constexpr UINT kAddLineMessage = 0x500;
    // The longest line an atom carries, its line end included.
    static constexpr int kLongestLine = 255;

    Cnt_Progress_Dialog(Cnt_Progress_Dialog_Owner* owner, CWnd* parent);
    ~Cnt_Progress_Dialog() override;

    // Makes the window (hidden), owned by the parent window (the entry's frame); false when
    // it could not be made.
    bool createWindow(HWND parent = nullptr);
    // Appends a line (a line end is added). Any thread; nothing without a window. On the
    // window's own thread the line is shown at once, from any other it is posted. False
    // when the line was not delivered (no window, or too long for an atom).
    bool addLine(const CString& text);
    // The calling side shows "&Retry Now", the answering side does not; the list is emptied
    // and the entry's icon shown (the dialog keeps its own copy of it).
    void setMode(bool calling, HICON entryIcon);
    // A status of the connection's device as a progress line (nothing for statuses without
    // one).
    void showStatus(CntBase& device, int status);
    // The line showStatus makes for a device of that kind, address or device name given;
    // empty when the status has none.
    static CString StatusLine(bool modem, int status, const CString& addressOrDevice);

    // The lines shown so far (the edit control's text).
    CString getText() const;

protected:
    BOOL OnInitDialog() override;
    void OnCancel() override;
    void PostNcDestroy() override;
    afx_msg LRESULT OnAddLine(WPARAM atom, LPARAM);
    afx_msg void OnRetryNow();
    DECLARE_MESSAGE_MAP()

private:
    Cnt_Progress_Dialog_Owner* m_owner;  // not owned
    Gui_Bitmap_Wnd m_picture;
    KvScopedIcon m_entryIcon;  // the entry's icon the dialog shows
};
