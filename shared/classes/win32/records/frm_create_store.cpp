// Frm_CreateStore (classes/records/frmstore.h) lives in the Win32-bound part: the registry and file
// stores it makes are bound to the registry and the file system.
#include "classes/base/exc_logic.h"
#include "classes/records/frmstore.h"
#include "classes/records/gfcmemco.h"
#include "classes/win32/records/filfixco.h"
#include "classes/win32/records/gfcregco.h"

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
