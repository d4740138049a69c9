// Aps_Kestravon_Entry: a phonebook entry, one per person the user delivers to. It carries the
// person's name (the key of the phonebook, case ignored), notes, the person's Internet address
// as last learnt, a few flags and the id of the entry's icon, and it owns one record of each of
// the entry's settings (connection, file transfer, delivery, security, the owner's
// information), which it keeps in their own tables qualified by the entry's name. Entries live
// in the entry table, "\Kestravon Entry Table", one registry value per entry named by the
// entry's name (Aps_Kestravon_Entry_Container).
//
// Text form (registry stream), e.g. Ann with no notes and no address, the plus edition, icon 2:
//   < 1 >((3 ,0 ,Ann) ,(0 ,0 ,) ,(0 ,0 ,) ,1 ,0 ,0 ,2)
// name, notes, current address, plus flag, connected flag, fill-from-caller flag, icon id.
// Writing an entry also stores its four settings records, each as the first record of its
// table (not for an entry without a name a table may be qualified by). When the record's
// stream flag is set (a backup of the phonebook), the entry's tables follow inline:
// ((connection) ,(transfer) ,(delivery) ,(security) ,(window placement) ,(explorer bar))
// <line end>, each "(" count " ," record " ," ... ")", and reading merges them into the tables.
// Reading takes version 1 only (Exc_Database code 10, "Aps_Kestravon_Entry version <n>",
// otherwise) and leaves the entry as it was when the text is damaged; then each embedded record
// is loaded from its table (kept as it was when that table is empty).
//
// The settings tables are made on first use and bound to the name the entry had when it was
// built, copied, assigned or read: setName alone does not move them (a copy made for storing
// is bound to its own name).
#pragma once

#include <afx.h>
#include <commctrl.h>

#include <istream>
#include <memory>
#include <ostream>

#include "classes/gui/gui_drag_drop_interfaces.h"
#include "classes/gui/gui_edit_interface.h"
#include "classes/gui/gui_list_interface.h"
#include "helpsetup/aps_help_setup.h"
#include "icons/aps_entry_icon_container.h"
#include "settings/aps_connect_settings.h"
#include "settings/aps_instant_delivery_settings.h"
#include "settings/aps_record.h"
#include "settings/aps_security.h"
#include "settings/aps_user_info.h"
#include "settings/aps_xfer_settings.h"

