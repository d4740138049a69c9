/*
 * Translates the window's numbered connection commands into calls on its Cnt; numbers without a
 * case are ignored.
 */
#include "entrywindow/entry_connection.h"

#include <memory>

#include "classes/win32/transport/device/cnt.h"
#include "conversations/utl_hand_off.h"

Cnt* Kv_MakeEntryConnection(Cnt_Entry_Window&, Deploy_Task&) { return new Cnt; }

// The meaning of argument depends on the command: a heap pointer for 3, a number narrowed to UINT
// for 6, and unread for the others.
void Kv_RunConnectionCommand(Cnt& connection, WPARAM command, LPARAM argument) {
    switch (command) {
    case 0:
        connection.Dial();
        break;
    case 1:
        connection.HangUp();
        break;
    case 3: {
        // Nobody here takes the call over: it is ended, not left open.
        std::unique_ptr<Utl_HandOff> handOff(reinterpret_cast<Utl_HandOff*>(argument));
        // The unique_ptr already owns the object, so it is deleted even when it is not set and
        // nothing is disconnected.
        if (handOff && handOff->IsSet()) handOff->Disconnect();
        break;
    }
    case 4:
        connection.ReleaseConnectRef();
        break;
    case 6:
        connection.StartTimer(static_cast<UINT>(argument));
        break;
    default:
        break;
    }
}

bool Kv_HangUpForClose(Cnt& connection) { return connection.HangUp(); }

void Kv_CheckConnectionTimes(Cnt&) {}
