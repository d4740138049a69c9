// The entry locator: while answer mode runs, a low-priority thread keeps the directory
// addresses of the phonebook current. For every entry that reaches its peer through the
// directory it asks the entry's directory server for the address registered under the
// entry's unique name and writes the answer into the entry's current address (the address
// learnt, never the permanent address of its connect settings); an entry that cannot be
// resolved (offline, no name or server, not registered) gets an empty current address. It
// refreshes at start, then every 60 seconds, and empties every current address when it ends.
//
// Addresses are written only when they change, each through the phonebook table opened
// afresh, so that the windows of other threads read the new addresses from the table; the
// entry is read and written back under the phonebook's store lock, so that a user's save of
// it at that moment is kept.
#pragma once

#include <afx.h>

#include <atomic>
#include <functional>
#include <memory>
#include <vector>

#include "classes/base/osc_sync.h"
#include "classes/win32/base/thd_work.h"
#include "classes/win32/services/osc_ils.h"
#include "entries/aps_kestravon_entry.h"

// The directory client of one entry: its look-up, and the entry's address from the answer.
class Aps_Entry_Locator : public Osc_Ils_Services {
public:
    static constexpr DWORD kTimeoutSeconds = 50;

    explicit Aps_Entry_Locator(const Aps_Kestravon_Entry& entry);
    Aps_Entry_Locator(const Aps_Entry_Locator& other);

    // Whether the entry reaches its peer through the directory (connection types 0, 1, 3).
    static bool UsesDirectory(const Aps_Kestravon_Entry& entry);
    // Starts the look-up when the entry uses the directory, the PC is online and the entry
    // has both a unique name and a directory server; otherwise empties the entry's address.
    void Start(bool online);
    // Forgets a pending look-up (its answer is ignored).
    void Cancel() { m_requestId = 0; }
    ULONG GetRequestId() const { return m_requestId; }
    const Aps_Kestravon_Entry& GetEntry() const { return m_entry; }

    // The look-up's answer: the address found, or empty.
    void OnResolveResult(ULONG uReqID, HRESULT hResult) override;

    // Writes the address into the stored entry's current address when it differs; true when it
    // wrote.
    static bool UpdateAddress(const CString& entryName, const CString& address);
    // Counts the writes UpdateAddress made in this process (for the tests of "no write when
    // unchanged").
    static long GetAddressWrites();

private:
    Aps_Kestravon_Entry m_entry;
    ULONG m_requestId = 0;
};

class Thd_Entry_Locator : public Thd_Worker {
public:
    static constexpr DWORD kRefreshMs = 60000;
    static constexpr DWORD kWaitMs = 100;
    static constexpr int kMessagesPerRound = 100;

    // Seams: whether the PC is online (Osc_IsOnline when empty) and the millisecond clock
    // (GetTickCount when empty).
    using Online_Source = std::function<bool()>;
    using Clock = std::function<DWORD()>;

    // Who deletes the object once its thread runs. Answer mode makes one, starts it and lets
    // it go: it deletes itself when its thread ends (a start that fails leaves it to its
    // maker). An owner that keeps the object stops the thread and waits for it when it
    // deletes it.
    enum class Ownership { DeletesItself, Owned };

    Thd_Entry_Locator(Online_Source online = nullptr, Clock clock = nullptr,
                      Ownership ownership = Ownership::DeletesItself);
    ~Thd_Entry_Locator() override;

    // Starts the thread (the answer mode thread's family when it runs under one).
    bool StartLocator();
    // Sets the stop event; the thread empties the addresses and ends.
    void Stop() override;
    // Asks for a refresh at the next round (answer mode, after the user changed an entry).
    void RequestRefresh() { m_refreshEvent.SetEvent(); }
    // Refreshes done so far, and the look-ups still waiting for their answer.
    long GetRefreshCount() const { return m_refreshes.load(); }
    int GetPendingLookups() const { return m_pendingLookups.load(); }

protected:
    BOOL InitInstance() override;
    int Run() override;
    int ExitInstance() override;

private:
    void Refresh();
    void PumpMessages();
    void CountPendingLookups();
    bool IsOnline() const;
    DWORD Now() const;

    Osc_Event m_stopEvent;
    Osc_Event m_refreshEvent;
    std::vector<std::unique_ptr<Aps_Entry_Locator>> m_locators;  // the thread's own
    Online_Source m_online;
    Clock m_clock;
    const Ownership m_ownership;
    DWORD m_lastRefresh = 0;
    std::atomic<long> m_refreshes;
    std::atomic<int> m_pendingLookups;
};
