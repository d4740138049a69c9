// Gui_Shell_Folder: a folder of the shell namespace as a record, so that a container combo
// box lists folders (the explorer bar's places) with the shell's small icons, an indent per
// level and the shell's display names. It lives only in memory tables: reading and writing a
// stream does nothing.
//
// The shell is asked for the folder's icon index in the system image list, never for an icon
// handle of its own (which would have to be destroyed at every refresh).
#pragma once

#include <afxwin.h>
#include <shellapi.h>

#include "classes/base/osc_hook.h"
#include "classes/gui/gui_combobox_interface.h"
#include "classes/records/gfccont.h"
#include "classes/win32/services/bse_shell_object.h"

class Gui_Shell_Folder : public Bse_Shell_Object, public Gfc_Contained, public Gui_ComboBox_Interface {
public:
    // How the record asks the shell about its item (none installed: SHGetFileInfo through the
    // item); tests install another.
    using File_Info_Call = DWORD_PTR (*)(const Bse_Shell_Object& item, SHFILEINFOA* info, UINT flags);
    static Osc_Hook<File_Info_Call>& FileInfoCallHook();

    Gui_Shell_Folder() = default;
    // Takes the item, then asks the shell about it.
    explicit Gui_Shell_Folder(LPCITEMIDLIST itemIds);
    Gui_Shell_Folder(const Gui_Shell_Folder& other) = default;
    Gui_Shell_Folder& operator=(const Gui_Shell_Folder& other) = default;
    ~Gui_Shell_Folder() override = default;

    // The display name and icon index (the open-folder icon when set open); on failure
    // both stay as they were.
    bool refresh();
    // The open-folder icon from now on.
    void setOpen();
    void setIndent(int level) { m_indent = level; }
    int getIconIndex() const { return m_iconIndex; }
    const CString& getDisplayName() const { return m_displayName; }
    // Whether this item sorts after the other's (the shell's item order).
    bool before(const Gui_Shell_Folder& other) const;

    // ---- Gfc_Contained: nothing is stored ---------------------------------------------------
    std::istream& Read(std::istream& is) override { return is; }
    std::ostream& Write(std::ostream& os) const override { return os; }
    // The two items; open flags and indents do not count.
    int Compare(const Gfc_Contained& other) const override;
    Gfc_Contained* Clone(bool copyContents) const override;
    void Assign(const Gfc_Contained& other) override;

    // ---- Gui_ComboBox_Interface ---------------------------------------------------------------
    void getSettingsName(CString& name) override { name = "Gui_Shell_Folder ComboBox Settings"; }
    const CString& getText() override { return m_displayName; }
    // An empty list is given the system's small icons (not owned) first.
    int getImageIndex(Gui_Image_List* images) override;
    int getIndent() override { return m_indent; }

private:
    bool m_open = false;
    int m_iconIndex = -1;
    int m_indent = 0;
    CString m_displayName;
};
