// Aps_Event: one line of the deliveries log (a connection opened or closed, a file sent or
// received, a cover note sent or received). The process that raises the event writes it at
// once into its deliveries log, the ring file "Deliveries.Dat" of at most 1000 records of 300
// bytes (Aps_Event_Container); an open deliveries-log window also gets it through the
// mailslot "\\.\mailslot\eventlog", one record's text form per message.
//
// Text form (versioned, delimited; strings framed):
//     < 1 >(<type> ,<application> ,<source> ,<event> ,<file name> ,<folder> ,<time stamp>)<line end>
//     (<slot position>)<line end>
// A record whose texts would not fit its slot is made to fit before it is stored (FitSlot):
// the folder is shortened in its middle first ("C:\first\...\last\"), then the application,
// source and event texts; the file name only when nothing else is left to shorten.
#pragma once

#include <afx.h>
#include <afxdisp.h>

#include <functional>
#include <istream>
#include <ostream>

#include "classes/gui/gui_edit_interface.h"
#include "classes/gui/gui_list_interface.h"
#include "classes/records/filfixif.h"
#include "classes/records/gfcextup.h"
#include "classes/records/gfcregif.h"
#include "classes/win32/tasks/req_event.h"
#include "settings/aps_record.h"

class Aps_Event : public Aps_Record<Aps_Event>,
                  public Gfc_Registry_Interface,
                  public Gui_ListCtrl_Interface,
                  public Gui_Edit_Interface,
                  public Gfc_External_Update_Interface,
                  public Fil_Fixed_Len_Interface,
                  public Req_Event_Record {
public:
    static constexpr int kVersion = 1;
    static constexpr int kSlotLength = 300;
    static constexpr int kRingCapacity = 1000;
    static constexpr const char* kBaseName = "Deliveries";
    static constexpr const char* kTableName = "\\Kestravon Deliveries Log";
    static constexpr const char* kSettingsName = "Deliveries Log ListCtrl Settings";
    // Texts longer than this in a record from the mailslot or the file are damaged data.
    static constexpr long kMaxTextLength = 300;

    enum Type { None = 0, ConnectionOpened = 1, ConnectionClosed = 2, FileSent = 3, FileReceived = 4,
                NoteSent = 5, NoteReceived = 6 };

    // Type 0, empty texts, time stamp zero.
    Aps_Event();
    // Stamped now; an empty application text takes the running program's name.
    Aps_Event(int type, const CString& source, const CString& application);
    Aps_Event(const Aps_Event& other) = default;
    Aps_Event& operator=(const Aps_Event& other) = default;
    ~Aps_Event() override = default;

    // ---- The record ---------------------------------------------------------------------
    // Nothing happens on a stream that is not good; another version sets badbit and reads
    // no field.
    std::istream& Read(std::istream& is) override;
    std::ostream& Write(std::ostream& os) const override;
    // Time stamp, then source without regard to case, then type, then event text.
    int Compare(const Gfc_Contained& other) const override;
    const CString& GetTableKey() override;

    // ---- The slot --------------------------------------------------------------------------
    int GetRecordLength() const override { return kSlotLength; }
    int GetRingCapacity() const override { return kRingCapacity; }
    CString GetBaseName() const override { return kBaseName; }
    // Whether the record's text fits its slot.
    bool FitsSlot() const;
    // Shortens the texts until the record fits its slot (see above).
    void FitSlot();

    // ---- External updates -------------------------------------------------------------------
    CString GetServerDeviceName() override { return "MBX_SERVER " + GetMailslotName(); }
    CString GetClientDeviceName() override { return "MBX_CLIENT " + GetMailslotName(); }
    // The mailslot of the deliveries-log window ("\\.\mailslot\eventlog"); tests that run
    // beside other programs of the PC name one of their own.
    static CString GetMailslotName();
    static CString SetMailslotName(const CString& name);

    // ---- The list ------------------------------------------------------------------------
    void insertColumns(Gui_List_Control* list) override;
    // The list's columns and the first width of each, in characters (0 past the last).
    static constexpr int kColumnCount = 5;
    static int ColumnWidthInChars(int column);
    // Another row that is no event: Exc_Bad_Cast.
    int compare(Gui_ListCtrl_Interface* other, int column) override;
    void fill(Gui_List_Item_Info& info) override;
    CString getSettingsName() override { return kSettingsName; }
    void getEditText(CString& text) override { text = m_event; }
    bool deleteItem() override { return true; }
    // The open action: a received note's file opens with the shell's default verb (a missing
    // file, or one outside every receive folder the program knows, Aps_KnownReceiveFolders,
    // does nothing); a received file points the open deliveries-log window at its folder;
    // any other event does nothing.
    void doubleClick(Gui_List_Control* list) override;
    // What opens a file with the shell's default verb (the shell's when null), and what shows a
    // folder in the open deliveries-log window (installed by that window; null: none open).
    using Path_Action = std::function<void(const CString& path)>;
    static Path_Action SetShellOpener(Path_Action opener);
    static Path_Action SetLogFolderShower(Path_Action shower);

    // ---- Req_Event_Record -------------------------------------------------------------------
    Req_Event_Record* CloneRecord() const override { return new Aps_Event(*this); }
    std::istream& ReadRecord(std::istream& is) override { return Read(is); }
    std::ostream& WriteRecord(std::ostream& os) const override { return Write(os); }
    void SetEventText(const CString& text) override { m_event = text; }
    void SetFileText(const CString& text) override { m_fileName = text; }
    void SetDetailText(const CString& text) override { m_folder = text; }
    CString GetClientDeviceText() const override { return "MBX_CLIENT " + GetMailslotName(); }
    // Made to fit, then inserted into the process's deliveries log. A record that cannot be
    // stored throws (the event request logs why).
    void AddToLog() override;

    int getType() const { return m_type; }
    const CString& getApplication() const { return m_application; }
    const CString& getSource() const { return m_source; }
    const CString& getEventText() const { return m_event; }
    const CString& getFileName() const { return m_fileName; }
    const CString& getFolder() const { return m_folder; }
    const COleDateTime& getTimeStamp() const { return m_timeStamp; }
    void setTimeStamp(const COleDateTime& when) { m_timeStamp = when; }

    // The row's text of a column: date and time, source, event, file name, folder.
    CString getColumnText(int column) const;

private:
    int m_type = None;
    CString m_application;
    CString m_source;
    CString m_event;
    CString m_fileName;
    CString m_folder;
    COleDateTime m_timeStamp{0.0};
    CString m_tableKey;
};
