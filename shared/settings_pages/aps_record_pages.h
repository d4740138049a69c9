// Aps_Record_Pages<Pages, Record>: the window side of a settings record. The record keeps its
// stored fields; the pages object shows it in property pages, wizard pages and dialogs and
// writes the user's edits into it. A sheet keeps a copy of what it shows so that Cancel can
// put it back: a copy of a pages object owns a copy of its record, and assigning one pages
// object to another assigns the records.
//
//     class Aps_Connect_Pages : public Aps_Record_Pages<Aps_Connect_Pages, Aps_Connect_Settings> {
//     public:
//         explicit Aps_Connect_Pages(Aps_Connect_Settings& record);
//         ...
//     };
#pragma once

#include <istream>
#include <memory>
#include <ostream>

#include "classes/base/gfccast.h"
#include "classes/records/gfccont.h"
#include "classes/win32/gui/dialogs/gui_dialog_interface.h"

template <class Pages, class Record>
class Aps_Record_Pages : public Gfc_Contained, public Gui_Wizard_Interface {
public:
    explicit Aps_Record_Pages(Record& record) : m_record(&record) {}
    Aps_Record_Pages(const Aps_Record_Pages&) = delete;
    Aps_Record_Pages& operator=(const Aps_Record_Pages&) = delete;

    Record& record() const { return *m_record; }

    std::istream& Read(std::istream& is) override { return m_record->Read(is); }
    std::ostream& Write(std::ostream& os) const override { return m_record->Write(os); }
    int Compare(const Gfc_Contained& other) const override {
        return m_record->Compare(*Gfc_Reference_Cast<const Pages>(other).m_record);
    }
    // A pages object over a record of its own: a default one, or a copy of this one's.
    Gfc_Contained* Clone(bool copyContents) const override {
        std::shared_ptr<Record> owned = copyContents ? std::make_shared<Record>(*m_record) : std::make_shared<Record>();
        Pages* pages = new Pages(*owned);
        pages->m_owned = owned;
        return pages;
    }
    // The other's record becomes this one's (the other must be the same kind of pages).
    void Assign(const Gfc_Contained& other) override { *m_record = *Gfc_Reference_Cast<const Pages>(other).m_record; }

private:
    Record* m_record;
    std::shared_ptr<Record> m_owned;  // the record of a copy
};
