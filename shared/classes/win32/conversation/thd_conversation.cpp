/*
 * Runs a private copy of a conversation on a worker thread; the copy is made before the thread
 * starts, on the caller's side.
 */
#include "classes/win32/conversation/thd_conversation.h"

#include "classes/base/exc_base.h"
#include "classes/win32/conversation/cnv_conversation.h"

Thd_Conversation::Thd_Conversation() { SetName("Thd_Conversation"); }

Thd_Conversation::~Thd_Conversation() { delete m_conversation; }

BOOL Thd_Conversation::Start(const Cnv_Conversation& conversation) {
    delete m_conversation;
    m_conversation = conversation.clone(true);
    if (!m_conversation) return FALSE;
    m_bAutoDelete = TRUE;
    return CreateThreadUnderCaller();
}

int Thd_Conversation::Run() {
    try {
        // A copy started by execute still has the flag set; left so, it would start another thread
        // instead of running the conversation.
        m_conversation->setRunOnOwnThread(false);
        m_conversation->execute();
    } catch (Exc_Exception* e) {
        EXC_REPORT_AND_END(e, MB_OK);
    }
    return 0;
}

int Thd_Conversation::ExitInstance() {
    delete m_conversation;
    // Cleared because the destructor deletes the pointer again.
    m_conversation = nullptr;
    return Thd_Worker::ExitInstance();
}