class Aps_Kestravon_Entry : public Aps_Registry_Record<Aps_Kestravon_Entry>,
                            public Gui_ListCtrl_Interface,
                            public Gui_Edit_Interface,
                            public Gui_Drop_Interface {
public:
    static constexpr int kVersion = 1;
    static constexpr const char* kTableName = "\\Kestravon Entry Table";
    // The qualifier of the table that holds the template (the defaults for new entries).
    static constexpr const char* kTemplateQualifier = "New Entry";
    // The list's stored settings.
    static constexpr const char* kListSettingsName = "Kestravon Entry ListCtrl Settings";

    // Which sheet the entry shows.
    enum Dialog_Mode { NewEntryWizard = 1, Delivery = 2, Properties = 3, NewEntryDefaults = 4, Rename = 5, OnlineStatus = 6 };
    // What the program started on an entry does (the switch after "/e<entry>").
    enum Command_Code { OpenEntry = 0, DeliveryWizard = 1, Chat = 2, SendNote = 3, PickUp = 4, DeliverQueued = 5 };
    // The list's columns.
    enum Column { NameColumn, TypeColumn, UniqueNameColumn, AddressColumn, AllowAnswerColumn, ColumnCount };

    Aps_Kestravon_Entry();
    // The transfer settings take the name, the delivery settings the name and the icon id, and
    // the settings tables are bound to the name.
    Aps_Kestravon_Entry(const CString& name, const CString& notes, int iconId);
    // Every field; the copy makes its own tables, bound to its name.
    Aps_Kestravon_Entry(const Aps_Kestravon_Entry& other);
    Aps_Kestravon_Entry& operator=(const Aps_Kestravon_Entry& other);
    ~Aps_Kestravon_Entry() override;

    std::istream& Read(std::istream& is) override;
    std::ostream& Write(std::ostream& os) const override;
    // The names, case ignored.
    int Compare(const Gfc_Contained& other) const override;
    // The entry's name.
    bool GetKeyName(CString& name) override;

    // ---- Fields -----------------------------------------------------------------------------
    const CString& getName() const { return m_data.name; }
    // The name alone; the settings tables stay bound to the old one (see above).
    void setName(const CString& name) { m_data.name = name; }
    const CString& getNotes() const { return m_data.notes; }
    void setNotes(const CString& notes) { m_data.notes = notes; }
    const CString& getCurrentAddress() const { return m_data.currentAddress; }
    void setCurrentAddress(const CString& address) { m_data.currentAddress = address; }
    bool isPlus() const { return m_data.plus != 0; }
    void setPlus(bool plus) { m_data.plus = plus ? 1 : 0; }
    bool isConnected() const { return m_data.connected != 0; }
    void setConnected(bool connected) { m_data.connected = connected ? 1 : 0; }
    bool getFillFromCaller() const { return m_data.fillFromCaller != 0; }
    void setFillFromCaller(bool fill) { m_data.fillFromCaller = fill ? 1 : 0; }
    int getIconId() const { return m_data.iconId; }
    // The delivery settings keep their own copy of the icon id.
    void setIconId(int iconId);
    int getImageIndex() const { return m_data.imageIndex; }
    int getVersion() const { return m_data.version; }
    int getDialogMode() const { return m_data.dialogMode; }
    void setDialogMode(int mode) { m_data.dialogMode = mode; }
    int getWizardChoice() const { return m_data.wizardChoice; }
    void setWizardChoice(int choice) { m_data.wizardChoice = choice; }

    Aps_Connect_Settings& getConnectSettings() { return m_data.connect; }
    const Aps_Connect_Settings& getConnectSettings() const { return m_data.connect; }
    Aps_Xfer_Settings& getXferSettings() { return m_data.xfer; }
    const Aps_Xfer_Settings& getXferSettings() const { return m_data.xfer; }
    Aps_Instant_Delivery_Settings& getDeliverySettings() { return m_data.delivery; }
    const Aps_Instant_Delivery_Settings& getDeliverySettings() const { return m_data.delivery; }
    Aps_Security& getSecurity() { return m_data.security; }
    const Aps_Security& getSecurity() const { return m_data.security; }
    Aps_User_Info& getOwnerInfo() { return m_data.owner; }
    const Aps_User_Info& getOwnerInfo() const { return m_data.owner; }
    // The answers of the new-entry wizard's "help someone else get set up" path; not copied
    // with the entry, not stored with it (the help-setup table keeps them).
    Aps_Help_Setup& getHelpSetup() { return m_helpSetup; }

    const CString& getUniqueName() const { return m_data.connect.getUniqueName(); }
    void setUniqueName(const CString& name) { m_data.connect.setUniqueName(name); }
    void setConnectType(int type) { m_data.connect.setConnectType(type); }

    // ---- The entry's tables (made on first use, bound to the entry's name) -------------------
    Aps_Connect_Settings_Container& getConnectTable() const;
    Aps_Xfer_Settings_Container& getXferTable() const;
    Aps_Instant_Delivery_Container& getDeliveryTable() const;
    Aps_Security_Container& getSecurityTable() const;
    Aps_Entry_Icon_Container& getIconTable() const;
    Aps_User_Info_Container& getOwnerInfoTable() const;

    // ---- Icon -------------------------------------------------------------------------------
    // The state mask of the entry's icon: 2 for the plus edition, else 1; plus 4 while
    // connected, or else 8 when the person's address is known.
    int getStateMask() const;
    // The entry's icon drawn with its state marks (the caller destroys it); null when the icon
    // table has no icon of the entry's id.
    HICON getIcon() const;

    // ---- Template ---------------------------------------------------------------------------
    // Becomes a copy of the template (or of a new entry when there is none), without a name.
    void loadNewEntryDefaults();
    // Stores this entry, under the template's name, as the template.
    void saveAsNewEntryDefaults();

    // ---- List side --------------------------------------------------------------------------
    // The column's heading and width in characters.
    static const char* getColumnHeading(int column);
    static int getColumnWidth(int column);
    CString getColumnText(int column) const;
    // Ascending order of this row and the other in the column: names, unique names and addresses
    // case ignored; edition and "Allow Answer" as truth values; other columns equal. A partner
    // that is not an entry throws Exc_Bad_Cast.
    int compareByColumn(const Gfc_Contained& other, int column) const;
    // Puts the entry's icon into the list's image lists (replacing its image, or appending one
    // while the image index is -1) and keeps the index; -1 when the entry has no icon.
    int addToImageLists(HIMAGELIST large, HIMAGELIST small);

    // ---- The phonebook list's row (aps_entry_list_side.cpp) -----------------------------------
    void insertColumns(Gui_List_Control* list) override;
    // Another record that is no entry: Exc_Bad_Cast.
    int compare(Gui_ListCtrl_Interface* other, int column) override;
    void fill(Gui_List_Item_Info& info) override;
    CString getSettingsName() override { return kListSettingsName; }
    // The row's icon goes into the list's image lists the first time it is asked for.
    void requestImage(int row, Gui_Image_List* large, Gui_Image_List* small) override;
    // A double click opens the entry's window.
    void doubleClick(Gui_List_Control* list) override;
    // Delete: only while no window of the entry is open, after the question; the table's
    // removal takes the entry's data with it.
    bool canDelete() override { return canEdit(); }
    bool confirmDelete(bool severalSelected) override;
    void getEditText(CString& text) override { text = m_data.name; }
    bool deleteItem() override { return true; }
    // Files dropped on the entry join its send queue, and the program is started to deliver
    // them ("/v"); anything but a file list is refused.
    DROPEFFECT canDrop(COleDataObject* data, DWORD keyState) override;
    DROPEFFECT drop(COleDataObject* data, DROPEFFECT effect) override;

    // ---- Drag, drop, edit -------------------------------------------------------------------
    // The entry dragged away is its entry file, written (made when missing) in the program's
    // folder: its path.
    CString writeDragFile() const;
    // The entry's default action: the program is started on the entry (see
    // Aps_Start_Program_With_Entry).
    bool open() const;
    // After files were dropped on the entry and queued: the program is started to deliver them.
    bool startDeliveryOfQueuedFiles() const;
    // Editing is allowed only while no window of the entry is open.
    bool canEdit() const { return !isEntryWindowOpen(); }
    bool isEntryWindowOpen() const;
    // The question before deleting: the entry's name for one entry, a general one for several.
    static CString deleteQuestion(const CString& entryName, bool several);

    // ---- After a removal --------------------------------------------------------------------
    // Deletes what belongs to the entry outside its own record: its settings records, send queue
    // and pending note files, chat, window and explorer-bar settings, pickup flags ("Queued File
    // Settings") and last delivery's figures ("FX Notification"), its stored task requests,
    // its RunOnce value and list settings, and its shortcut in the Recent folder. Nothing is
    // touched for a name no path may be built from (Aps_IsPathSafeEntryName).
    void removeEntryData();
    // After a rename: the same data moves to the new name (its settings records, send queue,
    // pending note, chat, window and explorer-bar settings, pickup flags, last delivery's figures,
    // stored task requests, list settings, RunOnce value); the Recent shortcut, which names the old entry file, goes. Nothing moves
    // for a change of letter case only, which names the same keys and files.
    void moveEntryData(const CString& newName);

private:
    // What a copy takes; the tables and the bound name are not in it.
    struct Data {
        CString name;
        CString notes;
        CString currentAddress;
        unsigned char plus = 1;
        unsigned char connected = 0;
        unsigned char fillFromCaller = 0;
        int iconId = 0;
        int imageIndex = -1;
        int version = kVersion;
        int dialogMode = Properties;
        Aps_Connect_Settings connect;
        Aps_Xfer_Settings xfer;
        Aps_Instant_Delivery_Settings delivery;
        Aps_Security security;
        Aps_User_Info owner;
        int wizardChoice = 0;
    };
    struct Tables;

    // Binds the settings tables (made or to be made) to the entry's name.
    void BindTables();
    Tables& GetTables() const;

    Data m_data;
    Aps_Help_Setup m_helpSetup;
    CString m_boundName;
    mutable std::unique_ptr<Tables> m_tables;
};

// Starts the program (kvplus.exe, by its registered path) on an entry: text is the entry's name
// or the path of its entry file; the command code adds the switch. A program that cannot be
// started throws Exc_Bad_System_Call with the system's error.
bool Aps_Start_Program_With_Entry(const CString& text, int commandCode);
// Its arguments: "\"/e" text "\"" and " /i", " /h", " /s", " /p" or " /v" for codes 1 to 5.
CString Aps_EntryProgramArguments(const CString& text, int commandCode);
