// Looks a user up through the directory client from a process of its own, as the program on
// another PC would, and prints the outcome on one line:
//   ils_peer SERVER NAME   ->   "found ADDRESS" | "failed 0xXXXXXXXX" | "not started" | "no result"
#include <cstdio>

#include "classes/win32/services/osc_ils.h"

namespace {

class Peer_Locator : public Osc_Ils_Services {
public:
    void OnResolveResult(ULONG, HRESULT hResult) override {
        m_bDone = true;
        m_hResult = hResult;
    }
    bool m_bDone = false;
    HRESULT m_hResult = S_OK;
};

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::printf("usage: ils_peer SERVER NAME\n");
        return 2;
    }
    try {
        Peer_Locator locator;
        locator.SetTimeout(10);
        if (locator.Resolve(argv[2], argv[1]) == 0) {
            std::printf("not started\n");
            return 1;
        }
        const ULONGLONG deadline = ::GetTickCount64() + 60000;
        MSG msg;
        for (;;) {
            while (::PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) ::DispatchMessageA(&msg);
            if (locator.m_bDone || ::GetTickCount64() >= deadline) break;
            ::MsgWaitForMultipleObjects(0, nullptr, FALSE, 100, QS_ALLINPUT);
        }
        if (!locator.m_bDone)
            std::printf("no result\n");
        else if (locator.m_hResult == S_OK)
            std::printf("found %s\n", static_cast<LPCSTR>(locator.GetAddress()));
        else
            std::printf("failed 0x%08lX\n", static_cast<unsigned long>(locator.m_hResult));
    } catch (CException* e) {
        char message[512] = "";
        e->GetErrorMessage(message, sizeof message);
        std::printf("exception %s\n", message);
        e->Delete();
        return 1;
    }
    return 0;
}
