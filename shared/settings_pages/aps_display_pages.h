// Aps_Display_Pages: the display settings (Aps_Display_Settings) shown on their own, in the
// "Answering Properties" sheet: display context 0 shows the calling side's "Display" page
// (when the program shows itself for people I call), 1 the answering side's (for callers, and
// the glimmer of new events).
//
// Aps_EditMyUniqueName: the "My Unique Name" dialog over the answering side's connect
// settings, which hold the name callers reach the user by.
#pragma once

#include <afxwin.h>

#include "settings/aps_connect_settings.h"
#include "settings/aps_display_settings.h"
#include "settings_pages/aps_page_ids.h"
#include "settings_pages/aps_record_pages.h"

class Aps_Display_Pages : public Aps_Record_Pages<Aps_Display_Pages, Aps_Display_Settings> {
public:
    enum Context { CallingSide = 0, AnsweringSide = 1 };

    explicit Aps_Display_Pages(Aps_Display_Settings& record);

    // The page of the record's display context; any other context throws Exc_Bad_Data.
    void addPages(CPropertySheet* sheet) override;
    CString getTitle() override;
    void doDataExchange(CWnd* host, CDataExchange* dx) override;
};

// Shows the answering side's unique name for editing; true on OK (the record then holds the
// new name, else it is as it was). An empty name is refused with its message.
bool Aps_EditMyUniqueName(Aps_Connect_Settings& answer, CWnd* parent);
