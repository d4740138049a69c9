/*
 * Makes the record container that belongs to a storage kind, and tells whether that kind goes with
 * a qualifier.
 */
#include "classes/frmstore.h"

#include "classes/exc_logic.h"
#include "classes/filfixco.h"
#include "classes/gfcmemco.h"
#include "classes/gfcregco.h"

bool Frm_StoreHasQualifier(int storageKind) {
    return storageKind == Frm_Storage_Registry || storageKind == Frm_Storage_Fixed_Len_File;
}

// The caller receives a container made with new; a kind without a case ends in Exc_Bad_Parameter.
Gfc_Container* Frm_CreateStore(int storageKind, Gfc_Contained* prototype) {
    switch (storageKind) {
    case Frm_Storage_Memory:
        return new Gfc_Memory_Container(prototype);
    case Frm_Storage_Registry:
        return new Gfc_Registry_Container(prototype);
    case Frm_Storage_Fixed_Len_File:
        return new Fil_Fixed_Len_Container(prototype);
    default:
        EXC_THROW(new Exc_Bad_Parameter);
    }
}
