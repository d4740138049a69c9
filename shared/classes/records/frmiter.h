// Iterators over record tables. An iterator keeps a position of its own but moves the table's
// single cursor: the records it yields are the table's prototype, valid until the next move,
// and two iterators over one table disturb each other. It must not outlive its table, which it
// does not own.
#pragma once

#include <cstddef>

#include "classes/records/frmbase.h"
#include "classes/base/gfccast.h"
#include "classes/records/gfccont.h"
#include "classes/records/gfciter.h"

template <class T>
class Frm_Container;
template <class T>
class Frm_Shell_Container;

// The untyped face of an iterator, as Frm_Container_Base::CreateIterator returns it.
class Frm_Iterator_Base {
public:
    virtual ~Frm_Iterator_Base() = default;
    virtual int GetCount() = 0;
    virtual void First() = 0;
    virtual void Last() = 0;
    virtual void Next() = 0;
    virtual bool IsDone() = 0;
    virtual Gfc_Contained* Current() = 0;
    virtual Frm_Container_Base* GetContainer() = 0;
    // The function object must also be a Gfc_Unary_Function of the table's record type;
    // otherwise Exc_Bad_Cast is thrown before it is called.
    virtual void ForEach(Gfc_Unary_Function<Gfc_Contained, void>& function) = 0;
};

template <class T>
class Frm_Iterator : public Gfc_Iterator<T>, public Frm_Iterator_Base {
public:
    // A null table gives an iterator that is done after any positioning and counts 0.
    explicit Frm_Iterator(Frm_Container<T>* table) : m_table(table) {}
    // Over a table of shell items (classes/win32/gui/shell/frm_shell_container.h).
    explicit Frm_Iterator(Frm_Shell_Container<T>* table) : m_table(table) {}
    explicit Frm_Iterator(std::nullptr_t) : m_table(nullptr) {}
    ~Frm_Iterator() override = default;

    void First() override {
        this->m_position = 0;
        if (InBounds()) m_cached = m_table->GetFirst();
    }
    void Last() override {
        this->m_position = m_table ? m_table->GetCount() - 1 : -1;
        if (InBounds()) m_cached = m_table->GetLast();
    }
    void Next() override {
        ++this->m_position;
        if (InBounds()) m_cached = m_table->GetNext();
    }
    // The record of this iterator's last move; before any move, the table's current record.
    T* Current() override {
        if (m_cached) return AsRecord(m_cached);
        return m_table ? AsRecord(m_table->GetCurrent()) : nullptr;
    }
    bool IsDone() override { return Gfc_Iterator<T>::IsDone(); }
    void ForEach(Gfc_Unary_Function<T, void>& function) override { Gfc_Iterator<T>::ForEach(function); }
    void ForEach(Gfc_Unary_Function<Gfc_Contained, void>& function) override {
        ForEach(Gfc_Reference_Cast<Gfc_Unary_Function<T, void>>(function));
    }
    int GetCount() override { return m_table ? m_table->GetCount() : 0; }
    Frm_Container_Base* GetContainer() override { return m_table; }

protected:
    // After every positioning: outside the table the iterator is done (position -1).
    bool InBounds() {
        if (!m_table || this->m_position < 0 || this->m_position >= m_table->GetCount())
            this->m_position = -1;
        return this->m_position != -1;
    }
    // One step back, for iterators that search backwards; done before the first record.
    bool StepBack() {
        if (this->m_position == -1) return false;
        --this->m_position;
        if (!InBounds()) return false;
        m_cached = m_table->GetPrevious();
        return true;
    }
    Frm_Container_Base* Table() const { return m_table; }

private:
    static T* AsRecord(Gfc_Contained* record) {
        return record ? &Gfc_Reference_Cast<T>(*record) : nullptr;
    }

    Frm_Container_Base* m_table;         // not owned
    Gfc_Contained* m_cached = nullptr;  // the table's answer to this iterator's last move
};
