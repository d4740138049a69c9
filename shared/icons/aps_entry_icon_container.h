// Aps_Entry_Icon_Container: the icon table ("\Icon Table" below the program's base key; one
// registry value per icon, named by its id). It gives new icons their ids (the counter of
// aps_icon_id_counter.h), fills itself with the program's own icons at the first run, and takes
// icon files dropped on the icon list.
//
// Whole-table text form (backup and restore): "(" count " ," icon " ," ... ")"; reading merges
// (icons of a known id are updated, others inserted) and then sets the counter past the largest
// id of the table.
#pragma once

#include <istream>
#include <ostream>
#include <vector>

#include "icons/aps_entry_icon.h"
#include "settings/aps_table.h"

class Aps_Entry_Icon_Container : public Aps_Table<Aps_Entry_Icon_Container, Aps_Entry_Icon> {
public:
    // The next icon id (see Aps_Icon_Id_Counter).
    int nextId();
    // When the table is empty: the default icon (id 0, resource 573), then the 63 built-in icons,
    // the k-th with the next id and resource 1615 + k. A table with icons is left alone.
    void seedBuiltInIcons();
    // Sets the counter past the largest id of the table (after the table was replaced).
    void resetIdCounter();

    // Dropped files are taken only when every one of them is an icon file (".ico", case
    // ignored) and there is at least one.
    static bool AreIconFiles(const std::vector<CString>& paths);
    // Each file becomes a new icon with the next id; the number added.
    int addIconFiles(const std::vector<CString>& paths);

    BOOL CanAcceptDrop(COleDataObject* data, DWORD keyState) override;
    int DoDrop(COleDataObject* data, DWORD keyState, DWORD dropEffect, DWORD allowedEffects, POINT point) override;

private:
    CString CounterTableKey();
};

std::ostream& operator<<(std::ostream& os, Aps_Entry_Icon_Container& table);
std::istream& operator>>(std::istream& is, Aps_Entry_Icon_Container& table);
