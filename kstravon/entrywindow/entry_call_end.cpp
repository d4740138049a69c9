/*
 * Two flags must allow closing; then any one of four keeps the window.
 */
#include "entrywindow/entry_call_end.h"

bool Entry_ClosesAtCallEnd(const Entry_Call_End_State& state) {
    if (!state.openedForCall || state.callUnderWay) return false;
    return !state.theirChatText && !state.noteWaiting && !state.questionOpen && !state.deliveryQueued;
}
