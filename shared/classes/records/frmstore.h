// The one place where a record table's store is made from its storage kind. Each kind of
// medium adds its store to Frm_CreateStore, which the Win32-bound part defines
// (classes/win32/records/frm_create_store.cpp): the registry and file stores live there.
#pragma once

#include "classes/records/gfccont.h"

// The storage kinds of record tables.
enum Frm_Storage_Kind {
    Frm_Storage_Registry = 0,        // one registry key per table, one value per record
    Frm_Storage_Memory = 1,          // in memory, for the life of the table
    Frm_Storage_Fixed_Len_File = 2,  // a ".Dat" file of fixed-size slots
};

// True for the kinds whose store lives on a medium and is told the table's qualifier and
// auxiliary name when it is made.
bool Frm_StoreHasQualifier(int storageKind);

// A new store of the kind, bound to the table's prototype record; the caller owns it.
// Throws Exc_Bad_Parameter for an unknown kind, and Exc_Not_Implemented for a kind whose
// store this build does not have yet.
Gfc_Container* Frm_CreateStore(int storageKind, Gfc_Contained* prototype);
