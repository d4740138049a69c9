// Aps_Send_Entry: one file waiting to be delivered to one phonebook entry. The records of an
// entry form its send queue (Aps_Send_Entry_Container, "SndQ_<entry>.Dat"), filled by files
// dropped on the entry (in the program or on the entry file in Explorer) and emptied by the
// delivery, which marks each record while its file is sent.
//
// Text form (the fixed-length file: versioned, delimited, no line ends):
//     < 1 >(<file> ,<state>)<line end><the slot part "(" position ")">
// the file as "(" framed path ")", so any path survives: "< 1 >(((13 ,0 ,C:\a\b c.txt)) ,1)(50)".
// Only the path and the state are stored: size, date, estimate and the shell's name, type and
// icon are looked up again after every load, and after a drop.
//
// States: 1 waiting, 2 being sent; 4 and 8 are further states only the list's state stepping
// reaches. Two records are the same when path and state are equal.
#pragma once

#include <afx.h>
#include <afxdisp.h>

#include <istream>
#include <ostream>

#include "classes/files/fil_name.h"
#include "classes/gui/gui_context_menu_interface.h"
#include "classes/gui/gui_edit_interface.h"
#include "classes/gui/gui_list_interface.h"
#include "classes/records/filfixif.h"
#include "classes/records/gfcregif.h"
#include "classes/win32/base/gfc_time_span.h"
#include "classes/win32/files/utl_file_size.h"
#include "classes/win32/files/utl_throughput.h"
#include "settings/aps_record.h"

class Aps_Send_Entry : public Aps_Record<Aps_Send_Entry>,
                       public Gfc_Registry_Interface,
                       public Gui_ListCtrl_Interface,
                       public Gui_Edit_Interface,
                       public Fil_Fixed_Len_Interface,
                       public Gui_Context_Menu_Interface {
public:
    static constexpr int kVersion = 1;
    static constexpr int kSlotLength = 300;
    static constexpr const char* kBaseName = "SndQ";
    static constexpr const char* kTableName = "\\File Send Queue";
    static constexpr const char* kSettingsName = "File Send Entry List Control Settings";
    // The standard select-all command the context menu offers.
    static constexpr UINT kSelectAllCommand = 57642;

    enum State { Waiting = 1, BeingSent = 2, State4 = 4, State8 = 8 };
    enum Column { ColumnName, ColumnSize, ColumnEstimate, ColumnModified, ColumnPath, ColumnType, ColumnCount };
    struct Column_Info {
        const char* header;
        int widthInCharacters;
        bool rightAligned;
    };
    static const Column_Info kColumns[ColumnCount];

    Aps_Send_Entry();
    explicit Aps_Send_Entry(const CString& path);
    Aps_Send_Entry(const Aps_Send_Entry& other) = default;
    Aps_Send_Entry& operator=(const Aps_Send_Entry& other) = default;
    ~Aps_Send_Entry() override = default;

    // ---- The record ---------------------------------------------------------------------
    // One override serves the record and its slot part. Read refuses another version
    // (failbit, nothing read) and marks size and shell data to be looked up again.
    std::istream& Read(std::istream& is) override;
    std::ostream& Write(std::ostream& os) const override;
    // 0 when path and state are equal; else the paths' order, then the states'.
    int Compare(const Gfc_Contained& other) const override;
    const CString& GetTableKey() override;
    CString GetValueName() const { return m_file.GetFullPath(); }

    // ---- The slot ------------------------------------------------------------------------
    int GetRecordLength() const override { return kSlotLength; }
    CString GetBaseName() const override { return kBaseName; }
    // Whether the record's text fits its slot (a path of up to 259 characters always does).
    bool FitsSlot() const;

    // ---- Fields ----------------------------------------------------------------------------
    const Fil_FileSystem_Name& getFile() const { return m_file; }
    // Sets the path; size and shell data are looked up again.
    void setFile(const CString& path);
    int getState() const { return m_state; }
    void setState(int state) { m_state = state; }
    void markBeingSent() { m_state = BeingSent; }
    void markWaiting() { m_state = Waiting; }
    // The list's state stepping: 1 -> 2 -> 4 -> 8 -> 1; the state it had.
    int stepState();
    bool needsSizeRefresh() const { return m_refreshSize != 0; }
    bool needsShellRefresh() const { return m_refreshShell != 0; }

    // Looked up on first use after a load or a drop (see RefreshSize, RefreshShellData).
    Utl_File_Size& getSize();
    const COleDateTime& getModified();
    DWORD getAttributes();
    const Gfc_Time_Span& getEstimate();
    const CString& getDisplayName();
    const CString& getFolder();
    const CString& getTypeName();
    int getIconIndex();

    // The file's size, date and attributes from the file system, and the estimate at the
    // queue's throughput. A file that is gone keeps what it had.
    void RefreshSize();
    // The shell's display name, type name and icon; the folder from the path. Without the
    // shell: the file's name, "File Folder" for a folder, "<EXT> File" or "File".
    void RefreshShellData();

    // The row's text of a column (refreshing first where needed).
    CString getColumnText(int column);

    // ---- The list ------------------------------------------------------------------------
    void insertColumns(Gui_List_Control* list) override;
    // Another record that is no send entry: Exc_Bad_Cast.
    int compare(Gui_ListCtrl_Interface* other, int column) override;
    void fill(Gui_List_Item_Info& info) override;
    CString getSettingsName() override { return kSettingsName; }

    // ---- Editing -------------------------------------------------------------------------
    bool setFromFile(const Fil_FileSystem_Name& file) override;
    void getEditText(CString& text) override { text = m_file.GetFullPath(); }
    bool deleteItem() override { return true; }
    void getDeleteMenuText(CString& text) override { text = "&Remove"; }
    void getProgressTitle(CString& text) override { text = "Removing..."; }

    // ---- The context menu ------------------------------------------------------------------
    bool fillMenu(CMenu* menu, bool severalSelected) override;

private:
    Fil_FileSystem_Name m_file;
    CString m_displayName;
    CString m_folder;
    Utl_File_Size m_size{Utl_File_Size::modeKilobytes, false};
    CString m_typeName;
    int m_iconIndex = 0;
    DWORD m_attributes = 0;
    COleDateTime m_modified{0.0};
    int m_spare = 0;
    Gfc_Time_Span m_estimate;
    CString m_tableKey;
    int m_state = Waiting;
    int m_version = kVersion;
    BYTE m_refreshSize = 1;
    BYTE m_refreshShell = 1;
};
