/*
 * Starts OLE once per thread and ends it again; a flag in the thread state pairs one OleInitialize
 * with one OleUninitialize, however often either function is called.
 */
#include <ole2.h>
#include "thread_state.h"

BOOL AFXAPI AfxOleInit() {
    KvThreadState* state = KvGetThreadState();
    if (state->bOleInitialized) return TRUE;
    if (FAILED(::OleInitialize(nullptr))) return FALSE;
    state->bOleInitialized = TRUE;
    return TRUE;
}

void AFXAPI AfxOleTerm(BOOL) {
    // A thread that has no state has nothing to end.
    KvThreadState* state = KvPeekThreadState();
    if (!state || !state->bOleInitialized) return;
    state->bOleInitialized = FALSE;
    ::OleUninitialize();
}
