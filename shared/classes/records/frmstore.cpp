/*
 * Turns a storage kind into a new store through a table of maker functions, which registration
 * fills and creation reads, both refusing an unknown kind before they touch the table.
 */
#include "classes/records/frmstore.h"

#include "classes/base/exc_logic.h"
#include "classes/base/osc_hook.h"
#include "classes/records/gfcmemco.h"

namespace {

Gfc_Container* MakeMemoryStore(Gfc_Contained* prototype) { return new Gfc_Memory_Container(prototype); }

constexpr int kStorageKinds = 3;

// Guards the array index: with three kinds, 0 to 2 pass, while -1 and 3 are refused.
bool IsKnownKind(int storageKind) { return storageKind >= 0 && storageKind < kStorageKinds; }

// The registered maker of each kind, indexed by the kind; a table may open its store on any
// thread.
Osc_Hook<Frm_Store_Maker> g_storeMakers[kStorageKinds];

}  // namespace

bool Frm_StoreHasQualifier(int storageKind) {
    return storageKind == Frm_Storage_Registry || storageKind == Frm_Storage_Fixed_Len_File;
}

void Frm_RegisterStore(int storageKind, Frm_Store_Maker maker) {
    if (!IsKnownKind(storageKind)) EXC_THROW(new Exc_Bad_Parameter);
    g_storeMakers[storageKind].Set(maker);
}

Gfc_Container* Frm_CreateStore(int storageKind, Gfc_Contained* prototype) {
    if (!IsKnownKind(storageKind)) EXC_THROW(new Exc_Bad_Parameter);
    Frm_Store_Maker maker = g_storeMakers[storageKind].Get();
    // The built-in maker stands in only when none is registered, so a registered memory maker
    // wins.
    if (!maker && storageKind == Frm_Storage_Memory) maker = &MakeMemoryStore;
    if (!maker) EXC_THROW(new Exc_Not_Implemented);
    return maker(prototype);
}
