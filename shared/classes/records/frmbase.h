// Frm_Container_Base: the untyped face of a typed record table (Frm_Container<T>). Generic
// code (list controls bound to a table, drag and drop, iterators) works on any table through
// it, with records seen as Gfc_Contained pointers. Records returned are the table's prototype:
// valid until the next call on the table. Records from NewRecord, tables from Clone and
// iterators from CreateIterator belong to the caller.
#pragma once

#include <afx.h>

#include "classes/records/gfccont.h"

class COleDataObject;
class CWnd;
class Frm_Iterator_Base;

// A window that shows the rows of a table and can read them again (a list bound to a table).
class Frm_Table_View {
public:
    virtual ~Frm_Table_View() = default;
    virtual void Reload() = 0;
};

class Frm_Container_Base {
public:
    Frm_Container_Base() = default;
    Frm_Container_Base(const Frm_Container_Base&) = default;
    virtual ~Frm_Container_Base() = default;

    // A new table of the same concrete class, copy-constructed when copyContents is true and
    // default-constructed when false. Every concrete table class overrides it; this one throws
    // Exc_Not_Implemented.
    virtual Frm_Container_Base* Clone(bool copyContents);
    virtual Gfc_Contained* GetAt(int index) = 0;
    // The operations that take a record require one of exactly the table's record type:
    // Exc_Null_Ptr for a null record, Exc_Bad_Cast for another type (also a derived one).
    virtual Gfc_Contained* Insert(Gfc_Contained* record) = 0;
    virtual void Remove(Gfc_Contained* key) = 0;
    virtual Gfc_Contained* Update(Gfc_Contained* record) = 0;
    virtual void RemoveCurrent() = 0;
    virtual Gfc_Contained* Find(Gfc_Contained* key) = 0;
    virtual Gfc_Contained* GetCurrent() = 0;
    virtual Gfc_Contained* GetFirst() = 0;
    virtual Gfc_Contained* GetLast() = 0;
    virtual Gfc_Contained* GetNext() = 0;
    virtual Gfc_Contained* GetPrevious() = 0;
    virtual int IndexOf(Gfc_Contained* key) = 0;
    virtual bool Contains(Gfc_Contained* key) = 0;
    // A new empty record of the table's type, owned by the caller; makes no store.
    virtual Gfc_Contained* NewRecord() = 0;
    virtual const CString& GetQualifier() = 0;
    virtual const CString& GetAuxName() = 0;
    virtual bool IsFirst() = 0;
    virtual bool IsLast() = 0;
    virtual int GetCount() = 0;
    virtual void Refresh() = 0;
    virtual const CString& SetQualifier(const CString& qualifier) = 0;
    virtual const CString& SetAuxName(const CString& auxName) = 0;
    // True only for the tables that list shell items (drives, files of a folder).
    virtual bool IsShellContainer();
    // Whether the table would take the dragged data (the key state of the drag): nonzero
    // yes, and a table that knows the effect of the drop answers it (DROPEFFECT_*). No.
    virtual BOOL CanAcceptDrop(COleDataObject* data, DWORD keyState);
    // Takes the dropped data, with what the drop target received: the key state of the
    // drag (which mouse button made it), the effect proposed, the effects the source allows
    // and the point. Nonzero when the table changed. Nothing is taken here: 0.
    virtual int DoDrop(COleDataObject* data, DWORD keyState, DWORD dropEffect, DWORD allowedEffects, POINT point);
    // Called by the list control that showed the table, after DoDrop, with its result and the
    // control itself: a changed table makes a view that shows tables (Frm_Table_View) reload
    // its rows. Nothing when unchanged, or for another window.
    virtual void NotifyViews(BOOL changed, CWnd* view);
    // A new iterator over the table, owned by the caller; makes no store.
    virtual Frm_Iterator_Base* CreateIterator() = 0;

    // Copies nothing: a table's store and prototype are its own.
    Frm_Container_Base& operator=(const Frm_Container_Base&) { return *this; }
};
