#include "locator/aps_entry_locator.h"

#include <windows.h>

#include "classes/base/exc_base.h"
#include "classes/records/frmiter.h"
#include "classes/win32/services/osc_ras.h"
#include "entries/aps_kestravon_entry_container.h"
#include "settings/aps_connect_settings.h"

namespace {
std::atomic<long> g_addressWrites{0};
}

// ---- One entry ------------------------------------------------------------------------------

Aps_Entry_Locator::Aps_Entry_Locator(const Aps_Kestravon_Entry& entry) : m_entry(entry) { SetTimeout(kTimeoutSeconds); }

Aps_Entry_Locator::Aps_Entry_Locator(const Aps_Entry_Locator& other) : Osc_Ils_Services(), m_entry(other.m_entry) {
    SetTimeout(kTimeoutSeconds);
}

bool Aps_Entry_Locator::UsesDirectory(const Aps_Kestravon_Entry& entry) {
    switch (entry.getConnectSettings().getEffectiveType()) {
    case Aps_Connect_Settings::DynamicAddress:
    case Aps_Connect_Settings::PermanentAddress:
    case Aps_Connect_Settings::Skiffline:
        return true;
    default:
        return false;
    }
}

void Aps_Entry_Locator::Start(bool online) {
    const Aps_Connect_Settings& connect = m_entry.getConnectSettings();
    if (UsesDirectory(m_entry) && online && !connect.getUniqueName().IsEmpty() && !connect.getAddressServer().IsEmpty()) {
        m_requestId = Resolve(connect.getUniqueName(), connect.getAddressServer());
        // A look-up that could not start has no answer to wait for.
        if (m_requestId == 0) UpdateAddress(m_entry.getName(), CString());
        return;
    }
    m_requestId = 0;
    UpdateAddress(m_entry.getName(), CString());
}

void Aps_Entry_Locator::OnResolveResult(ULONG uReqID, HRESULT hResult) {
    // An answer to a look-up that was cancelled (a refresh came first) changes nothing.
    if (m_requestId == 0 || uReqID != m_requestId) return;
    m_requestId = 0;
    UpdateAddress(m_entry.getName(), hResult == S_OK ? GetAddress() : CString());
}

bool Aps_Entry_Locator::UpdateAddress(const CString& entryName, const CString& address) {
    // The learnt address is the entry's current address; the connect settings' own address
    // (a permanent address the user typed) is never the locator's to change. The rest of the
    // entry is the user's: it is read and written back under the phonebook's lock, so a save
    // made meanwhile is neither lost nor overwritten with what was read before it.
    Aps_Kestravon_Entry_Container table;
    const bool wrote = table.ChangeStored(entryName, [&](Aps_Kestravon_Entry& entry) {
        if (entry.getCurrentAddress() == address) return false;
        entry.setCurrentAddress(address);
        return true;
    });
    if (wrote) ++g_addressWrites;
    return wrote;
}

long Aps_Entry_Locator::GetAddressWrites() { return g_addressWrites.load(); }

// ---- The thread -------------------------------------------------------------------------------

Thd_Entry_Locator::Thd_Entry_Locator(Online_Source online, Clock clock, Ownership ownership)
    : m_online(std::move(online)), m_clock(std::move(clock)), m_ownership(ownership), m_refreshes(0),
      m_pendingLookups(0) {
    SetName("Thd_Entry_Locator");
    // Until the thread has started: a start that fails leaves the object to its maker.
    m_bAutoDelete = FALSE;
}

Thd_Entry_Locator::~Thd_Entry_Locator() {
    // A locator that deletes itself does so on its own thread, which has ended its work.
    if (m_hThread && m_nThreadID != ::GetCurrentThreadId()) {
        Stop();
        WaitForDeath(INFINITE);
    }
}

bool Thd_Entry_Locator::StartLocator() { return CreateThreadUnderCaller() != FALSE; }

void Thd_Entry_Locator::Stop() { m_stopEvent.SetEvent(); }

bool Thd_Entry_Locator::IsOnline() const { return m_online ? m_online() : Osc_IsOnline(); }

DWORD Thd_Entry_Locator::Now() const { return m_clock ? m_clock() : ::GetTickCount(); }

BOOL Thd_Entry_Locator::InitInstance() {
    ::SetThreadPriority(::GetCurrentThread(), THREAD_PRIORITY_IDLE);
    m_lastRefresh = Now();
    m_refreshEvent.SetEvent();
    // Started: from here on the thread's end deletes a locator nobody keeps.
    if (m_ownership == Ownership::DeletesItself) m_bAutoDelete = TRUE;
    return Thd_Worker::InitInstance();
}

int Thd_Entry_Locator::Run() {
    for (;;) {
        HANDLE events[2] = {m_stopEvent.m_hObject, m_refreshEvent.m_hObject};
        const DWORD result = ::WaitForMultipleObjects(2, events, FALSE, kWaitMs);
        if (result == WAIT_OBJECT_0) return 0;
        if (result == WAIT_OBJECT_0 + 1) {
            Refresh();
            continue;
        }
        PumpMessages();
        if (Now() - m_lastRefresh > kRefreshMs) {
            m_lastRefresh = Now();
            m_refreshEvent.SetEvent();
        }
    }
}

void Thd_Entry_Locator::PumpMessages() {
    MSG message;
    for (int pumped = 0; pumped <= kMessagesPerRound && ::PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE); ++pumped) {
        ::TranslateMessage(&message);
        ::DispatchMessageA(&message);
    }
    CountPendingLookups();
}

void Thd_Entry_Locator::CountPendingLookups() {
    int pending = 0;
    for (auto& locator : m_locators)
        if (locator->GetRequestId() != 0) ++pending;
    m_pendingLookups = pending;
}

void Thd_Entry_Locator::Refresh() {
    for (auto& locator : m_locators) locator->Cancel();
    m_locators.clear();
    {
        Aps_Kestravon_Entry_Container table;
        Frm_Iterator<Aps_Kestravon_Entry> walk(&table);
        for (walk.First(); !walk.IsDone(); walk.Next())
            m_locators.emplace_back(new Aps_Entry_Locator(*walk.Current()));
    }
    const bool online = IsOnline();
    for (auto& locator : m_locators) {
        try {
            locator->Start(online);
        } catch (CException* e) {
            // One entry that cannot be looked up or written keeps none of the others waiting.
            EXC_END(e);
        }
    }
    m_refreshEvent.ResetEvent();
    CountPendingLookups();
    ++m_refreshes;
}

int Thd_Entry_Locator::ExitInstance() {
    for (auto& locator : m_locators) locator->Cancel();
    try {
        Aps_Kestravon_Entry_Container table;
        std::vector<CString> names;
        Frm_Iterator<Aps_Kestravon_Entry> walk(&table);
        for (walk.First(); !walk.IsDone(); walk.Next())
            if (!walk.Current()->getCurrentAddress().IsEmpty()) names.push_back(walk.Current()->getName());
        for (const CString& name : names) Aps_Entry_Locator::UpdateAddress(name, CString());
    } catch (CException* e) {
        EXC_END(e);
    }
    m_locators.clear();
    return Thd_Worker::ExitInstance();
}
