// Making a new entry, as the phonebook's New Entry and the new-entry wizard's own thread do:
// the entry starts as a copy of the template (the properties for new entries) and runs the
// new-entry wizard over it.
#pragma once

#include <afxwin.h>

#include "entries/aps_kestravon_entry.h"

// Runs the wizard over the entry, loaded from the template first; on Finish with the choice to
// add an entry, stores it: the entry of that name is updated when the phonebook holds one (the
// user agreed on the name page to replace it), else the entry is inserted. True when an entry
// was stored; false when the wizard was cancelled or made instructions for somebody else.
bool Aps_RunNewEntryWizard(Aps_Kestravon_Entry& entry, CWnd* parent);

// After an entry was made: the first-steps box for a first entry, when the phonebook now holds
// exactly one. Whether it was shown.
bool Aps_ShowFirstEntryStepsIfFirst(CWnd* parent);
