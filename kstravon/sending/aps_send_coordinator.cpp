/*
 * Drives a delivery by switching records of the entry's queue between Waiting and BeingSent, while
 * path sets and counters in memory keep what those two states cannot tell. CommitWaitingFiles
 * marks the files, StartSend launches the exchange, the sender then pulls paths with GetNextFile
 * and reports through FileDone, and EndFileExchange settles what is left. The figures in m_outcome
 * outlive an exchange cut short and are reset only when the delivery is reported. Window commands
 * and DeliveryEnded run after the lock is released, the latter on a copy of the figures taken
 * under it.
 */
#include "sending/aps_send_coordinator.h"

#include <functional>
#include <vector>

#include "classes/base/exc_base.h"
#include "classes/base/exc_logic.h"
#include "classes/transport/link/request_task.h"
#include "classes/transport/transfer/xfr_status.h"
#include "queue/aps_send_entry_container.h"

namespace {

unsigned long long SizeOf(Aps_Send_Entry& entry) { return entry.getSize().GetSize().GetValue(); }

// Visits the records of the entry's queue in the state, with the queue's cursor on each.
void ForEachInState(const CString& entryName, int state,
                    const std::function<void(Aps_Send_Entry_Container&, Aps_Send_Entry&)>& visit) {
    Aps_Send_Entry_Container queue;
    queue.SetQualifier(entryName);
    // The count is read once, before the walk, so visit may update the record under the cursor but
    // must not add or remove records.
    const int count = queue.GetCount();
    for (int i = 0; i < count; ++i) {
        Aps_Send_Entry* entry = i == 0 ? queue.GetFirst() : queue.GetNext();
        if (!entry) break;
        if (entry->getState() == state) visit(queue, *entry);
    }
}

void SetStateAtCursor(Aps_Send_Entry_Container& queue, const Aps_Send_Entry& entry, int state) {
    // Works on a copy and writes it back through the cursor, so the queue must still stand on this
    // entry's record when this is called.
    Aps_Send_Entry changed(entry);
    changed.setState(state);
    queue.Update(&changed);
}

}  // namespace

Aps_Send_Coordinator::Aps_Send_Coordinator(const CString& entryName, Aps_Send_Entry_Context* context)
    : m_entryName(entryName), m_context(context) {}

Aps_Send_Coordinator::~Aps_Send_Coordinator() = default;

void Aps_Send_Coordinator::CommitWaitingFiles() {
    {
        Osc_Lock hold(m_lock);
        int count = 0;
        unsigned long long bytes = 0;
        // Committed while an exchange runs: they belong to the delivery asked for after it.
        const bool late = IsSending();
        // A file given back is Waiting again, so its state alone would let it be committed a
        // second time. The skip set joins files held from finished deliveries with those the
        // current one gave back.
        std::set<std::string> passedBy = m_held;
        passedBy.insert(m_givenBack.begin(), m_givenBack.end());
        std::vector<std::string> committed;
        ForEachInState(m_entryName, Aps_Send_Entry::Waiting, [&](Aps_Send_Entry_Container& queue, Aps_Send_Entry& entry) {
            const std::string key = static_cast<const char*>(entry.getFile().GetFullPath());
            if (passedBy.count(key)) return;
            committed.push_back(key);
            ++count;
            bytes += SizeOf(entry);
            SetStateAtCursor(queue, entry, Aps_Send_Entry::BeingSent);
        });
        if (late) m_late.insert(committed.begin(), committed.end());
        if (count > 0) {
            // Adds to the running totals instead of replacing them: two files of 100 and 50 bytes
            // on top of three with 300 give 5 and 450. The flag makes the next GetTotals report
            // the change.
            m_committedCount += count;
            m_committedBytes = m_committedBytes.GetValue() + bytes;
            m_changed = true;
            m_outcome.scheduled.Add(count, bytes);
        }
    }
    m_context->PostFrameCommand(kRefreshCommand);
}

void Aps_Send_Coordinator::RequeueUnsentFiles(int& count, Gfc_uInt64& bytes) {
    {
        Osc_Lock hold(m_lock);
        // Passing false keeps these files out of m_held, so this call does not bar them from the
        // next commit.
        Requeue(count, bytes, false);
    }
    m_context->PostFrameCommand(kRefreshCommand);
}

void Aps_Send_Coordinator::ReleaseHeldFiles() {
    Osc_Lock hold(m_lock);
    // Empties the whole set at once, whichever files the answer was about; m_givenBack, which
    // belongs to a delivery still under way, stays.
    m_held.clear();
}

