/*
 * Ties a window thread's life to answer mode: InitInstance takes a reference and builds the frame,
 * and ExitInstance gives the reference back.
 */
#include "programframe/thd_program_window.h"

#include "programframe/kv_program_frame.h"
#include "answermode/thd_doorman.h"

Thd_Program_Window::Thd_Program_Window(const CString& frameClass) : m_frameClass(frameClass) { SetName(frameClass); }

BOOL Thd_Program_Window::InitInstance() {
    if (Thd_Doorman* doorman = Thd_Doorman::Instance()) {
        doorman->AddWindowReference();
        // Remembers that a reference was really taken, so ExitInstance does not release one for a
        // doorman that appeared later.
        m_holdsAnswerMode = true;
    }
    CWnd* frame = CreateFrame();
    // MFC calls ExitInstance after a FALSE here too, which releases the reference taken above.
    if (!frame) return FALSE;
    m_frame = frame->GetSafeHwnd();
    return Thd_GUI::InitInstance();
}

CWnd* Thd_Program_Window::CreateFrame() {
    auto* frame = new Kv_Program_Frame;
    if (!frame->CreateHidden(m_frameClass, FrameTitle())) {
        delete frame;
        return nullptr;
    }
    return frame;
}

int Thd_Program_Window::ExitInstance() {
    m_frame = nullptr;
    if (m_holdsAnswerMode) {
        m_holdsAnswerMode = false;
        if (Thd_Doorman* doorman = Thd_Doorman::Instance()) doorman->ReleaseWindowReference();
    }
    return Thd_GUI::ExitInstance();
}
