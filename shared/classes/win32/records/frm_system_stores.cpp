/*
 * Supplies one factory function for each of the two system storage kinds and hands their addresses
 * to the record tables; a factory call makes a new container around the given prototype.
 */
#include "classes/win32/records/frm_system_stores.h"

#include "classes/records/frmstore.h"
#include "classes/win32/records/filfixco.h"
#include "classes/win32/records/gfcregco.h"

namespace {

Gfc_Container* MakeRegistryStore(Gfc_Contained* prototype) { return new Gfc_Registry_Container(prototype); }

Gfc_Container* MakeFixedLengthFileStore(Gfc_Contained* prototype) { return new Fil_Fixed_Len_Container(prototype); }

}  // namespace

void Frm_RegisterSystemStores() {
    Frm_RegisterStore(Frm_Storage_Registry, &MakeRegistryStore);
    Frm_RegisterStore(Frm_Storage_Fixed_Len_File, &MakeFixedLengthFileStore);
}
