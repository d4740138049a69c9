// Thd_Phonebook: the phonebook window's thread, named after its frame's class
// "KestravonPhonebookFrameClass".
#pragma once

#include "programframe/thd_program_window.h"

class Thd_Phonebook : public Thd_Program_Window {
public:
    Thd_Phonebook();
};
