// A directory client that records its results and the raw messages its window received.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "classes/win32/services/osc_ils.h"

namespace kv_test {

struct Ils_Result {
    enum Kind { Register, Unregister, Resolve };
    Kind kind;
    ULONG requestId;
    HRESULT result;
    bool operator==(const Ils_Result& o) const {
        return kind == o.kind && requestId == o.requestId && result == o.result;
    }
};
void PrintTo(const Ils_Result& r, std::ostream* os);

struct Ils_Message {
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
};

class Recording_Ils_Services : public Osc_Ils_Services {
public:
    void OnRegisterResult(ULONG uReqID, HRESULT hResult) override;
    void OnUnregisterResult(ULONG uReqID, HRESULT hResult) override;
    void OnResolveResult(ULONG uReqID, HRESULT hResult) override;

    HWND Window() const { return GetWindowHandle(); }
    std::vector<Ils_Result> results;
    std::vector<Ils_Message> messages;  // the directory messages its window got, in order
};

// Pumps the thread's messages, recording each directory message of the clients' windows
// before it is handled, until done() holds (60 s at most).
bool PumpIlsMessagesUntil(const std::vector<Recording_Ils_Services*>& clients, const std::function<bool()>& done);
// Pumps what is queued already, recording as above.
void PumpQueuedIlsMessages(const std::vector<Recording_Ils_Services*>& clients);
// Pumps until the client has n results.
bool WaitForResults(Recording_Ils_Services& client, size_t n);

// Runs ils_peer (beside the test program) with the server and name; its output line.
std::string RunPeer(const std::string& server, const std::string& name);

}  // namespace kv_test
