/*
 * Fills a table with records made from dropped files, one worker item per file. Setup keeps the
 * drop, the table and a clone of the record; Begin lists the files and sets the item count, and
 * DoItem then works by index into that list. The one clone is refilled for each file, and the
 * duplicate flags carry an answer over from one item to the next.
 */
#include "classes/win32/gui/dragdrop/utl_contained_file_drop_worker.h"

#include "classes/gui/gui_edit_interface.h"
#include "classes/gui/gui_string_ids.h"
#include "classes/win32/files/fil_list.h"
#include "classes/win32/gui/dragdrop/utl_ole_data_object.h"

Utl_Contained_File_Drop_Worker::Utl_Contained_File_Drop_Worker() : Gfc_Worker(0) {}

Utl_Contained_File_Drop_Worker::~Utl_Contained_File_Drop_Worker() = default;

void Utl_Contained_File_Drop_Worker::Setup(Utl_Ole_Data_Object* data, Frm_Container_Base& table,
                                           const Gfc_Contained& record, Duplicate_Handler* duplicateHandler) {
    m_data = data;
    m_table = &table;
    Gfc_Obj_Ptr<Gfc_Contained> recordCopy(record.Clone(true));
    m_record = recordCopy;
    m_duplicateHandler = duplicateHandler;
    m_checkDuplicates = duplicateHandler != nullptr;
}

bool Utl_Contained_File_Drop_Worker::ReadFiles(Utl_Ole_Data_Object* data, Fil_FileSystem_List& files) {
    return data->GetFiles(files, true) > 0;
}

bool Utl_Contained_File_Drop_Worker::Begin() {
    // m_edit points into the object that m_record holds, so it is valid only while that record is
    // not replaced.
    m_edit = dynamic_cast<Gui_Edit_Interface*>(m_record.Get());
    if (!m_edit || !m_data) return false;
    if (!m_data->IsDataAvailable(CF_HDROP)) return false;
    if (!ReadFiles(m_data, m_files.GetOrCreate())) return false;
    m_dropped = m_files->GetCount();
    SetItemCount(static_cast<unsigned>(m_dropped));
    CString title;
    title.LoadString(IDS_GUI_DROPPED_FILES_TITLE);
    SetTitle(title);
    return Gfc_Worker::Begin();
}

CString Utl_Contained_File_Drop_Worker::GetItemText(unsigned itemIndex) {
    return m_files->GetAt(static_cast<int>(itemIndex)).GetFileName();
}

bool Utl_Contained_File_Drop_Worker::DoItem(unsigned itemIndex) {
    Fil_FileSystem_Name file = m_files->GetAt(static_cast<int>(itemIndex));
    // True moves past the file without raising m_added, so the added count can end up below the
    // dropped count.
    if (!m_edit->setFromFile(file)) return true;
    if (m_checkDuplicates && m_table->Contains(m_record.Get())) {
        // m_checkDuplicates is true only if Setup was given a handler, so the call never goes
        // through null.
        const int answer = m_answerForAll ? skipFile : (*m_duplicateHandler)(&file);
        switch (answer) {
        case stopDrop:
            return false;
        case skipFile:
            return true;
        case skipEveryDuplicate:
            m_answerForAll = true;
            return true;
        case addEveryFile:
            // Later files then go straight to Insert, without the Contains lookup.
            m_checkDuplicates = false;
            break;
        default:
            break;
        }
    }
    m_table->Insert(m_record.Get());
    ++m_added;
    return true;
}
