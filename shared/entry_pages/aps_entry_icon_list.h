// The icon list of the entry's pages ("Description", "New Entry Name and Icon"): the icons of
// the icon table in a list view, each item carrying its icon's id, and the one the entry uses
// selected. An icon that cannot be drawn (a file that is gone) is left out of the list.
#pragma once

#include <windows.h>

// Refills the list from the icon table and selects the icon of that id (none when absent).
void Aps_FillIconList(HWND list, int selectedId);
// The id of the selected icon; -1 when none is selected.
int Aps_SelectedIconId(HWND list);
// Selects the icon of that id and shows it; false when the list does not hold it.
bool Aps_SelectIconInList(HWND list, int iconId);