// Adds to count and bytes without resetting them, so callers wanting this call's figures alone
// must pass zeros.
void Aps_Send_Coordinator::Requeue(int& count, Gfc_uInt64& bytes, bool hold) {
    std::vector<std::string> requeued;
    ForEachInState(m_entryName, Aps_Send_Entry::BeingSent, [&](Aps_Send_Entry_Container& queue, Aps_Send_Entry& entry) {
        requeued.push_back(static_cast<const char*>(entry.getFile().GetFullPath()));
        ++count;
        bytes = bytes.GetValue() + SizeOf(entry);
        SetStateAtCursor(queue, entry, Aps_Send_Entry::Waiting);
    });
    if (!hold) return;
    // Needs m_late as the exchange left it: with a.txt and b.txt requeued and b.txt in m_late,
    // only a.txt is held.
    for (const std::string& key : requeued)
        if (!m_late.count(key)) m_held.insert(key);
}

// Rebuilds the totals from the queue when the counters are zero. After five files scheduled, two
// delivered and a lost link, it counts three committed, while scheduled stays at five because it
// is no longer zero.
void Aps_Send_Coordinator::RecountCommitted() {
    int count = 0;
    unsigned long long bytes = 0;
    ForEachInState(m_entryName, Aps_Send_Entry::BeingSent, [&](Aps_Send_Entry_Container&, Aps_Send_Entry& entry) {
        ++count;
        bytes += SizeOf(entry);
    });
    m_committedCount = count;
    m_committedBytes = bytes;
    m_changed = true;
    // Files committed before a restart or a lost link belong to this delivery's figures.
    if (m_outcome.scheduled.count == 0) m_outcome.scheduled.Add(count, bytes);
}

Aps_Xfer_Settings Aps_Send_Coordinator::ReadTransferSettings() {
    Aps_Xfer_Settings settings(m_entryName);
    Aps_Xfer_Settings_Container table;
    table.SetQualifier(m_entryName);
    if (table.GetCount() > 0)
        if (Aps_Xfer_Settings* first = table.GetFirst()) settings = *first;
    // Set again because the row copied above may have replaced the name given to the constructor;
    // with an empty table the constructor's settings are used.
    settings.setName(m_entryName);
    return settings;
}

void Aps_Send_Coordinator::StartSend(DWORD requestId) { StartSend(m_context->GetLink(), requestId); }

bool Aps_Send_Coordinator::StartSend(Link* link, DWORD requestId) {
    Aps_Send_Outcome ended;
    {
        Osc_Lock hold(m_lock);
        if (IsSending()) {
            // Remembered for EndFileExchange, which decides whether to post the delivery again;
            // this request is removed because the running exchange keeps its own id.
            m_startWithdrawn = true;
            if (Deploy_Task_Interface* task = m_context->GetDeliveryTask()) task->RemoveRequest(requestId);
            return false;
        }
        m_startRequestId = requestId;
        if (m_committedCount == 0) RecountCommitted();
        // Cleared so that files cut off in the last exchange can be handed out again. m_givenBack
        // is left alone: its files still belong to the same delivery and must stay out of it.
        m_handedOut.clear();
        m_currentFile.Empty();
        m_late.clear();
        if (StartFileExchange(link, m_context->CreateSendingDisplay(), ReadTransferSettings())) {
            m_context->RequestReceiveChannel(GetChannelName());
            return true;
        }
        // No task will send the committed files or end this delivery: they wait again, and
        // the delivery ends here, every file unsent.
        int count = 0;
        Gfc_uInt64 bytes;
        Requeue(count, bytes, true);
        m_outcome.unsent.Add(count, bytes);
        m_outcome.finalStatus = kStartFailedStatus;
        m_held.insert(m_givenBack.begin(), m_givenBack.end());
        m_givenBack.clear();
        // Copied before the reset, since the report is made after the lock is released.
        ended = m_outcome;
        m_outcome = Aps_Send_Outcome();
        m_startRequestId = 0;
        m_startWithdrawn = false;
        m_committedCount = 0;
        m_committedBytes = 0ull;
        m_changed = false;
    }
    try {
        // Thrown and caught on the spot, so the failure passes through the exception handling
        // without leaving this function.
        EXC_THROW(new Exc_Invalid_State("Aps_Send_Coordinator::StartSend", "The file-send task could not be started."));
    } catch (CException* e) {
        EXC_END(e);
    }
    if (Deploy_Task_Interface* task = m_context->GetDeliveryTask()) task->RemoveRequest(requestId);
    m_context->PostFrameCommand(kRefreshCommand);
    m_context->DeliveryEnded(ended);
    return false;
}

