// Thd_KV_Converse: the thread of an entry's connection that runs the conversations before the
// link: on the calling side the handshake, then authentication and the rendezvous; on the
// answering side authentication and the rendezvous. The whole chain runs on this one thread,
// so stopping it and waiting for its end is all the manager needs before it lets go of the
// line (the stream, its Comm and the device). One object per connection manager, started
// anew for every connection.
#pragma once

#include <memory>

#include "classes/base/osc_sync.h"
#include "classes/base/osc_thread_safety.h"
#include "classes/win32/base/thd_work.h"

class Cnv_Connection_Manager;
struct Cnv_Proven_Caller;
class Stm_Communicator;

class Thd_KV_Converse : public Thd_Worker {
public:
    Thd_KV_Converse();
    // Stops the conversation and waits up to 5 s for the thread.
    ~Thd_KV_Converse() override;

    // Starts the thread for one connection: originate (the calling side) or answer. An answer
    // for a caller that proved itself to answer mode goes on from its proof.
    BOOL Start(bool originate, Cnv_Connection_Manager* manager, Stm_Communicator* stream,
               std::shared_ptr<Cnv_Proven_Caller> provenCaller = nullptr);
    int Run() override;
    // Fails the conversation's current and next read or write at once. Any thread.
    void Stop() override;

private:
    void clearFields();

    Osc_CriticalSection m_lock;
    bool m_originate OSC_GUARDED_BY(m_lock) = false;
    Cnv_Connection_Manager* m_manager OSC_GUARDED_BY(m_lock) = nullptr;  // not owned
    Stm_Communicator* m_stream OSC_GUARDED_BY(m_lock) = nullptr;         // not owned
    std::shared_ptr<Cnv_Proven_Caller> m_provenCaller OSC_GUARDED_BY(m_lock);
};
