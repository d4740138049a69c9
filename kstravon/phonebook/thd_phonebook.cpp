/*
 * Gives the window thread its frame class, its title, with a built-in text when the string does
 * not load, and its opened frame.
 */
#include "phonebook/thd_phonebook.h"

#include "entries/aps_entry_windows.h"
#include "phonebook/aps_phonebook_mainframe.h"
#include "phonebook/phonebook_ids.h"

Thd_Phonebook::Thd_Phonebook() : Thd_Program_Window(Aps_Phonebook_Window_Class) {}

CString Thd_Phonebook::FrameTitle() const {
    CString title;
    if (!title.LoadString(IDS_PHONEBOOK_TITLE)) title = "Kestravon+ Phonebook";
    return title;
}

CWnd* Thd_Phonebook::CreateFrame() { return Aps_Phonebook_MainFrame::Open(); }
