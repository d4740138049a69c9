// Utl_Contained_File_Drop_Worker: turns files dropped from the shell onto a record table
// (queued send files, entry icons) into new records of that table. For each dropped file (a
// dropped folder counts as the files below it) a copy of the given record is filled from the
// file through its Gui_Edit_Interface and inserted; a file the record does not take is
// skipped. With two or more files a progress dialog names each.
//
// A file whose record the table holds already is a duplicate: with a duplicate handler, its
// answer decides (Duplicate_Answer); without one, every duplicate is inserted (the table's
// own rule for a key it holds applies).
//
// The records go into the table the files were dropped on, never into a copy of it: a copy of
// a table held in memory starts empty, so records inserted there would be lost with the worker
// and no duplicate would ever be found.
#pragma once

#include "classes/files/fil_name.h"
#include "classes/records/frmbase.h"
#include "classes/gui/gfc_worker.h"
#include "classes/records/gfciter.h"
#include "classes/base/gfcoptr.h"

class Fil_FileSystem_List;
class Gui_Edit_Interface;
class Utl_Ole_Data_Object;

class Utl_Contained_File_Drop_Worker : public Gfc_Worker {
public:
    // What a duplicate handler answers for a file whose record the table holds.
    enum Duplicate_Answer {
        stopDrop = 0,          // the drop ends here, not completed
        skipFile = 1,          // this file is left out
        addFile = 2,           // this file is added all the same
        skipEveryDuplicate = 3,  // this and every later duplicate are left out
        addEveryFile = 4,      // this and every later file are added without asking
    };
    using Duplicate_Handler = Gfc_Unary_Function<Fil_FileSystem_Name, int>;

    Utl_Contained_File_Drop_Worker();
    ~Utl_Contained_File_Drop_Worker() override;

    // The drop (not owned), the table to fill (not owned: it must outlive Execute), a copy of
    // the record to fill, and the duplicate handler (not owned, may be null). Call Execute
    // afterwards.
    void Setup(Utl_Ole_Data_Object* data, Frm_Container_Base& table, const Gfc_Contained& record,
               Duplicate_Handler* duplicateHandler);
    int GetAddedCount() const { return m_added; }
    int GetDroppedCount() const { return m_dropped; }

protected:
    // Fills the list with the dropped paths (a folder's files instead of the folder); false
    // when there are none.
    virtual bool ReadFiles(Utl_Ole_Data_Object* data, Fil_FileSystem_List& files);

    // The record must have an edit side and the drop must hold files; the title is the
    // drop's; then the base prepares its feedback.
    bool Begin() override;
    bool DoItem(unsigned itemIndex) override;
    // The dropped file's name and extension.
    CString GetItemText(unsigned itemIndex) override;

private:
    Gfc_Obj_Ptr<Fil_FileSystem_List> m_files;
    Frm_Container_Base* m_table = nullptr;
    Gfc_Obj_Ptr<Gfc_Contained> m_record;
    Utl_Ole_Data_Object* m_data = nullptr;
    Gui_Edit_Interface* m_edit = nullptr;
    Duplicate_Handler* m_duplicateHandler = nullptr;
    bool m_checkDuplicates = false;
    bool m_answerForAll = false;
    int m_added = 0;
    int m_dropped = 0;
};
