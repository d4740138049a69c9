// Aps_Window_Data: the placement of one window (position, size, shown state) so that a frame
// reopens where the user left it. A frame keeps its placement as the only record of the table
// "\Window Data" qualified by the frame's name (an entry's windows use the entry's name); the
// records are numbered values.
//
// Text form (registry stream): < 1 >(length ,flags ,show ,min x ,min y ,max x ,max y ,left ,top
// ,right ,bottom)<line end>
// the first three unsigned, the rest signed, all in decimal. A version other than 1, or a
// damaged text, fails the stream and leaves the placement as it was.
#pragma once

#include <afx.h>

#include <istream>
#include <ostream>

#include "classes/records/gfcregif.h"
#include "classes/records/frmcont.h"
#include "classes/records/frmstore.h"
#include "classes/records/gfccont.h"

class Aps_Window_Data : public Gfc_Contained, public Gfc_Registry_Interface {
public:
    static constexpr int kVersion = 1;
    static constexpr const char* kTableName = "\\Window Data";

    // An empty placement whose length is the structure's size.
    Aps_Window_Data();
    explicit Aps_Window_Data(const WINDOWPLACEMENT& placement) : m_placement(placement) {}
    Aps_Window_Data(const Aps_Window_Data& other) = default;
    Aps_Window_Data& operator=(const Aps_Window_Data& other) = default;
    ~Aps_Window_Data() override = default;

    std::istream& Read(std::istream& is) override;
    std::ostream& Write(std::ostream& os) const override;
    // The two placements byte by byte: 0 when equal.
    int Compare(const Gfc_Contained& other) const override;
    Gfc_Contained* Clone(bool copyContents) const override;
    void Assign(const Gfc_Contained& other) override;
    const CString& GetTableKey() override;

    const WINDOWPLACEMENT& GetPlacement() const { return m_placement; }
    void SetPlacement(const WINDOWPLACEMENT& placement) { m_placement = placement; }

private:
    WINDOWPLACEMENT m_placement;
    CString m_tableKey;
};

class Aps_Window_Data_Container : public Frm_Container<Aps_Window_Data> {
public:
    Aps_Window_Data_Container() : Frm_Container<Aps_Window_Data>(Frm_Storage_Registry) {}
    Frm_Container_Base* Clone(bool copyContents) override {
        return copyContents ? new Aps_Window_Data_Container(*this) : new Aps_Window_Data_Container;
    }
};
