/*
 * Lets the two ends of a call settle whether they drop the modem line and go on over the Internet.
 * The answering state offers, the originating state decides, and the answering state acknowledges;
 * each flushes what it wrote before it reads, since the other side waits for it. Both leave the
 * outcome in the conversation's agreed flag, which term() hands to the connection manager. An
 * originator that agreed stays in its state until the line has dropped.
 */
#include "conversations/cnv_rendezvous.h"

#include "classes/base/exc_runtime.h"
#include "classes/base/gfc_span_stream.h"
#include "classes/base/stm_manip.h"
#include "classes/win32/base/utl_interval.h"
#include "classes/win32/transport/device/comm/comm.h"
#include "classes/win32/transport/link/stm_communicator.h"
#include "conversations/cnv_connection_manager.h"
#include "conversations/cnv_failures.h"
#include "conversations/cnv_settings.h"
#include "conversations/cnv_stream_items.h"
#include "conversations/cnv_timeouts.h"

Cnv_Rendezvous::Cnv_Rendezvous(Cnv_Connection_Manager* manager, Stm_Communicator* stream,
                               const CString& initialState, bool runOnOwnThread)
    : Cnv_Conversation(stream, initialState, runOnOwnThread), m_manager(manager) {}

// A copy shares the manager pointer of its source. A blank one has none, so init() and manager()
// throw on it.
Cnv_Conversation* Cnv_Rendezvous::clone(bool copy) const {
    return copy ? new Cnv_Rendezvous(*this) : new Cnv_Rendezvous;
}

Cnv_Connection_Manager& Cnv_Rendezvous::manager() const {
    if (!m_manager) EXC_THROW(new Exc_Bad_Data("Cnv_Rendezvous", "Invalid connection pointer."));
    return *m_manager;
}

void Cnv_Rendezvous::init() {
    if (!m_manager) EXC_THROW(new Exc_Bad_Data("Cnv_Rendezvous::init", "Invalid connection pointer."));
    setTimeout(Cnv_CurrentTimeouts().conversationMs);
    setRethrow(false);
    // Loaded once per conversation, so that the state's decisions rest on one set of settings.
    m_call = Cnv_Settings::LoadCallSettings();
    m_queued = Cnv_Settings::LoadQueuedFileSettings(m_manager->GetEntryName());
    Cnv_Conversation::init();
}

void Cnv_Rendezvous::term(bool success) {
    Cnv_Connection_Manager& connection = manager();
    // Success means that the exchange ran to its end, not that a rendezvous was agreed: a plain
    // "no" also arrives here, with isAgreed() false.
    if (success) {
        connection.ChainFinished(isAgreed());
        return;
    }
    connection.AddProgressLine("    Rendezvous exchange failed");
    connection.HangUp();
}

void Cnv_Rendezvous_Answer::doState() {
    Cnv_Rendezvous& rendezvous = conversation();
    Stm_Communicator& stream = *getStream();
    const COleDateTimeSpan estimate = rendezvous.manager().EstimatedQueueTime();
    Cnv_Items::WriteBool(stream, rendezvous.callSettings().getAnswerConnection().usesSkiffline());
    stream << estimate << Stm_OutSeparator;
    Cnv_Items::WriteBool(stream, rendezvous.queuedFileSettings().isPickupAllowed());
    if (!Cnv_Items::Flush(stream)) Cnv_ThrowCommunicationError("Cnv_Rendezvous_Answer::doState");

    bool agreed = false;
    Cnv_Items::ReadBool(stream, agreed);
    Cnv_RequireGood(stream, "Cnv_Rendezvous_Answer::doState");
    rendezvous.setAgreed(agreed);
    if (agreed) rendezvous.manager().AddProgressLine("    Rendezvous exchange initiated");

    // Sent after a refusal too, because the originator reads this item whatever it answered.
    Cnv_Items::WriteBool(stream, true);
    if (!Cnv_Items::Flush(stream)) Cnv_ThrowCommunicationError("Cnv_Rendezvous_Answer::doState");
    // After an agreement the line is about to go, so the acknowledgement must have reached the
    // caller first.
    if (agreed && stream.GetComm()) stream.GetComm()->Flush(Cnv_CurrentTimeouts().conversationMs);
}

