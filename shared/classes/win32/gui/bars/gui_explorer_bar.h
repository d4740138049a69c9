// Gui_Explorer_Bar: a file browser in a file management bar, captioned " File Selector". A
// drop-down of places shows My Computer, its drives and the chain of folders down to the one
// shown; the list shows either the drives of My Computer or the contents of one file-system
// folder; "Up One Level" goes to the parent; a double click on a drive or folder opens it. One
// folder watcher per bar refreshes the list when the shown folder changes. The place shown when
// the bar closes is kept under the bar's name ("\Explorer Bar Settings\<name>") and shown
// again when a bar of that name opens.
#pragma once

#include <memory>

#include "classes/gui/gui_explorer_bar_settings.h"
#include "classes/records/frmcont.h"
#include "classes/records/frmstore.h"
#include "classes/win32/base/thd_folder_change_notify.h"
#include "classes/win32/gui/shell/frm_shell_container.h"
#include "classes/win32/gui/bars/gui_combobox_toolbar.h"
#include "classes/win32/gui/shell/gui_explorer_drive.h"
#include "classes/win32/gui/shell/gui_explorer_file.h"
#include "classes/win32/gui/bars/gui_file_management_bar.h"
#include "classes/win32/gui/shell/gui_shell_folder.h"

// The places of the drop-down, in the order they are shown.
class Gui_Shell_Folder_Container : public Frm_Container<Gui_Shell_Folder> {
public:
    Gui_Shell_Folder_Container() : Frm_Container<Gui_Shell_Folder>(Frm_Storage_Memory) {}
    Frm_Container_Base* Clone(bool copyContents) override {
        return copyContents ? new Gui_Shell_Folder_Container(*this) : new Gui_Shell_Folder_Container;
    }
};

class Gui_Explorer_Bar : public Gui_File_Management_Bar {
    DECLARE_DYNAMIC(Gui_Explorer_Bar)
public:
    // Posted to itself after creation: the first place is shown.
    static constexpr UINT kFirstShowMessage = 0x500;
    // Posted by the folder watcher when the shown folder changed.
    static constexpr UINT kFolderChangedMessage = 0x501;
    // Where the places drop-down goes, with its list dropped down.
    static constexpr RECT kPlacesRect = {0, 0, 194, 186};

    // deleteSelf: the bar deletes itself once its window is gone.
    explicit Gui_Explorer_Bar(bool deleteSelf = false);
    ~Gui_Explorer_Bar() override;

    // ---- Own overridable ------------------------------------------------------------------------
    // An empty settings name keeps nothing; the default folder is shown when nothing is kept,
    // when what is kept is My Computer or a folder that went, or (ignoreSavedPlace) what is
    // kept is not wanted; My Computer when the default folder is none or not there.
    virtual BOOL create(CWnd* parent, LPCTSTR windowName, DWORD style, DWORD exStyle, UINT id,
                        const CString& settingsName, const CString& defaultFolder, bool ignoreSavedPlace,
                        CCreateContext* context = nullptr);

    // ---- Places ----------------------------------------------------------------------------
    // Shows the place (My Computer's drives, or a folder's contents).
    void navigateTo(LPCITEMIDLIST place);
    bool isAtMyComputer() const { return m_place.isAtMyComputer(); }
    const Gui_Shell_Folder& getCurrentFolder() const { return m_currentFolder; }
    LPCITEMIDLIST getMyComputer() const { return m_myComputer; }
    Gui_Shell_Folder_Container& getPlaces() { return m_places; }
    Gui_ComboBox_ToolBar* getPlacesTool() const { return m_placesTool; }
    Frm_Shell_Container<Gui_Explorer_File>& getFileTable() { return m_files; }
    Frm_Shell_Container<Gui_Explorer_Drive>& getDriveTable() { return m_drives; }
    const Gui_Explorer_Bar_Settings& getPlace() const { return m_place; }
    // The bar's folder watcher (null before a folder was shown).
    Thd_Folder_Change_Notify* getWatcher() const { return m_watcher.get(); }
    // How many watchers the bar started in its life (one a bar, moved from folder to folder).
    int getWatchersStarted() const { return m_watchersStarted; }

    // ---- Overrides -------------------------------------------------------------------------
    void createToolBar() override;
    bool getToolTipText(UINT id, NMHDR* header) override;
    bool isAtTop() override;
    void openItem(int row) override;
    void upOneLevel() override;

protected:
    afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
    afx_msg LRESULT OnFirstShow(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnFolderChanged(WPARAM wParam, LPARAM lParam);
    afx_msg void OnSetFocus(CWnd* pOldWnd);
    afx_msg void OnDestroy();
    afx_msg void OnPlacesSelChange();
    afx_msg void OnPlacesCloseUp();
    void PostNcDestroy() override;
    DECLARE_MESSAGE_MAP()

private:
    // Before the list shows rows of the other kind: the fresh row's stored list looks take
    // the list's current sort and view style, so they stay across the switch.
    void carryViewState(const Gfc_Contained& freshRow);
    void rebuildPlaces();
    void watch(LPCITEMIDLIST place);
    void stopWatching();
    void loadPlace();
    void savePlace();
    // The stored place's table (qualified by the bar's name).
    void openPlaceTable(Gui_Explorer_Bar_Settings_Container& table) const;

    bool m_deleteSelf;
    Gui_ComboBox_ToolBar* m_placesTool = nullptr;  // the toolbar's, made with it
    LPITEMIDLIST m_myComputer = nullptr;
    Gui_Shell_Folder m_currentFolder;
    Gui_Shell_Folder_Container m_places;
    Frm_Shell_Container<Gui_Explorer_File> m_files;
    Frm_Shell_Container<Gui_Explorer_Drive> m_drives;
    CString m_settingsName;
    CString m_defaultFolder;
    Gui_Explorer_Bar_Settings m_place;
    bool m_ignoreSavedPlace = false;
    std::unique_ptr<Thd_Folder_Change_Notify> m_watcher;
    int m_watchersStarted = 0;
    Gui_Explorer_File m_spareFile;
    Gui_Explorer_Drive m_spareDrive;
};
