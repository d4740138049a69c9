// App_DockState: a frame's docking layout (the toolkit's DTKDockState) as a record of the
// program's record stores, kept in the registry table "\DockState" with the layout's name as
// the table's qualifier (each name its own sub-key holding one record). App_Archive is the
// archive the layout is stored through.
//
// Record text, under the stream's flags: the version marker (version 1), "(", the layout's
// archive bytes as one buffer ("(" length " ," bytes ")"), " ,", ")", a line end.
#pragma once

#include <afx.h>

#include <istream>
#include <ostream>

#include "classes/base/gfcbuffr.h"
#include "classes/records/gfccont.h"
#include "classes/records/gfcregif.h"
#include "dtk_dock_state.h"

// A CArchive over the caller's file with a 4096-byte buffer.
class App_Archive : public CArchive {
public:
    enum class Direction { Store, Load };
    App_Archive(CFile* file, Direction direction);
};

class App_DockState : public DTKDockState, public Gfc_Contained, public Gfc_Registry_Interface {
public:
    App_DockState() = default;
    explicit App_DockState(const CString& name) : m_name(name) {}
    // The name, and the layout copied through its archive bytes.
    App_DockState(const App_DockState& other);
    App_DockState& operator=(const App_DockState& other);

    std::istream& Read(std::istream& is) override;
    std::ostream& Write(std::ostream& os) const override;
    // 0 when the names are equal (case counts), else 1.
    int Compare(const Gfc_Contained& other) const override;
    Gfc_Contained* Clone(bool copyContents) const override;
    void Assign(const Gfc_Contained& other) override;
    const CString& GetTableKey() override;

    // The layout's archive bytes, and the layout made again from such bytes (empty bytes
    // leave it as it is).
    Gfc_Buffer StoreBytes() const;
    void LoadBytes(const Gfc_Buffer& bytes);

    CString m_name;  // not written: the table's qualifier names the layout

private:
    static constexpr int kVersion = 1;
    CString m_tableKey;
};
