/*
 * Connects Gfc_Worker's progress interface to a Gui_Progress_Dialog. Register installs the maker,
 * Open builds the dialog, and SetText and Update each pass on a text and pump once, turning the
 * dialog's "cancelled" into their "false". Without a dialog both answer true, so the work goes on
 * undisplayed.
 */
#include "classes/win32/gui/base/gui_worker_dialog.h"

#include <climits>

#include "classes/win32/gui/base/gui_progress_dialog.h"

namespace {

// Keeps the dialog painted and answering while the time passes.
void PumpWhilePausing(Gui_Progress_Dialog& dialog, UINT milliseconds) {
    const DWORD start = ::GetTickCount();
    for (;;) {
        // Unsigned subtraction survives the tick counter's wrap: from 0xFFFFFF00 to 0x64 gives
        // 0x164, 356 ms.
        const DWORD elapsed = ::GetTickCount() - start;
        if (elapsed >= milliseconds) return;
        ::MsgWaitForMultipleObjects(0, nullptr, FALSE, milliseconds - elapsed, QS_ALLINPUT);
        if (dialog.pumpMessages()) return;
    }
}

Osc_Hook<Gui_Worker_Dialog::Pause_Function> g_pause;

Gfc_Worker_Progress* MakeWorkerDialog() { return new Gui_Worker_Dialog; }

}  // namespace

Gui_Worker_Dialog::Gui_Worker_Dialog() = default;

Gui_Worker_Dialog::~Gui_Worker_Dialog() = default;

void Gui_Worker_Dialog::Register() { Gfc_Worker::SetProgressMaker(&MakeWorkerDialog); }

Osc_Hook<Gui_Worker_Dialog::Pause_Function>& Gui_Worker_Dialog::PauseFunctionHook() { return g_pause; }

bool Gui_Worker_Dialog::Open(unsigned itemCount, const CString& title, const CString& text, CWnd* parent) {
    // The dialog counts in int, so a larger count could not be converted for SetRange.
    if (itemCount == 0 || itemCount > static_cast<unsigned>(INT_MAX)) return false;
    m_total = itemCount;
    m_position = 0;
    m_dialog.reset(new Gui_Progress_Dialog(title, false, true, kShowDelayMs, 0, text));
    if (!m_dialog->create(parent)) {
        m_dialog.reset();
        return false;
    }
    m_dialog->SetRange(0, static_cast<int>(itemCount));
    return true;
}

bool Gui_Worker_Dialog::SetText(const CString& text) {
    if (!m_dialog) return true;
    // Passing the stored position again changes the text without moving the bar.
    m_dialog->setPosition(m_position, text);
    return !m_dialog->pumpMessages();
}

bool Gui_Worker_Dialog::Update(unsigned itemIndex, const CString& text) {
    if (!m_dialog) return true;
    m_position = static_cast<int>(itemIndex);
    m_dialog->setPosition(m_position, text);
    if (m_dialog->pumpMessages()) return false;
    if (itemIndex == m_total) {
        const Pause_Function pause = g_pause.Get();
        (pause ? pause : &PumpWhilePausing)(*m_dialog, kFullBarPauseMs);
    }
    // Asked afresh because the user may have cancelled during the pause.
    return !m_dialog->isCancelled();
}
