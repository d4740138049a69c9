// Thd_Kestravon: the window thread of one entry, named after the entry; its frame's class is
// "Kestravon_" + the entry's name. The start dispatcher finds it by that name.
#pragma once

#include "threads/thd_program_window.h"

class Thd_Kestravon : public Thd_Program_Window {
public:
    // Not found: "Entry %1 not found".
    static constexpr UINT kEntryNotFoundString = 15293;

    explicit Thd_Kestravon(const CString& entryName);

    // Starts the thread for the entry. Throws Exc_Application (kEntryNotFoundString) when the
    // phonebook has no such entry. show: the window is to be shown (else it starts minimised).
    bool Start(bool show);

    const CString& GetEntryName() const { return m_entryName; }
    bool IsShownAtStart() const { return m_show; }

private:
    CString m_entryName;
    bool m_show = true;
};
