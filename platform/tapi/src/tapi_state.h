// The layer's process-wide state: its applications, open lines, calls and modems, behind
// one lock. Every exported function takes the lock for its bookkeeping; the modem threads
// take it to change a call's state and post the messages that tell the applications.
// Nobody holds it while waiting for a thread or while a callback runs.
#pragma once

#include <windows.h>

#include <map>
#include <memory>
#include <vector>

#include "tapi_layer.h"

namespace kvtapi {

class App;
class Modem;

struct Line_Open {
    HLINE handle = 0;
    App* app = nullptr;
    DWORD device = 0;
    DWORD_PTR instance = 0;
    DWORD privileges = 0;
    DWORD mediaModes = 0;
    DWORD lineStates = 0;  // LINEDEVSTATE_* the application asked to hear of
};

struct Call {
    HCALL handle = 0;
    DWORD device = 0;
    HLINE open = 0;       // the owner's open line
    DWORD state = 0;      // LINECALLSTATE_*; 0 while a dial is being set up
    DWORD stateMode = 0;  // the disconnect mode of a disconnected call
    DWORD origin = 0;     // LINECALLORIGIN_*
    bool answered = false;
    bool dropping = false;
};

class Layer_Lock {
public:
    Layer_Lock();
    ~Layer_Lock();
    Layer_Lock(const Layer_Lock&) = delete;
    Layer_Lock& operator=(const Layer_Lock&) = delete;
    // Lets go before the end of the scope.
    void Release();

private:
    bool m_held;
};

// Everything below is used with the lock held.
struct Layer {
    std::map<HLINEAPP, App*> apps;
    std::map<HLINE, Line_Open> opens;
    std::map<HCALL, Call> calls;
    std::vector<std::unique_ptr<Modem>> modems;  // one per line device, by device index

    App* FindApp(HLINEAPP handle);
    Line_Open* FindOpen(HLINE handle);
    Call* FindCall(HCALL handle);
    Modem* FindModem(DWORD device);
    // The open line of the device that owns its data-modem calls (null when none listens).
    Line_Open* FindOwner(DWORD device);
    bool HasOpens(DWORD device) const;

    DWORD NewHandle();
    LONG NewRequest();

    // Messages for the applications.
    void PostToOpen(HLINE open, DWORD device, DWORD message, DWORD_PTR p1, DWORD_PTR p2, DWORD_PTR p3);
    void PostReply(HLINE open, LONG request, LONG result);
    // Sets the call's state and tells its owner (a new call's privilege in p3).
    void SetCallState(Call& call, DWORD state, DWORD mode, DWORD privilege = 0);
    // LINE_LINEDEVSTATE to every open line of the device that asked for the state.
    void PostLineState(DWORD device, DWORD state, DWORD_PTR p2, DWORD_PTR p3);

private:
    DWORD m_nextHandle = 0x1000;
    LONG m_nextRequest = 0;
};

Layer& TheLayer();

}  // namespace kvtapi
