/*
 * Finds answer mode by name alone, through its semaphore and its window, and keeps no handle
 * between calls.
 */
#include "program/aps_answer_mode.h"

#include "kv_scoped_handle.h"

bool Aps_IsAnswerModeListening() {
    return KvScopedHandle(::OpenSemaphoreA(SEMAPHORE_MODIFY_STATE, FALSE, Aps_Listening_Semaphore)).IsValid();
}

void Aps_StopAnswerModeListening() {
    if (HWND window = ::FindWindowA(Aps_Answer_Mode_Window_Class, nullptr))
        ::PostMessageA(window, Aps_Stop_Listening_Message, 0, 0);
}
