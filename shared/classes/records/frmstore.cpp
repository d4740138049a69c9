#include "classes/records/frmstore.h"

#include <atomic>

#include "classes/base/exc_logic.h"
#include "classes/records/gfcmemco.h"

namespace {

Gfc_Container* MakeMemoryStore(Gfc_Contained* prototype) { return new Gfc_Memory_Container(prototype); }

constexpr int kStorageKinds = 3;

bool IsKnownKind(int storageKind) { return storageKind >= 0 && storageKind < kStorageKinds; }

// The maker of each kind, indexed by the kind; atomic, so a table that opens its store on
// another thread reads a whole pointer.
std::atomic<Frm_Store_Maker>& MakerOf(int storageKind) {
    static std::atomic<Frm_Store_Maker> makers[kStorageKinds] = {{nullptr}, {&MakeMemoryStore}, {nullptr}};
    return makers[storageKind];
}

}  // namespace

bool Frm_StoreHasQualifier(int storageKind) {
    return storageKind == Frm_Storage_Registry || storageKind == Frm_Storage_Fixed_Len_File;
}

void Frm_RegisterStore(int storageKind, Frm_Store_Maker maker) {
    if (!IsKnownKind(storageKind)) EXC_THROW(new Exc_Bad_Parameter);
    MakerOf(storageKind).store(maker);
}

Gfc_Container* Frm_CreateStore(int storageKind, Gfc_Contained* prototype) {
    if (!IsKnownKind(storageKind)) EXC_THROW(new Exc_Bad_Parameter);
    const Frm_Store_Maker maker = MakerOf(storageKind).load();
    if (!maker) EXC_THROW(new Exc_Not_Implemented);
    return maker(prototype);
}
