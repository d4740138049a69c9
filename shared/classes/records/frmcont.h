// Frm_Container<T>: the typed table of records of one record type T (derived from
// Gfc_Contained). It owns one T, the prototype, into which every operation copies the record
// it yields, and returns that: a result is valid until the next call on the table; callers
// copy what they keep. It chooses its store by the storage kind given at construction
// (frmstore.h) and makes it on the first operation that needs one, so a table built on the
// stack for one look-up costs only its prototype. An unusable kind fails on that first
// operation, and on every later one: the table stays without a store.
//
// One table has one cursor, its store's; iterators and the cursor operations move it. No lock:
// a table is used by one thread at a time.
#pragma once

#include <istream>
#include <memory>
#include <ostream>

#include "classes/records/frmbase.h"
#include "classes/records/frmiter.h"
#include "classes/records/frmstore.h"
#include "classes/base/gfccast.h"
#include "classes/records/gfccont.h"
#include "classes/records/gfcrecst.h"

template <class T>
class Frm_Container : public Frm_Container_Base {
public:
    explicit Frm_Container(int storageKind) : m_storageKind(storageKind) {}
    // A fresh prototype and no store: the copy opens its own store on first use, with the
    // other table's kind, qualifier and auxiliary name.
    Frm_Container(const Frm_Container& other) : Frm_Container_Base(other), m_storageKind(other.m_storageKind) {
        other.CopyNames(m_pendingQualifier, m_pendingAuxName);
    }
    // Drops the own store (made again on next use) and takes the other's kind and names; the
    // prototype keeps its contents.
    Frm_Container& operator=(const Frm_Container& other) {
        if (this == &other) return *this;
        CString qualifier, auxName;
        other.CopyNames(qualifier, auxName);
        m_store.reset();
        m_pendingQualifier = qualifier;
        m_pendingAuxName = auxName;
        m_storageKind = other.m_storageKind;
        return *this;
    }
    ~Frm_Container() override = default;

    // Makes the store of the table's kind unless it exists.
    void EnsureStore() {
        if (m_store) return;
        std::unique_ptr<Gfc_Container> store(Frm_CreateStore(m_storageKind, &m_prototype));
        if (!store) EXC_THROW(new Exc_Null_Ptr);
        if (Frm_StoreHasQualifier(m_storageKind)) {
            store->SetQualifier(m_pendingQualifier);
            store->SetAuxName(m_pendingAuxName);
        }
        m_store = std::move(store);
    }

    // The untyped face: a record is checked to be exactly T (Exc_Null_Ptr, Exc_Bad_Cast)
    // before the typed operation runs, so neither the table nor its store changes.
    Gfc_Contained* Insert(Gfc_Contained* record) override { return Insert(Gfc_Exact_Cast<T>(record)); }
    void Remove(Gfc_Contained* key) override { Remove(Gfc_Exact_Cast<T>(key)); }
    Gfc_Contained* Update(Gfc_Contained* record) override { return Update(Gfc_Exact_Cast<T>(record)); }
    Gfc_Contained* Find(Gfc_Contained* key) override { return Find(Gfc_Exact_Cast<T>(key)); }
    int IndexOf(Gfc_Contained* key) override { return IndexOf(Gfc_Exact_Cast<T>(key)); }
    bool Contains(Gfc_Contained* key) override { return Contains(Gfc_Exact_Cast<T>(key)); }

    // The typed operations; a table class may replace them. Those without a record argument
    // answer T* for the untyped face too.
    virtual T* Insert(T* record) { return AsRecord(Store().Insert(record)); }
    virtual void Remove(T* key) { Store().Remove(key); }
    virtual T* Update(T* record) { return AsRecord(Store().Update(record)); }
    virtual bool Contains(T* key) { return Store().Contains(key); }
    virtual T* Find(T* key) { return AsRecord(Store().Find(key)); }
    virtual int IndexOf(T* key) { return Store().IndexOf(key); }
    T* GetAt(int index) override { return AsRecord(Store().GetAt(index)); }
    T* GetCurrent() override { return AsRecord(Store().GetCurrent()); }
    T* GetFirst() override { return AsRecord(Store().GetFirst()); }
    T* GetLast() override { return AsRecord(Store().GetLast()); }
    T* GetNext() override { return AsRecord(Store().GetNext()); }
    T* GetPrevious() override { return AsRecord(Store().GetPrevious()); }
    // A new default record, owned by the caller; makes no store.
    T* NewRecord() override {
        std::unique_ptr<Gfc_Contained> record(m_prototype.Clone(false));
        T* typed = Gfc_Exact_Cast<T>(record.get());
        record.release();
        return typed;
    }

    void RemoveCurrent() override { Store().RemoveCurrent(); }
    const CString& GetQualifier() override { return Store().GetQualifier(); }
    const CString& GetAuxName() override { return Store().GetAuxName(); }
    bool IsFirst() override { return Store().IsFirst(); }
    bool IsLast() override { return Store().IsLast(); }
    int GetCount() override { return Store().GetCount(); }
    void Refresh() override { Store().Refresh(); }
    const CString& SetQualifier(const CString& qualifier) override { return Store().SetQualifier(qualifier); }
    const CString& SetAuxName(const CString& auxName) override { return Store().SetAuxName(auxName); }
    // An iterator over this table, owned by the caller; makes no store.
    Frm_Iterator_Base* CreateIterator() override { return new Frm_Iterator<T>(this); }

    // The store's stream flag: set, it makes the whole-table stream operators stream each
    // record with its flag set.
    bool GetStreamFlag() { return Store().GetStreamFlag(); }
    void SetStreamFlag(bool flag) { Store().SetStreamFlag(flag); }

private:
    Gfc_Container& Store() {
        EnsureStore();
        return *m_store;
    }
    // The qualifier and auxiliary name a copy of this table starts with.
    void CopyNames(CString& qualifier, CString& auxName) const {
        if (m_store) {
            qualifier = m_store->GetQualifier();
            auxName = m_store->GetAuxName();
        } else {
            qualifier = m_pendingQualifier;
            auxName = m_pendingAuxName;
        }
    }
    static T* AsRecord(Gfc_Contained* record) {
        return record ? &Gfc_Reference_Cast<T>(*record) : nullptr;
    }

    T m_prototype;  // every result is returned in it
    int m_storageKind;
    CString m_pendingQualifier;  // handed to a store on a medium when it is made
    CString m_pendingAuxName;
    std::unique_ptr<Gfc_Container> m_store;  // made on first use; goes before the prototype
};

// The whole table as text, in the stores' form: "(" count " ," record " ," ... ")".
template <class T>
std::ostream& operator<<(std::ostream& os, Frm_Container<T>& table) {
    {
        std::ostream::sentry ok(os);
        if (!ok) return os;  // a failed stream makes no store
    }
    return Gfc_Record_Stream::Write(
        os, table.GetStreamFlag(), [&table] { return table.GetCount(); },
        [&table](int index) { return table.GetAt(index); });
}

// Reads a whole table and merges it: records whose key the table holds are updated, the others
// inserted. Stops at the first record that cannot be read whole, with the stream failed.
template <class T>
std::istream& operator>>(std::istream& is, Frm_Container<T>& table) {
    {
        std::istream::sentry ok(is, true);
        if (!ok) return is;  // a failed stream makes no store
    }
    T record;
    return Gfc_Record_Stream::Read(is, record, table.GetStreamFlag(), [&table, &record](Gfc_Contained&) {
        if (table.Contains(&record))
            table.Update(&record);
        else
            table.Insert(&record);
    });
}
