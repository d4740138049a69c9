/*
 * Supplies two callbacks that connection managers call through static hooks: one edits a copy of
 * the connect settings and writes it back once confirmed, the other turns an entry's queued bytes
 * into a time span.
 */
#include "connection/cnt_kv_program_hooks.h"

#include "classes/win32/base/gfc_time_span.h"
#include "classes/win32/files/utl_file_size.h"
#include "connection/cnt_answer_mode.h"
#include "connection/cnt_kv.h"
#include "entries/aps_entry_name.h"
#include "queue/aps_send_entry_container.h"
#include "queue/aps_send_queue_throughput.h"
#include "settings/aps_connect_settings.h"
#include "settings_pages/aps_connect_pages.h"

namespace {

bool MayCallByModem(const Aps_Connect_Settings& settings) {
    switch (settings.getEffectiveType()) {
        case 2: return true;
        case 3: {
            Cnt_Answer_Mode* answerMode = Cnt_Answer_Mode::Get();
            // Without an answer mode object no dial-up connection is known, so type 3 counts as a
            // possible modem call.
            return !(answerMode && answerMode->IsDialUpConnected());
        }
        default: return false;
    }
}

}  // namespace

bool Cnt_CompleteConnectSettings(const CString& entryName, Aps_Connect_Settings& settings, HWND parent) {
    Aps_Connect_Settings edited(settings);
    Aps_Connect_Pages pages(edited);
    pages.setEntryName(entryName);
    CWnd* owner = parent ? CWnd::FromHandle(parent) : nullptr;
    if (!pages.editAsDialog(owner)) return false;
    // Tests the edited copy, so a type the user just changed from 3 to 2 already asks for the
    // modem.
    if (MayCallByModem(edited) && !pages.checkCallingModem(owner)) return false;
    settings = edited;
    return true;
}

COleDateTimeSpan Cnt_EstimateQueueTime(const CString& entryName) {
    // Must precede SetQualifier, which takes the name as it is.
    if (!Aps_IsPathSafeEntryName(entryName)) return COleDateTimeSpan();
    Aps_Send_Entry_Container queue;
    queue.SetQualifier(entryName);
    Aps_SendQueue_SetEntry(entryName);
    Aps_Send_Entry_Iterator waiting(&queue);
    const Utl_File_Size size = waiting.GetTotalSize();
    Gfc_Time_Span estimate;
    // Zero therefore also means "unknown", and callers cannot tell it from an empty queue.
    if (!Aps_SendQueue_Throughput().EstimateTimeRemaining(size, estimate)) return COleDateTimeSpan();
    return COleDateTimeSpan(estimate);
}

void Cnt_KV_InstallProgramHooks() {
    Cnt_KV::SetConnectSettingsEditor(&Cnt_CompleteConnectSettings);
    Cnt_KV::SetQueueTimeEstimate(&Cnt_EstimateQueueTime);
}
