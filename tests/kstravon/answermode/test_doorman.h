// Answer mode with listening devices and answer settings of the tests' own, and a marker that
// tells when its thread has handled everything posted before it.
#pragma once

#include <windows.h>

#include <atomic>
#include <functional>
#include <vector>

#include "answermode/thd_doorman.h"
#include "classes/base/osc_sync.h"
#include "classes/win32/transport/device/connection/cnt.h"
#include "settings/aps_connect_settings.h"
#include "support/wait.h"

namespace kv_test {

// A listening device's manager that listens without a device.
class Fake_Listener : public Cnt {
public:
    explicit Fake_Listener(bool socket) : m_socket(socket) {}
    bool Listen() override {
        ++m_listens;
        return true;
    }
    bool HangUp() override {
        ++m_hangUps;
        return true;
    }
    int GetStatus() override { return m_status.load(); }
    bool IsSocket() const { return m_socket; }
    int m_listens = 0;
    int m_hangUps = 0;
    std::atomic<int> m_status{CntBase::kListening};

private:
    bool m_socket;
};

class Test_Doorman : public Thd_Doorman {
public:
    void SetAnswer(int via, int networkMode, int lines) {
        Osc_Lock lock(m_lock);
        m_via = via;
        m_networkMode = networkMode;
        m_lines = lines;
    }
    void SetDialUp(bool up) { m_dialUp = up; }
    // The answer to the question whether to hang up an idle dial-up connection, and the
    // number of socket connections the process has.
    void SetDropAnswer(bool drop) { m_dropAnswer = drop; }
    void SetSocketConnections(int count) { m_socketConnections = count; }
    int DropQuestions() const { return m_dropQuestions.load(); }
    int DialUpDrops() const { return m_dialUpDrops.load(); }
    int Reads() const { return m_reads.load(); }
    int SocketsMade() const { return m_socketsMade.load(); }
    int ModemsMade() const { return m_modemsMade.load(); }
    int SocketListeners() const { return m_socketListeners.load(); }
    // The socket listener made last, and the hand-off tick every listener reports.
    Fake_Listener* LastSocketListener() const { return m_lastSocket.load(); }
    void SetHandOffTick(DWORD tick) { m_handOffTick = tick; }
    // Socket listeners made by the maker instead of fake ones (null: fake ones again); called
    // on answer mode's thread.
    using Listener_Maker = std::function<Cnt*(Cnt_Answer_Mode& answerMode)>;
    void SetSocketListenerMaker(Listener_Maker maker) {
        Osc_Lock lock(m_lock);
        m_maker = std::move(maker);
    }

protected:
    bool ReadAnswerSettings(Aps_Connect_Settings& settings, bool) override {
        Osc_Lock lock(m_lock);
        settings.setAnswerVia(m_via);
        settings.setAnswerNetworkMode(m_networkMode);
        settings.setLineDevices(std::vector<Cnt_Tapi_Settings>(m_lines));
        ++m_reads;
        return true;
    }
    Cnt* MakeSocketListener(const Aps_Connect_Settings&) override {
        ++m_socketsMade;
        ++m_socketListeners;
        Listener_Maker maker;
        {
            Osc_Lock lock(m_lock);
            maker = m_maker;
        }
        if (maker) return maker(*this);
        auto* listener = new Fake_Listener(true);
        m_lastSocket = listener;
        return listener;
    }
    DWORD HandOffTickOf(Cnt&) override { return m_handOffTick.load(); }
    Cnt* MakeModemListener(const Cnt_Tapi_Settings&) override {
        ++m_modemsMade;
        return new Fake_Listener(false);
    }
    bool IsSocketListener(Cnt& manager) override {
        auto* fake = dynamic_cast<Fake_Listener*>(&manager);
        // A manager of the maker's listens on a socket.
        return fake ? fake->IsSocket() : true;
    }
    bool IsDialUpConnected() override { return m_dialUp.load(); }
    bool AskToDropDialUp() override {
        ++m_dropQuestions;
        return m_dropAnswer.load();
    }
    void DropDialUp() override {
        ++m_dialUpDrops;
        m_dialUp = false;
    }
    int CountSocketConnections() override { return m_socketConnections.load(); }
    void StartHelpers() override {}
    // A marker posted to the thread after other steps: everything posted before it is done.
    BOOL PreTranslateMessage(MSG* pMsg) override {
        if (!pMsg->hwnd && pMsg->message == kSettleMessage) {
            ::SetEvent(reinterpret_cast<HANDLE>(pMsg->lParam));
            return TRUE;
        }
        return Thd_Doorman::PreTranslateMessage(pMsg);
    }

public:
    static constexpr UINT kSettleMessage = WM_APP + 0x3F0;

private:
    Osc_CriticalSection m_lock;
    int m_via = Aps_Connect_Settings::NetworkOnly;
    int m_networkMode = Aps_Connect_Settings::PermanentNetwork;
    int m_lines = 0;
    Listener_Maker m_maker OSC_GUARDED_BY(m_lock);
    std::atomic<bool> m_dialUp{false};
    std::atomic<bool> m_dropAnswer{false};
    std::atomic<int> m_socketConnections{1};
    std::atomic<int> m_dropQuestions{0};
    std::atomic<int> m_dialUpDrops{0};
    std::atomic<int> m_reads{0};
    std::atomic<int> m_socketsMade{0};
    std::atomic<int> m_modemsMade{0};
    std::atomic<int> m_socketListeners{0};
    std::atomic<Fake_Listener*> m_lastSocket{nullptr};
    std::atomic<DWORD> m_handOffTick{0};
};

// Waits until the thread has handled everything posted to it so far (posted messages are
// handled in order).
inline bool SettleThread(DWORD threadId) {
    HANDLE done = ::CreateEventA(nullptr, TRUE, FALSE, nullptr);
    const bool posted = ::PostThreadMessageA(threadId, Test_Doorman::kSettleMessage, 0, reinterpret_cast<LPARAM>(done));
    const bool settled = posted && ::WaitForSingleObject(done, kPatienceMs) == WAIT_OBJECT_0;
    ::CloseHandle(done);
    return settled;
}

inline bool ListeningSemaphoreExists() {
    HANDLE semaphore = ::OpenSemaphoreA(SEMAPHORE_MODIFY_STATE, FALSE, "Kestravon_Doorman_Listening");
    if (!semaphore) return false;
    ::CloseHandle(semaphore);
    return true;
}

}  // namespace kv_test
