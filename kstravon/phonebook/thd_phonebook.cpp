#include "phonebook/thd_phonebook.h"

#include "entries/aps_entry_windows.h"

Thd_Phonebook::Thd_Phonebook() : Thd_Program_Window(Aps_Phonebook_Window_Class) {}
