// Records and stores. A record is an object that derives from Gfc_Contained; a store derives
// from Gfc_Container and keeps records of one type in the registry, in a fixed-length record
// file or in memory. Programs reach stores only through the typed record table
// (Frm_Container<T>), which creates its store on first use.
//
// Every store operation that yields a record copies it into the table's prototype record and
// returns the prototype: the result is valid until the next call on the same store, and the
// caller never owns it. Records made by Clone belong to the caller.
#pragma once

#include <afx.h>
#include <istream>
#include <memory>
#include <ostream>

class Gfc_Contained {
public:
    Gfc_Contained() = default;
    Gfc_Contained(const Gfc_Contained& other) = default;
    Gfc_Contained& operator=(const Gfc_Contained& other) = default;

    // The record type's text form, written and read field by field.
    virtual std::istream& Read(std::istream& is) = 0;
    virtual std::ostream& Write(std::ostream& os) const = 0;
    // 0 when the other record has the same key; otherwise negative or positive by the record
    // type's order. Stores always call it on the stored record with the caller's key record.
    virtual int Compare(const Gfc_Contained& other) const = 0;
    // A new record of this record's most-derived type: a copy when copyContents is true, a
    // default record when false. The caller owns it.
    virtual Gfc_Contained* Clone(bool copyContents) const = 0;
    // Copies the other record's contents into this one. The other record must be of the same
    // record type: convert it with Gfc_Reference_Cast (gfccast.h), which throws Exc_Bad_Cast.
    virtual void Assign(const Gfc_Contained& other) = 0;
    virtual ~Gfc_Contained() = default;

    // Asks the record to carry in the same stream what it otherwise keeps in tables of its
    // own. Set only while a whole table is streamed.
    bool GetStreamFlag() const { return m_streamFlag != 0; }
    void SetStreamFlag(bool flag) { m_streamFlag = flag ? 1 : 0; }

private:
    unsigned char m_streamFlag = 0;
};

std::istream& operator>>(std::istream& is, Gfc_Contained& record);
std::ostream& operator<<(std::ostream& os, const Gfc_Contained& record);

// Two records are the same record when a's Compare with b gives 0; any other result, negative
// or positive, makes them different.
int operator==(const Gfc_Contained& a, const Gfc_Contained& b);
int operator!=(const Gfc_Contained& a, const Gfc_Contained& b);

class Gfc_Container {
public:
    // The prototype is the owning table's record, through which every result is returned; it
    // is not owned and must outlive the store. A null prototype throws Exc_Null_Ptr.
    explicit Gfc_Container(Gfc_Contained* prototype);

    // The whole store as text: "(" count " ," then each record followed by " ," then ")".
    // Reading merges: records whose key is held are updated, the others inserted. It stops at
    // the first record that cannot be read whole and leaves the stream failed.
    virtual std::istream& Read(std::istream& is);
    // Adds a copy of the record as a new one and returns the prototype holding it. A key that
    // is already held is the store's own rule.
    virtual Gfc_Contained* Insert(Gfc_Contained* record) = 0;
    virtual std::ostream& Write(std::ostream& os);
    virtual ~Gfc_Container();

    virtual Gfc_Contained* GetAt(int index) = 0;
    // Removes the record with the key's key; Exc_Object_Not_Found when there is none.
    virtual void Remove(Gfc_Contained* key) = 0;
    virtual void RemoveCurrent() = 0;
    // Overwrites the record at the cursor, whatever its key: place the cursor with Find or
    // Contains first.
    virtual Gfc_Contained* Update(Gfc_Contained* record) = 0;
    // Cursor to the record with the key's key; Exc_Object_Not_Found when there is none.
    virtual Gfc_Contained* Find(Gfc_Contained* key) = 0;
    virtual Gfc_Contained* GetCurrent() = 0;
    virtual Gfc_Contained* GetFirst() = 0;
    virtual Gfc_Contained* GetLast() = 0;
    virtual Gfc_Contained* GetPrevious() = 0;
    virtual Gfc_Contained* GetNext() = 0;
    // The position of the record with the key's key, -1 when there is none.
    virtual int IndexOf(Gfc_Contained* key) = 0;
    // When true, the cursor is left on the matching record, ready for Update or RemoveCurrent.
    virtual bool Contains(Gfc_Contained* key) = 0;
    // Selects one of several tables of the same record type (a registry sub-key, a file-name
    // suffix). The auxiliary name is kept beside it and has no meaning to the store.
    virtual const CString& GetQualifier() = 0;
    virtual const CString& GetAuxName() = 0;
    virtual bool IsFirst() = 0;
    virtual bool IsLast() = 0;
    virtual int GetCount() = 0;
    // Brings the store up to date with its medium.
    virtual void Refresh() = 0;
    // A store on a medium re-opens itself on the next access after a new qualifier.
    virtual const CString& SetQualifier(const CString& qualifier) = 0;
    virtual const CString& SetAuxName(const CString& auxName) = 0;

    bool GetStreamFlag() const { return m_streamFlag != 0; }
    void SetStreamFlag(bool flag) { m_streamFlag = flag ? 1 : 0; }

protected:
    Gfc_Contained* GetPrototype() const { return m_prototype; }

    // The key a lookup (Find, IndexOf, Contains) compares with. A caller may pass the
    // prototype itself, which every record the lookup reads overwrites: then the lookup works
    // on a copy taken first. A null key throws Exc_Null_Ptr.
    class Stable_Key {
    public:
        Stable_Key(Gfc_Contained* key, const Gfc_Container& store);
        Stable_Key(const Stable_Key&) = delete;
        Stable_Key& operator=(const Stable_Key&) = delete;
        Gfc_Contained& Get() const { return *m_key; }

    private:
        std::unique_ptr<Gfc_Contained> m_copy;
        Gfc_Contained* m_key;
    };

private:
    Gfc_Container(const Gfc_Container&) = delete;
    Gfc_Container& operator=(const Gfc_Container&) = delete;

    Gfc_Contained* m_prototype;  // the owning table's record; not owned
    unsigned char m_streamFlag = 0;
};
