// The one place where a record table's store is made from its storage kind. The memory store
// is built in; the stores on the system's media (the registry, ".Dat" files) live in the
// Windows-bound half, which registers them when the program starts
// (Frm_RegisterSystemStores, classes/win32/records/frm_system_stores.h).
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

// Makes a new store of one kind, bound to the table's prototype record; the caller owns it.
using Frm_Store_Maker = Gfc_Container* (*)(Gfc_Contained* prototype);
// Makes the stores of the kind with maker from now on (null: the kind's own again, none for a
// medium, the built-in store for memory), replacing the maker registered before. Registered
// while the program starts, before the first table opens its store. An unknown kind:
// Exc_Bad_Parameter.
void Frm_RegisterStore(int storageKind, Frm_Store_Maker maker);

// A new store of the kind, bound to the table's prototype record; the caller owns it.
// Throws Exc_Bad_Parameter for an unknown kind, and Exc_Not_Implemented for a kind whose
// store is not registered in this program.
Gfc_Container* Frm_CreateStore(int storageKind, Gfc_Contained* prototype);
