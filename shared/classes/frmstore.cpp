#include "classes/frmstore.h"

#include "classes/exc_logic.h"
#include "classes/gfcmemco.h"
#include "classes/gfcregco.h"

bool Frm_StoreHasQualifier(int storageKind) {
    return storageKind == Frm_Storage_Registry || storageKind == Frm_Storage_Fixed_Len_File;
}

Gfc_Container* Frm_CreateStore(int storageKind, Gfc_Contained* prototype) {
    switch (storageKind) {
    case Frm_Storage_Memory:
        return new Gfc_Memory_Container(prototype);
    case Frm_Storage_Registry:
        return new Gfc_Registry_Container(prototype);
    case Frm_Storage_Fixed_Len_File:
        // Not built yet: a table of this kind must fail loudly, not fall back to memory and
        // lose its records when it ends.
        EXC_THROW(new Exc_Not_Implemented);
    default:
        EXC_THROW(new Exc_Bad_Parameter);
    }
}
