/*
 * Supplies what stores share whatever their medium: the check of the prototype, the protection of
 * look-up keys, and the text form of a whole store, built from the store's own virtual operations.
 */
#include "classes/records/gfccont.h"

#include <memory>

#include "classes/base/exc_runtime.h"
#include "classes/records/gfcrecst.h"

std::istream& operator>>(std::istream& is, Gfc_Contained& record) { return record.Read(is); }

std::ostream& operator<<(std::ostream& os, const Gfc_Contained& record) { return record.Write(os); }

int operator==(const Gfc_Contained& a, const Gfc_Contained& b) { return a.Compare(b) == 0 ? 1 : 0; }

int operator!=(const Gfc_Contained& a, const Gfc_Contained& b) { return a.Compare(b) != 0 ? 1 : 0; }

Gfc_Container::Gfc_Container(Gfc_Contained* prototype) : m_prototype(prototype) {
    if (!m_prototype) EXC_THROW(new Exc_Null_Ptr);
}

Gfc_Container::~Gfc_Container() = default;

Gfc_Container::Stable_Key::Stable_Key(Gfc_Contained* key, const Gfc_Container& store) : m_key(key) {
    if (!key) EXC_THROW(new Exc_Null_Ptr);
    // Only the prototype is overwritten by reads, so any other key is used in place without a
    // copy.
    if (key == store.GetPrototype()) {
        m_copy.reset(key->Clone(true));
        if (!m_copy) EXC_THROW(new Exc_Null_Ptr);
        m_key = m_copy.get();
    }
}

std::ostream& Gfc_Container::Write(std::ostream& os) {
    // Records are fetched with GetAt, so writing a store replaces the prototype's contents.
    return Gfc_Record_Stream::Write(
        os, GetStreamFlag(), [this] { return GetCount(); }, [this](int index) { return GetAt(index); });
}

std::istream& Gfc_Container::Read(std::istream& is) {
    {
        std::istream::sentry ok(is, true);
        if (!ok) return is;
    }
    // Incoming records need an object of their own: Contains reads held records into the prototype
    // and would overwrite one parsed there. If a key occurs twice in the text, the later record
    // updates the earlier.
    std::unique_ptr<Gfc_Contained> scratch(m_prototype->Clone(false));
    if (!scratch) EXC_THROW(new Exc_Null_Ptr);
    return Gfc_Record_Stream::Read(is, *scratch, GetStreamFlag(), [this](Gfc_Contained& record) {
        // Contains leaves the cursor on the held record, which Update then overwrites.
        if (Contains(&record))
            Update(&record);
        else
            Insert(&record);
    });
}
