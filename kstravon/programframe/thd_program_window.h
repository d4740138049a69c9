// Thd_Program_Window: a top-level window thread of the program (an entry, the phonebook, the
// deliveries log). It holds a reference on answer mode while it runs, which keeps the program
// alive, and shows its frame of the class by which it is found.
#pragma once

#include <atomic>

#include "classes/win32/base/thd_gui.h"

class Kv_Program_Frame;

class Thd_Program_Window : public Thd_GUI {
public:
    // The thread's name is its frame's class.
    explicit Thd_Program_Window(const CString& frameClass);

    BOOL InitInstance() override;
    int ExitInstance() override;

    // The thread's frame window; null before it runs and after its frame went.
    HWND GetFrameWindow() const { return m_frame; }

protected:
    // The frame's title.
    virtual CString FrameTitle() const { return GetName(); }
    // Makes the thread's frame (of the thread's class) as its main window: by default the
    // hidden frame that holds the class until the window's own frame is built. Null when it
    // could not be made.
    virtual CWnd* CreateFrame();
    const CString& GetFrameClass() const { return m_frameClass; }

private:
    CString m_frameClass;
    bool m_holdsAnswerMode = false;
    std::atomic<HWND> m_frame{nullptr};
};
