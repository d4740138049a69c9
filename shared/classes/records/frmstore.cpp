#include "classes/records/frmstore.h"

bool Frm_StoreHasQualifier(int storageKind) {
    return storageKind == Frm_Storage_Registry || storageKind == Frm_Storage_Fixed_Len_File;
}