void Aps_Send_Coordinator::EndFileExchange(bool finished, int status) {
    Aps_Send_Outcome ended;
    bool report = false;
    bool deliverAgain = false;
    DWORD startRequest = 0;
    {
        Osc_Lock hold(m_lock);
        if (finished) {
            int count = 0;
            Gfc_uInt64 bytes;
            // Must run before m_late is cleared. Of four files with two delivered, one failed and
            // one not reached, the failed one is already Waiting, so just one is requeued and
            // counted as unsent.
            Requeue(count, bytes, true);
            m_outcome.unsent.Add(count, bytes);
            m_outcome.finalStatus = status;
            ended = m_outcome;
            report = true;
            startRequest = m_startRequestId;
            m_startRequestId = 0;
            m_outcome = Aps_Send_Outcome();
            // Asked for again only for files committed while the exchange ran: what it gave
            // back waits for the notice, and an empty delivery would only bother the peer.
            deliverAgain = m_startWithdrawn && !m_late.empty();
            m_startWithdrawn = false;
            // The delivery is over: what it gave back waits for the user's answer to its
            // notice. An exchange cut short is not: the next start goes on with its delivery.
            m_held.insert(m_givenBack.begin(), m_givenBack.end());
            m_givenBack.clear();
            m_late.clear();
        }
        // Zero makes the next StartSend recount from the queue, which is how files left committed
        // by a lost link get back into the totals.
        m_committedCount = 0;
        m_committedBytes = 0ull;
        m_changed = false;
        m_handedOut.clear();
        Aps_Send_Base::EndFileExchange(finished, status);
    }
    // An unfinished exchange stops here: its start request stays queued and its figures stay open
    // for the next start.
    if (!report) return;
    if (startRequest != 0)
        if (Deploy_Task_Interface* task = m_context->GetDeliveryTask()) task->RemoveRequest(startRequest);
    m_context->PostFrameCommand(kRefreshCommand);
    m_context->DeliveryEnded(ended);
    // Posted after DeliveryEnded, so the finished delivery is reported before the next one is
    // asked for.
    if (deliverAgain) m_context->PostFrameCommand(kDeliverNowCommand);
}

// Returns true once per change, because reading clears the flag. The totals cover what was
// committed and do not shrink as files are done.
bool Aps_Send_Coordinator::GetTotals(int& count, Gfc_uInt64& bytes) {
    Osc_Lock hold(m_lock);
    count = m_committedCount;
    bytes = m_committedBytes;
    const bool changed = m_changed;
    m_changed = false;
    return changed;
}

bool Aps_Send_Coordinator::GetNextFile(CString& path) {
    Osc_Lock hold(m_lock);
    // Read afresh on each call, so files committed while the exchange runs are found too. If a.txt
    // was handed out and is still BeingSent, it is skipped and b.txt comes next.
    std::vector<CString> beingSent;
    ForEachInState(m_entryName, Aps_Send_Entry::BeingSent, [&](Aps_Send_Entry_Container&, Aps_Send_Entry& entry) {
        beingSent.push_back(entry.getFile().GetFullPath());
    });
    auto next = beingSent.begin();
    while (next != beingSent.end() && m_handedOut.count(static_cast<const char*>(*next))) ++next;
    if (next == beingSent.end()) return false;
    path = *next;
    // FileDone carries no path, so its status is booked against the file remembered here.
    m_currentFile = path;
    m_handedOut.insert(static_cast<const char*>(path));
    return true;
}

void Aps_Send_Coordinator::FileDone(int status) {
    CString current;
    {
        Osc_Lock hold(m_lock);
        current = m_currentFile;
    }
    FileDoneFor(current, status);
}

void Aps_Send_Coordinator::FileDoneFor(const CString& path, int status) {
    {
        Osc_Lock hold(m_lock);
        Aps_Send_Entry_Container queue;
        queue.SetQualifier(m_entryName);
        Aps_Send_Entry key(path);
        key.setState(Aps_Send_Entry::BeingSent);
        // Without a matching record nothing is booked; otherwise GetCurrent relies on the cursor
        // this lookup has set.
        if (!queue.Contains(&key)) return;
        Aps_Send_Entry* entry = queue.GetCurrent();
        if (!entry) return;
        // Cut off by a lost line, the file stays committed: the delivery is not over, and its
        // start request sends it again at the next call (Try Again, a retry, a restart).
        if (status == Xfr_Status::LostConnection) return;
        // Booked before the queue changes, because the size is read from the record that may be
        // removed next. A lost line has to return earlier, since KindOf would class it as Failed.
        m_outcome.AddResult(status, SizeOf(*entry));
        if (Aps_Send_Outcome::LeavesTheQueue(status)) {
            queue.RemoveCurrent();
        } else {
            // Not sent again by this delivery, nor by another before the user has answered
            // this one's notice.
            m_givenBack.insert(static_cast<const char*>(path));
            SetStateAtCursor(queue, *entry, Aps_Send_Entry::Waiting);
        }
    }
    m_context->PostFrameCommand(kRefreshCommand);
}

Aps_Send_Outcome Aps_Send_Coordinator::GetOutcome() {
    Osc_Lock hold(m_lock);
    return m_outcome;
}
