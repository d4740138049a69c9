#include "phonebook/new_entry.h"

#include "entries/aps_kestravon_entry_container.h"
#include "entry_pages/aps_entry_pages.h"
#include "classes/win32/gui/dialogs/gui_wizard.h"
#include "firststeps/gui_how_to_begin_dialog.h"

bool Aps_RunNewEntryWizard(Aps_Kestravon_Entry& entry, CWnd* parent) {
    entry.loadNewEntryDefaults();
    entry.setDialogMode(Aps_Kestravon_Entry::NewEntryWizard);
    Aps_Entry_Pages pages(entry);
    Gui_Wizard wizard(&pages, 0, parent, 0);
    if (wizard.DoModal() != IDOK) return false;
    // The other choice, help somebody else get set up, stored its instructions itself.
    if (entry.getWizardChoice() != 0) return false;
    Aps_Kestravon_Entry_Container table;
    table.Refresh();
    // A copy keeps its settings in the tables of the name it carries now.
    Aps_Kestravon_Entry stored(entry);
    // Replacing an entry keeps what belongs to it (its queue, its notes, its history): it is
    // updated, never removed and made again.
    if (table.containsName(stored.getName()))
        table.Update(&stored);
    else
        table.Insert(&stored);
    return true;
}

bool Aps_ShowFirstEntryStepsIfFirst(CWnd* parent) {
    Aps_Kestravon_Entry_Container table;
    table.Refresh();
    if (table.GetCount() != 1) return false;
    Gui_How_To_Begin_Dialog box(Gui_How_To_Begin_Dialog::kFirstEntryTemplate, parent);
    box.DoModal();
    return true;
}
