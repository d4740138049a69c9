// The answering side's handshake for a caller whose entry the phonebook has
// (cnv_doorman_answer.h): over a socket, answer mode runs the caller's authentication up to its
// proof while the entry's window starts, instead of waiting for the window's frame first.
#include "classes/win32/transport/device/comm/comm.h"
#include "classes/win32/transport/link/stm_communicator.h"
#include "conversations/cnv_call_receiver.h"
#include "conversations/cnv_doorman_answer.h"
#include "conversations/cnv_failures.h"
#include "conversations/cnv_known_caller_proof.h"
#include "conversations/cnv_timeouts.h"

bool Cnv_Doorman_Load_Application::acceptKnownCaller(const CString& entryName) {
    Cnv_Doorman_Answer& answer = conversation();
    m_windowStart.reset();
    // A modem call's line gets a packet layer of its own in the entry's window, and
    // authentication runs on the window's: the window is up before the answer goes out.
    if (answer.handOff().GetKind() == Utl_HandOff::ModemCall) return answer.receiver().acceptCall(entryName);
    m_windowStart = answer.receiver().beginCall(entryName);
    return m_windowStart != nullptr;
}

void Cnv_Doorman_Load_Application::admitKnownCaller(const CString& entryName) {
    const char* const where = "Cnv_Doorman_Load_Application::admitKnownCaller";
    Cnv_Doorman_Answer& answer = conversation();
    // A call that goes no further lets the window started for it go once its start is over:
    // a window opened for the call then hears that the call ended, and closes.
    const auto letGo = [this, &entryName] {
        m_windowStart->Wait();
        cancel(entryName);
    };
    std::shared_ptr<Cnv_Proven_Caller> proven;
    bool interrupted = false;
    try {
        const Security_Info_Exchange caller = openAuthentication(where);
        proven = Cnv_ProveKnownCaller(*getStream(), entryName, caller, [&answer, where](int) {
            // This side's record, or the empty answer of a mismatch, still reaches the caller.
            answer.comm().Flush(Cnv_CurrentTimeouts().failureFlushMs);
            Cnv_ThrowCommunicationError(where);
        });
        // From here the connection belongs to the hand-off alone.
        getStream()->Close();
        answer.comm().Detach();
        // A handshake interrupted on its way here has a connection nobody can trust.
        interrupted = answer.endWatch();
    } catch (...) {
        letGo();
        throw;
    }
    // The window's start is over before the call is handed over or let go; a window that did
    // not start ends the call here (the hand-off was never given away).
    const bool windowUp = m_windowStart->Wait();
    if (interrupted || !windowUp) {
        cancel(entryName);
        Cnv_ThrowCommunicationError(where);
    }
    answer.handOff().SetProvenCaller(std::move(proven));
    // The entry was marked connected before its thread gets the call: the thread clears the
    // mark when the call ends.
    answer.receiver().takeCall(entryName, answer.handOff());
    answer.setHandedOver();
}
