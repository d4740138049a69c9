// Event requests for the deliveries log. The code that notices a delivery event (a
// connection opened or closed, a file sent or received, a cover note) posts an event request
// on the process's event thread (Dpy_Event): queuing it stores the event's record in the
// deliveries log; running it, when a deliveries-log window is open on the PC (a top-level
// window of class "EventLogger"), sends the record through the local mailslot to that
// window's reader. Sending is best effort: the log already holds the event.
//
// The record is the program's (the deliveries log's own record type); the class library
// knows it through Req_Event_Record, and the program installs the maker of its records
// (Req_Event::SetRecordMaker) while it starts. Event requests never cross the link (factory
// id -1).
#pragma once

#include <afx.h>

#include <functional>
#include <istream>
#include <memory>
#include <ostream>

#include "classes/transport/link/request_base.h"

// What an event request needs of the record it carries.
class Req_Event_Record {
public:
    virtual ~Req_Event_Record() = default;
    virtual Req_Event_Record* CloneRecord() const = 0;
    // The record's text form (one mailslot message is exactly this).
    virtual std::istream& ReadRecord(std::istream& is) = 0;
    virtual std::ostream& WriteRecord(std::ostream& os) const = 0;
    virtual void SetEventText(const CString& text) = 0;
    virtual void SetFileText(const CString& text) = 0;
    virtual void SetDetailText(const CString& text) = 0;
    // The device text of the log window's mailslot, writing end ("MBX_CLIENT <name>").
    virtual CString GetClientDeviceText() const = 0;
    // Adds the record to the process's deliveries log.
    virtual void AddToLog() = 0;
};

class Req_Event : public Request_Base {
public:
    // Makes the program's record of an event: type, source and application texts. Installing
    // a maker returns the one it replaces.
    using Record_Maker = std::function<Req_Event_Record*(int type, const CString& text1, const CString& text2)>;
    static Record_Maker SetRecordMaker(Record_Maker maker);
    // The window class of the deliveries-log window.
    static constexpr const char* kLoggerWindowClass = "EventLogger";

    Req_Event();
    Req_Event(int type, const CString& text1, const CString& text2);
    Req_Event(const Req_Event& other);
    Req_Event& operator=(const Req_Event& other);
    ~Req_Event() override;

    // The base part first (id and ")"), then the record.
    std::istream& Read(std::istream& is) override;
    std::ostream& Write(std::ostream& os) const override;
    // AddToLog; true.
    bool Prepare() override;
    factoryId GetFactoryId() const override { return -1; }
    // BeforeSend; SendToLogger when the log window is open. Failures are logged, never
    // thrown.
    bool Run() override;

    // ---- Overridables, added ------------------------------------------------------------
    virtual void SendToLogger();
    virtual void BeforeSend() {}
    virtual bool IsLoggerOpen();
    virtual void AddToLog();

    // The record (null when no maker was installed).
    Req_Event_Record* GetRecord() const { return m_record.get(); }

private:
    std::unique_ptr<Req_Event_Record> m_record;
};

// A connection was opened: "Connection Opened".
class Req_Connect_Event : public Req_Event {
public:
    static constexpr int kType = 1;
    Req_Connect_Event() = default;
    Req_Connect_Event(const CString& text1, const CString& text2) : Req_Event(kType, text1, text2) {}
    Request_Base* Clone(bool copy) const override;
    bool Prepare() override;
};

// A connection was closed, with the reason: 1 "Total connection time exceeded", 2
// "Connection inactivity time exceeded", any other "Connection Closed".
//
// Text form: <reason> ,<the event's form>
class Req_Disconnect_Event : public Req_Event {
public:
    static constexpr int kType = 2;
    Req_Disconnect_Event() = default;
    Req_Disconnect_Event(const CString& text1, long reason, const CString& text2)
        : Req_Event(kType, text1, text2), m_reason(reason) {}
    Request_Base* Clone(bool copy) const override;
    std::istream& Read(std::istream& is) override;
    std::ostream& Write(std::ostream& os) const override;
    bool Prepare() override;
    static CString EventText(long reason);
    long GetReason() const { return m_reason; }

private:
    long m_reason = 0;
};

// A file was sent (direction 1, type 3) or received (type 4): "Sent file" / "Received file"
// when complete, else "Tried to send (<status text>)" / "Tried to receive (<status text>)";
// the file's name and its folder (with a trailing backslash) go to the file and detail
// columns.
//
// Text form: <the event's form>(<path> ,<direction> ,<status> ,<detail>)
class Req_File_Exchange_Event : public Req_Event {
public:
    static constexpr int kSending = 1;
    // The detail of a file received whole while the virus filter was asked for but had no
    // signatures: the log says it was not scanned.
    static constexpr const char* kNotScanned = "not scanned";
    Req_File_Exchange_Event() = default;
    Req_File_Exchange_Event(const CString& text1, int direction, const CString& text2)
        : Req_Event(direction == kSending ? 3 : 4, text1, text2), m_direction(direction) {}
    Request_Base* Clone(bool copy) const override;
    std::istream& Read(std::istream& is) override;
    std::ostream& Write(std::ostream& os) const override;
    bool Prepare() override;
    void SetPath(const CString& path) { m_path = path; }
    void SetDetail(const CString& detail) { m_detail = detail; }
    void SetStatus(int status) { m_status = status; }
    // The event text for a direction, status and detail.
    static CString EventText(int direction, int status, const CString& detail);

private:
    CString m_path;
    int m_direction = kSending;
    int m_status = 0;
    CString m_detail;
};
