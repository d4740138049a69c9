// Gui_Explorer_Drive: a drive of My Computer as a row of the explorer bar's list and as an
// entry of its places drop-down: name, type, total size and free space (kept as 64-bit byte
// counts: drives beyond 4 GB are common), the system's icon, a link when dragged, and a
// target for dropped files on its root.
#pragma once

#include <afxole.h>

#include "classes/gui/gui_combobox_interface.h"
#include "classes/gui/gui_drag_drop_interfaces.h"
#include "classes/gui/gui_list_interface.h"
#include "classes/records/gfccont.h"
#include "classes/win32/files/utl_file_size.h"
#include "classes/win32/services/bse_shell_object.h"
#include "classes/win32/services/osc_shell_data.h"

class Gui_Explorer_Drive : public Bse_Shell_Object,
                           public Gfc_Contained,
                           public Gui_ListCtrl_Interface,
                           public Gui_ComboBox_Interface,
                           public Gui_Drag_Interface,
                           public Gui_Drop_Interface {
public:
    Gui_Explorer_Drive();
    Gui_Explorer_Drive(const Gui_Explorer_Drive& other) = default;
    Gui_Explorer_Drive& operator=(const Gui_Explorer_Drive& other) = default;
    ~Gui_Explorer_Drive() override = default;

    // From the shell's enumeration of My Computer.
    void SetFromShellData(const Osc_Shell_Data& child);
    // Icon, type name and, but for removable and CD-ROM drives (not touched), the sizes;
    // whether the shell answered (if not: no icon, no type, no sizes).
    bool refreshInfo();

    const CString& getRootPath() const { return m_rootPath; }
    const CString& getDisplayName() const { return m_displayName; }
    const CString& getTypeName() const { return m_typeName; }
    unsigned long long getTotalBytes() const { return m_total.GetSize().GetValue(); }
    unsigned long long getFreeBytes() const { return m_free.GetSize().GetValue(); }

    // ---- Gfc_Contained: the root paths, case ignored -----------------------------------------
    std::istream& Read(std::istream& is) override { return is; }
    std::ostream& Write(std::ostream& os) const override { return os; }
    int Compare(const Gfc_Contained& other) const override;
    Gfc_Contained* Clone(bool copyContents) const override;
    void Assign(const Gfc_Contained& other) override;
    // Compare of this with the other is 0 or less.
    bool notGreater(const Gui_Explorer_Drive& other) const { return Compare(other) <= 0; }

    // ---- Gui_ListCtrl_Interface ---------------------------------------------------------------
    void insertColumns(Gui_List_Control* list) override;
    int compare(Gui_ListCtrl_Interface* other, int column) override;
    void fill(Gui_List_Item_Info& info) override;
    CString getSettingsName() override { return "Gui_Explorer_Drive ListCtrl Settings"; }
    // The system's icon lists (not owned).
    bool imageListsChanged(Gui_Image_List* large, Gui_Image_List* small) override;

    // ---- Gui_ComboBox_Interface ---------------------------------------------------------------
    void getSettingsName(CString& name) override { name = "Gui_Explorer_Drive ComboBox Settings"; }
    const CString& getText() override { return m_displayName; }
    int getImageIndex(Gui_Image_List* images) override;

    // ---- Drag and drop ------------------------------------------------------------------------
    void addToDataSource(Utl_Ole_Data_Source* source) override;
    DROPEFFECT getAllowedDropEffects() override { return DROPEFFECT_LINK; }
    DROPEFFECT canDrop(COleDataObject* data, DWORD keyState) override;
    DROPEFFECT drop(COleDataObject* data, DROPEFFECT effect) override;

private:
    CString m_rootPath;
    int m_iconIndex = 0;
    Utl_File_Size m_total{Utl_File_Size::modeReadable, true};
    Utl_File_Size m_free{Utl_File_Size::modeReadable, true};
    CString m_displayName;
    CString m_typeName;
};
