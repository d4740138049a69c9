// Thd_Phonebook: the phonebook window's thread, named after its frame's class
// "KestravonPhonebookFrameClass"; its window is Aps_Phonebook_MainFrame. Like every window
// thread of the program it holds one reference on answer mode while it runs
// (Thd_Program_Window), which keeps the program running while the phonebook is open.
#pragma once

#include "programframe/thd_program_window.h"

class Thd_Phonebook : public Thd_Program_Window {
public:
    Thd_Phonebook();

protected:
    CString FrameTitle() const override;
    CWnd* CreateFrame() override;
};
