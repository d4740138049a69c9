// Gui_Message_Box: a message box of the program, from its texts or from string resources,
// shown by the system's MessageBoxEx in a language of its own. A string that cannot be
// loaded, or a box the system cannot show, is an Exc_Bad_System_Call with the system's error.
#pragma once

#include <afxwin.h>

#include "classes/base/osc_hook.h"

class Gui_Message_Box {
public:
    Gui_Message_Box(const CString& text, const CString& caption, UINT style, DWORD language = 0);
    // The texts of string resources; caption id 0 gives the application's name.
    Gui_Message_Box(UINT textId, UINT captionId, UINT style, DWORD language = 0);

    // The button the user chose (IDOK, IDCANCEL, ...).
    int show(HWND owner) const;
    int show(CWnd* owner) const { return show(owner->GetSafeHwnd()); }

    const CString& text() const { return m_text; }
    const CString& caption() const { return m_caption; }

    // The system call that shows the box (MessageBoxExA's parameters), replaceable for the
    // whole program so that tests see what a box would say without one on the screen.
    // Returns the call it replaces; null puts the system's back.
    typedef int(WINAPI* System_Call)(HWND owner, LPCSTR text, LPCSTR caption, UINT style, WORD language);
    static System_Call setSystemCall(System_Call call);
    // The installed call (none: the system's).
    static Osc_Hook<System_Call>& systemCallHook();

private:
    CString m_text;
    CString m_caption;
    UINT m_style;
    DWORD m_language;
};