void Cnv_Rendezvous_Originate::doState() {
    Cnv_Rendezvous& rendezvous = conversation();
    Cnv_Connection_Manager& manager = rendezvous.manager();
    Stm_Communicator& stream = *getStream();
    bool canTake = false, pickupAllowed = false;
    COleDateTimeSpan theirEstimate;
    Cnv_Items::ReadBool(stream, canTake);
    stream >> theirEstimate >> Stm_InSeparator;
    Cnv_Items::ReadBool(stream, pickupAllowed);
    Cnv_RequireGood(stream, "Cnv_Rendezvous_Originate::doState");

    const CString entryName = manager.GetEntryName();
    bool wanted = canTake && manager.IsModemCall() && Cnv_Settings::LoadConnectSettings(entryName).usesSkiffline();
    // The threshold is in minutes, and both directions must fit in it to stay on the modem. With 5
    // set, estimates of 4 and 5 minutes stay, while 4 and 6 move to the Internet. A connection
    // that stays up skips this test.
    if (wanted && !manager.StaysConnected()) {
        // Short transfers both ways stay on the modem call.
        const COleDateTimeSpan threshold(0, 0, rendezvous.callSettings().getSkifflineThreshold(), 0);
        if (theirEstimate <= threshold && manager.EstimatedQueueTime() <= threshold) wanted = false;
    }
    if (wanted && rendezvous.queuedFileSettings().isPickupRequested() && !pickupAllowed) wanted = false;
    if (wanted) manager.AddProgressLine("    Rendezvous confirmed");

    Cnv_Items::WriteBool(stream, wanted);
    if (!Cnv_Items::Flush(stream)) Cnv_ThrowCommunicationError("Cnv_Rendezvous_Originate::doState");
    // Set before the acknowledgement is read, because the answerer may drop the line right behind
    // it.
    if (wanted) manager.SuppressNextDisconnect();

    bool acknowledged = false;
    Cnv_Items::ReadBool(stream, acknowledged);
    Cnv_RequireGood(stream, "Cnv_Rendezvous_Originate::doState");
    if (wanted && acknowledged) {
        manager.AddProgressLine("    Waiting for acknowledgement...");
        rendezvous.setAgreed(true);
        AwaitAgreedDrop(rendezvous, stream);
    }
}

void Cnv_Rendezvous_Originate::AwaitAgreedDrop(Cnv_Rendezvous& rendezvous, Stm_Communicator& stream) {
    // The answerer drops the line after its acknowledgement. A serial line's read does not end
    // at the loss of the carrier: the connection hears the drop and says so, and the reads
    // here are short so that the wait ends soon after. A read that fails sooner than asked
    // (a closed socket, a stopped line) ends it too, as does the conversation's time. What
    // the answerer sends meanwhile is not used.
    Cnv_Connection_Manager& manager = rendezvous.manager();
    const DWORD limit = rendezvous.getTimeout();
    const Utl_Interval waiting;
    stream << Stm_CommReceiveTimeout(kDropLookMs);
    while (!manager.IsAgreedDropHeard() && waiting.Remaining(limit) > 0) {
        const Utl_Interval reading;
        const bool read = stream.get() != std::char_traits<char>::eof();
        // A look that simply ran out of time took about 100 ms and the wait goes on; a failure
        // before 50 ms means that the line can no longer be read.
        if (!read && reading.Elapsed() < kDropLookMs / 2) break;
        // Drops the end and fail bits of a timed-out look but keeps badbit. With them left set,
        // the next get() would fail at once and the test above would end the wait too early.
        stream.clear(stream.rdstate() & std::ios_base::badbit);
        if (stream.bad()) break;
    }
    // The loop can be left with the bits of a failed read still set, so they are cleared once more
    // before the conversation's own receive time is put back.
    stream.clear(stream.rdstate() & std::ios_base::badbit);
    stream << Stm_CommReceiveTimeout(limit);
}
