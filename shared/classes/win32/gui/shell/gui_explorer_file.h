// Gui_Explorer_File: an item of one file-system folder as a row of the explorer bar's list:
// name, size (whole kilobytes; none for a folder), type and modification date, the system's
// icon (with the link overlay for a shortcut). Folders sort before files in every column;
// "Modified" puts the newest first. A row is dragged as its path (copy, move or link), a
// folder row takes dropped files, and Delete sends the item to the recycle bin.
#pragma once

#include <afxdisp.h>
#include <afxole.h>

#include "classes/base/osc_hook.h"
#include "classes/gui/gui_context_menu_interface.h"
#include "classes/gui/gui_drag_drop_interfaces.h"
#include "classes/gui/gui_edit_interface.h"
#include "classes/gui/gui_list_interface.h"
#include "classes/records/gfccont.h"
#include "classes/win32/files/utl_file_size.h"
#include "classes/win32/services/bse_shell_object.h"
#include "classes/win32/services/osc_shell_data.h"

// The system's icon index and type name of a shell item, asked on first use (and again after
// a failure).
class Gui_Shell_File_Info {
public:
    int getIconIndex(const Bse_Shell_Object& item);
    const CString& getTypeName(const Bse_Shell_Object& item);
    // A new item: asked again at the next use.
    void reset() { m_loaded = false; }

private:
    void load(const Bse_Shell_Object& item);

    bool m_loaded = false;
    int m_iconIndex = 0;
    CString m_typeName;
};

class Gui_Explorer_File : public Bse_Shell_Object,
                          public Gfc_Contained,
                          public Gui_ListCtrl_Interface,
                          public Gui_Drag_Interface,
                          public Gui_Drop_Interface,
                          public Gui_Edit_Interface,
                          public Gui_Context_Menu_Interface {
public:
    static constexpr UINT kSelectAllCommand = 57642;
    static constexpr UINT kSelectAllText = 15504;  // "Select &All"
    static constexpr UINT kDeleteAnimation = 688;

    // How a row's item is deleted (none installed: Osc_ShellDeleteFile); tests install another.
    using Delete_Call = int (*)(const char* path, bool toRecycleBin);
    static Osc_Hook<Delete_Call>& DeleteCallHook();

    Gui_Explorer_File() = default;
    Gui_Explorer_File(const Gui_Explorer_File& other) = default;
    Gui_Explorer_File& operator=(const Gui_Explorer_File& other) = default;
    ~Gui_Explorer_File() override = default;

    // From the shell's enumeration of the folder.
    void SetFromShellData(const Osc_Shell_Data& child);

    bool isFolder() const { return (m_attributes & SFGAO_FOLDER) != 0; }
    bool isShortcut() const { return (m_attributes & SFGAO_LINK) != 0; }
    const CString& getDisplayName() const { return m_displayName; }
    CString getPath() const;

    // ---- Gfc_Contained: the display names, case ignored -------------------------------------
    std::istream& Read(std::istream& is) override { return is; }
    std::ostream& Write(std::ostream& os) const override { return os; }
    int Compare(const Gfc_Contained& other) const override;
    Gfc_Contained* Clone(bool copyContents) const override;
    void Assign(const Gfc_Contained& other) override;
    bool notGreater(const Gui_Explorer_File& other) const { return Compare(other) <= 0; }

    // ---- Gui_ListCtrl_Interface ---------------------------------------------------------------
    void insertColumns(Gui_List_Control* list) override;
    int compare(Gui_ListCtrl_Interface* other, int column) override;
    void fill(Gui_List_Item_Info& info) override;
    CString getSettingsName() override { return "Gui_Explorer_File ListCtrl Settings"; }
    bool imageListsChanged(Gui_Image_List* large, Gui_Image_List* small) override;

    // ---- Drag, drop, delete, menu -------------------------------------------------------------
    void addToDataSource(Utl_Ole_Data_Source* source) override;
    DROPEFFECT getAllowedDropEffects() override { return DROPEFFECT_COPY | DROPEFFECT_MOVE | DROPEFFECT_LINK; }
    DROPEFFECT canDrop(COleDataObject* data, DWORD keyState) override;
    DROPEFFECT drop(COleDataObject* data, DROPEFFECT effect) override;
    void getEditText(CString& text) override { text = getPath(); }
    // To the recycle bin, through the shell.
    bool deleteItem() override;
    UINT getProgressAnimationId() override { return kDeleteAnimation; }
    bool fillMenu(CMenu* menu, bool severalSelected) override;

private:
    ULONG m_attributes = 0;
    COleDateTime m_modified;
    CString m_displayName;
    Utl_File_Size m_size{Utl_File_Size::modeKilobytes, false};
    Gui_Shell_File_Info m_info;
};
