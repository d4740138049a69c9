// Frm_Skip_Iterator<T>: an iterator that visits only the records its filter accepts. The
// filter is not owned and must outlive the iterator; positioning without one throws
// Exc_Bad_Parameter. A position of -1 means that no (further) record was found.
#pragma once

#include "classes/base/exc_logic.h"
#include "classes/records/frmiter.h"

template <class T>
class Frm_Skip_Iterator : public Frm_Iterator<T> {
public:
    Frm_Skip_Iterator(Frm_Container<T>* table, Gfc_Unary_Function<T, bool>* filter)
        : Frm_Iterator<T>(table), m_filter(filter) {}

    void First() override {
        RequireFilter();
        Frm_Iterator<T>::First();
        SkipForward();
    }
    void Next() override {
        RequireFilter();
        Frm_Iterator<T>::Next();
        SkipForward();
    }
    // The last accepted record, searched backwards from the table's last one.
    void Last() override {
        RequireFilter();
        Frm_Iterator<T>::Last();
        while (!this->IsDone() && !Accepts()) this->StepBack();
    }

private:
    void RequireFilter() {
        if (!m_filter)
            EXC_THROW(new Exc_Bad_Parameter("Frm_Skip_Iterator", "next", "m_pFilter",
                                            "The skip iterator has a NULL filter."));
    }
    bool Accepts() { return (*m_filter)(this->Current()); }
    void SkipForward() {
        while (!this->IsDone() && !Accepts()) Frm_Iterator<T>::Next();
    }

    Gfc_Unary_Function<T, bool>* m_filter;  // not owned
};
