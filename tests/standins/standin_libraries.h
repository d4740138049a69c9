// Reaches the stand-in libraries from the tests: each helper loads the library by the name
// the program uses (so it gets whichever library this run provides) and finds the
// stand-in's controls in it. Holding the library keeps its state between the program's own
// loads and frees.
#pragma once

#include <gtest/gtest.h>

#include "mapi_standin_control.h"
#include "ras_standin_control.h"

namespace kv_test {

template <class Fn>
Fn StandinEntry(HMODULE library, const char* name) {
    return library ? reinterpret_cast<Fn>(reinterpret_cast<void (*)()>(::GetProcAddress(library, name))) : nullptr;
}

// Whether the library of that name can be loaded at all in this run.
inline bool LibraryLoads(const char* name) {
    HMODULE library = ::LoadLibraryA(name);
    if (library) ::FreeLibrary(library);
    return library != nullptr;
}

class RasStandin {
public:
    RasStandin() : m_library(::LoadLibraryA("rasapi32.dll")) {
        m_reset = StandinEntry<KvRasResetFn>(m_library, KV_RAS_RESET);
        m_add = StandinEntry<KvRasAddConnectionFn>(m_library, KV_RAS_ADD_CONNECTION);
        m_untilDown = StandinEntry<KvRasSetStatusCallsUntilDownFn>(m_library, KV_RAS_SET_STATUS_CALLS_UNTIL_DOWN);
        m_record = StandinEntry<KvRasGetRecordFn>(m_library, KV_RAS_GET_RECORD);
        if (IsLoaded()) m_reset();
    }
    ~RasStandin() {
        if (IsLoaded()) m_reset();
        if (m_library) ::FreeLibrary(m_library);
    }
    RasStandin(const RasStandin&) = delete;
    RasStandin& operator=(const RasStandin&) = delete;

    bool IsLoaded() const { return m_reset && m_add && m_untilDown && m_record; }
    HRASCONN AddConnection(const char* entry, const char* device) { return m_add(entry, device); }
    void SetStatusCallsUntilDown(int calls) { m_untilDown(calls); }
    KvRasRecord Record() const {
        KvRasRecord record = {};
        m_record(&record);
        return record;
    }

private:
    HMODULE m_library;
    KvRasResetFn m_reset;
    KvRasAddConnectionFn m_add;
    KvRasSetStatusCallsUntilDownFn m_untilDown;
    KvRasGetRecordFn m_record;
};

class MapiStandin {
public:
    MapiStandin() : m_library(::LoadLibraryA("MAPI32.DLL")) {
        m_reset = StandinEntry<KvMapiResetFn>(m_library, KV_MAPI_RESET);
        m_logonResults = StandinEntry<KvMapiSetLogonResultsFn>(m_library, KV_MAPI_SET_LOGON_RESULTS);
        m_sendResult = StandinEntry<KvMapiSetSendResultFn>(m_library, KV_MAPI_SET_SEND_RESULT);
        m_record = StandinEntry<KvMapiGetRecordFn>(m_library, KV_MAPI_GET_RECORD);
        // Never keep the system's own mail library: it would hand messages to the host.
        if (!IsLoaded() && m_library) {
            ::FreeLibrary(m_library);
            m_library = nullptr;
        }
        if (IsLoaded()) m_reset();
    }
    ~MapiStandin() {
        if (IsLoaded()) m_reset();
        if (m_library) ::FreeLibrary(m_library);
    }
    MapiStandin(const MapiStandin&) = delete;
    MapiStandin& operator=(const MapiStandin&) = delete;

    bool IsLoaded() const { return m_reset && m_logonResults && m_sendResult && m_record; }
    void SetLogonResults(std::initializer_list<ULONG> results) {
        m_logonResults(results.begin(), static_cast<int>(results.size()));
    }
    void SetSendResult(ULONG result) { m_sendResult(result); }
    KvMapiRecord Record() const {
        KvMapiRecord record = {};
        m_record(&record);
        return record;
    }

private:
    HMODULE m_library;
    KvMapiResetFn m_reset;
    KvMapiSetLogonResultsFn m_logonResults;
    KvMapiSetSendResultFn m_sendResult;
    KvMapiGetRecordFn m_record;
};

}  // namespace kv_test

// Skips the test unless this run has the stand-in loaded in place of the system library.
#define KV_REQUIRE_STANDIN(standin, library)                                                     \
    if (!(standin).IsLoaded())                                                                    \
    GTEST_SKIP() << "the stand-in " library " is not loaded in this run (CTest's test_osc_services " \
                    "run loads it through WINEDLLOVERRIDES)"
