/*
 * Runs an entry's conversation before the link on a reusable worker thread. Start leaves the
 * connection's pointers in fields under m_lock, and Run copies them out and works without the
 * lock. Stop makes the stream fail and clears the fields but does not wait, so the stream and
 * manager must outlive the thread, not just the call to Stop.
 */
#include "conversations/thd_kv_converse.h"

#include "classes/base/exc_base.h"
#include "classes/win32/transport/link/stm_communicator.h"
#include "conversations/cnv_authenticate.h"
#include "conversations/cnv_kestravon_originate.h"

// MFC would otherwise delete the object when its thread ends, but this one is started again and
// belongs to its holder.
Thd_KV_Converse::Thd_KV_Converse() { m_bAutoDelete = FALSE; }

Thd_KV_Converse::~Thd_KV_Converse() {
    Stop();
    WaitForDeath(5000);
}

BOOL Thd_KV_Converse::Start(bool originate, Cnv_Connection_Manager* manager, Stm_Communicator* stream,
                            std::shared_ptr<Cnv_Proven_Caller> provenCaller) {
    // The object is reused for every connection: the handle of the last one's thread goes.
    if (m_hThread) WaitForDeath(5000);
    m_hThread = nullptr;
    {
        // The fields are set before the thread is created, so Run finds the new connection's
        // values.
        Osc_Lock lock(m_lock);
        m_originate = originate;
        m_manager = manager;
        m_stream = stream;
        m_provenCaller = std::move(provenCaller);
    }
    SetName("Cnt_KV conversation");
    return CreateThreadUnderCaller();
}

int Thd_KV_Converse::Run() {
    bool originate;
    Cnv_Connection_Manager* manager;
    Stm_Communicator* stream;
    std::shared_ptr<Cnv_Proven_Caller> provenCaller;
    {
        // The lock is held only for the copying: Stop needs it to break off a conversation, and
        // would otherwise wait until that conversation ended by itself.
        Osc_Lock lock(m_lock);
        originate = m_originate;
        manager = m_manager;
        stream = m_stream;
        provenCaller = m_provenCaller;
    }
    try {
        // A Stop that came before the copying leaves a null stream, and the thread then ends
        // without a conversation.
        if (stream) {
            if (originate) {
                Cnv_Kestravon_Originate handshake(manager, stream, Cnv_Kestravon_Originate::kInitialState, false);
                // The whole chain stays on this thread: the manager frees the line only after
                // this thread is gone, and a step on a thread of its own would still use it.
                handshake.setAuthenticateInline(true);
                handshake.execute();
            } else {
                Cnv_Authenticate authenticate(manager, stream, Cnv_Authenticate::kInitialState,
                                              Cnv_Authenticate::Answering, false);
                authenticate.setProvenCaller(provenCaller);
                authenticate.execute();
            }
        }
    } catch (Exc_Exception* e) {
        EXC_END(e);
    }
    // Reached after a normal end and after a caught exception alike. A later Stop then finds no
    // stream and cannot mark it bad.
    clearFields();
    return 0;
}

void Thd_KV_Converse::Stop() {
    Osc_Lock lock(m_lock);
    if (m_stream) {
        // The bad bit comes before the aborts, so that a read or write they release finds the
        // stream already failed.
        m_stream->setstate(std::ios::badbit);
        m_stream->AbortRead();
        m_stream->AbortWrite();
    }
    m_originate = false;
    m_manager = nullptr;
    m_stream = nullptr;
    m_provenCaller.reset();
}

void Thd_KV_Converse::clearFields() {
    Osc_Lock lock(m_lock);
    m_originate = false;
    m_manager = nullptr;
    m_stream = nullptr;
    m_provenCaller.reset();
}
