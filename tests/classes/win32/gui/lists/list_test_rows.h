// The record of the list tests: a named row with a size, shown in two columns, that can be
// dragged as its path, deleted (or refuse to be), and that notes what was asked of it.
#pragma once

#include <afxcmn.h>

#include <istream>
#include <ostream>
#include <string>
#include <vector>

#include "classes/base/gfccast.h"
#include "classes/gui/gui_drag_drop_interfaces.h"
#include "classes/gui/gui_edit_interface.h"
#include "classes/gui/gui_list_interface.h"
#include "classes/records/frmcont.h"
#include "classes/records/frmstore.h"
#include "classes/records/gfccont.h"
#include "classes/win32/gui/lists/gui_list_control.h"
#include "classes/win32/gui/dragdrop/utl_ole_data_source.h"

namespace kv_test {

// Stands in for real data in the list tests: a record that answers as container item, list row,
// editable item and drag source, plus a table of such records held in memory. A list reaches a row
// through the interfaces, asking it for columns, cell texts, an order and a deletion. The switches
// deletable and deleteFails steer the answers, while the static members gather the requests made
// to all copies. Nothing here clears those statics, so a test that counts requests must reset them
// itself.
class Test_Row : public Gfc_Contained, public Gui_ListCtrl_Interface, public Gui_Edit_Interface, public Gui_Drag_Interface {
public:
    Test_Row() = default;
    Test_Row(const char* rowName, int rowSize) : name(rowName), size(rowSize) {}

    CString name;
    int size = 0;
    bool deletable = true;     // canDelete
    bool deleteFails = false;  // deleteItem answers false
    // What deleteItem and confirmDelete were asked, by every copy.
    inline static std::vector<std::string> deleted;
    inline static int confirmations = 0;

    // ---- Gfc_Contained ------------------------------------------------------------------------
    std::istream& Read(std::istream& is) override { return is; }
    std::ostream& Write(std::ostream& os) const override { return os << static_cast<const char*>(name); }
    // Only the name decides, without regard to case: "a.txt" of size 5 and "A.TXT" of size 9
    // compare equal.
    int Compare(const Gfc_Contained& other) const override {
        return name.CompareNoCase(Gfc_Reference_Cast<const Test_Row>(other).name);
    }
    // Without contents the clone is a default row: empty name, size 0, deletable.
    Gfc_Contained* Clone(bool copyContents) const override { return copyContents ? new Test_Row(*this) : new Test_Row; }
    void Assign(const Gfc_Contained& other) override { *this = Gfc_Reference_Cast<const Test_Row>(other); }

    // ---- Gui_ListCtrl_Interface ---------------------------------------------------------------
    void insertColumns(Gui_List_Control* list) override {
        list->insertColumn(0, "Name", 10);
        list->insertColumn(1, "Size", 5, LVCFMT_RIGHT);
    }
    // The other record must be a Test_Row too. Sizes are compared as numbers, so 5 comes before 12
    // although the shown texts would sort the other way. Equal sizes, and every column but 1, fall
    // back to the name.
    int compare(Gui_ListCtrl_Interface* other, int column) override {
        const Test_Row& that = *dynamic_cast<Test_Row*>(other);
        if (column == 1 && size != that.size) return size < that.size ? -1 : 1;
        return name.CompareNoCase(that.name);
    }
    void fill(Gui_List_Item_Info& info) override {
        info.setColumn(0, *this, -1, name);
        CString text;
        text.Format("%d", size);
        info.setColumn(1, *this, -1, text);
    }
    CString getSettingsName() override { return "Test_Row ListCtrl Settings"; }

    // ---- Gui_Edit_Interface -------------------------------------------------------------------
    bool canDelete() override { return deletable; }
    bool confirmDelete(bool) override {
        ++confirmations;
        return true;
    }
    void getEditText(CString& text) override { text = name; }
    // Removes nothing itself; it logs the request, so a row "b" that refuses leaves "b failed" and
    // answers false.
    bool deleteItem() override {
        deleted.push_back(std::string(name) + (deleteFails ? " failed" : ""));
        return !deleteFails;
    }

    // ---- Gui_Drag_Interface -------------------------------------------------------------------
    void addToDataSource(Utl_Ole_Data_Source* source) override { source->addFile("C:\\rows\\" + name); }
    DROPEFFECT getAllowedDropEffects() override { return DROPEFFECT_COPY | DROPEFFECT_MOVE; }
};

class Test_Row_Table : public Frm_Container<Test_Row> {
public:
    Test_Row_Table() : Frm_Container<Test_Row>(Frm_Storage_Memory) {}
    Frm_Container_Base* Clone(bool copyContents) override {
        return copyContents ? new Test_Row_Table(*this) : new Test_Row_Table;
    }
    // The names in the table's order.
    std::string Names() {
        std::string names;
        Refresh();
        // One space between names and none in front: rows a and b give "a b".
        for (int i = 0; i < GetCount(); ++i) names += (i ? " " : "") + std::string(GetAt(i)->name);
        return names;
    }
};

}  // namespace kv_test
