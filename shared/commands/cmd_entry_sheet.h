// How the entry commands show an entry's sheet (its pages in the sheet of the entry's dialog
// mode), modally over the program's main window. One seam: tests answer for the user.
#pragma once

#include <afxwin.h>

#include <functional>

#include "classes/base/osc_hook.h"

class Aps_Kestravon_Entry;

// Edits the entry in place; IDOK or IDCANCEL. overwriteAgreed gets the name of another entry
// the user already agreed, on the sheet's pages, to overwrite (empty when none).
using Cmd_Entry_Sheet_Runner = std::function<INT_PTR(Aps_Kestravon_Entry& entry, CString& overwriteAgreed)>;
// Empty (as the program leaves it): the entry's pages in a property sheet.
Osc_Hook<Cmd_Entry_Sheet_Runner>& Cmd_EntrySheetRunnerHook();

INT_PTR Cmd_RunEntrySheet(Aps_Kestravon_Entry& entry, CString& overwriteAgreed);
