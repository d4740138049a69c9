/*
 * Runs the new-entry wizard on its own thread, without a parent window. InitInstance takes a
 * window reference on the doorman, Run shows the wizard, and ExitInstance gives back the reference
 * only if m_holdsAnswerMode says one was taken.
 */
#include "phonebook/thd_new_entry_wizard.h"

#include "answermode/thd_doorman.h"
#include "entries/aps_kestravon_entry.h"
#include "phonebook/new_entry.h"

Thd_New_Entry_Wizard::Thd_New_Entry_Wizard() { SetName("Thd_New_Entry_Wizard"); }

BOOL Thd_New_Entry_Wizard::InitInstance() {
    if (Thd_Doorman* doorman = Thd_Doorman::Instance()) {
        doorman->AddWindowReference();
        m_holdsAnswerMode = true;
    }
    return Thd_Worker::InitInstance();
}

int Thd_New_Entry_Wizard::Run() {
    Aps_Kestravon_Entry entry;
    if (Aps_RunNewEntryWizard(entry, nullptr)) Aps_ShowFirstEntryStepsIfFirst(nullptr);
    return 0;
}

int Thd_New_Entry_Wizard::ExitInstance() {
    if (m_holdsAnswerMode) {
        m_holdsAnswerMode = false;
        if (Thd_Doorman* doorman = Thd_Doorman::Instance()) doorman->ReleaseWindowReference();
    }
    return Thd_Worker::ExitInstance();
}
