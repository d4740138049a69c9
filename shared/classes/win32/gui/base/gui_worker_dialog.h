// Gui_Worker_Dialog: the progress display of long work (Gfc_Worker): a progress dialog that
// shows itself only when the work lasts longer than kShowDelayMs, counts the items and names
// each, and lets the user cancel. When the bar is full it stays a moment (kFullBarPauseMs),
// so the user sees the work end. It runs on the thread of the work, which it pumps at every
// step.
#pragma once

#include <memory>

#include "classes/base/osc_hook.h"
#include "classes/gui/gfc_worker.h"

class Gui_Progress_Dialog;

class Gui_Worker_Dialog : public Gfc_Worker_Progress {
public:
    static constexpr UINT kShowDelayMs = 2000;
    static constexpr UINT kFullBarPauseMs = 500;

    Gui_Worker_Dialog();
    // Closes the dialog.
    ~Gui_Worker_Dialog() override;

    // The dialog for itemCount items, the text as its item line's prefix; false when it
    // cannot be made (or there are no items).
    bool Open(unsigned itemCount, const CString& title, const CString& text, CWnd* parent) override;
    // The item line's text; false when the user has cancelled.
    bool SetText(const CString& text) override;
    // Moves to the item with its text; false when the user has cancelled. The last position
    // (the item count) pauses kFullBarPauseMs.
    bool Update(unsigned itemIndex, const CString& text) override;

    // The dialog, or null before Open.
    Gui_Progress_Dialog* getDialog() const { return m_dialog.get(); }

    // Makes Gfc_Worker's progress displays worker dialogs (at the start of the program).
    static void Register();

    // How the pause at the full bar passes: by default (none installed) the thread keeps
    // handling its messages meanwhile. Tests install their own.
    using Pause_Function = void (*)(Gui_Progress_Dialog& dialog, UINT milliseconds);
    static Osc_Hook<Pause_Function>& PauseFunctionHook();

private:
    std::unique_ptr<Gui_Progress_Dialog> m_dialog;
    unsigned m_total = 0;
    int m_position = 0;
};
