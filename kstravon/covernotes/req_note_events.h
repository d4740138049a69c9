// The deliveries-log events of cover notes: "Cover note sent to <entry>" (type 5) on the side
// that sent the note once the peer confirmed it, and "Cover note received from <entry>."
// (type 6) on the side that stored it, with the note file's name and folder.
#pragma once

#include <afx.h>

#include "classes/win32/tasks/req_event.h"

class Req_Note_Sent_Event : public Req_Event {
public:
    static constexpr int kType = 5;
    Req_Note_Sent_Event() = default;
    explicit Req_Note_Sent_Event(const CString& entryName) : Req_Event(kType, entryName, CString()), m_name(entryName) {}
    Request_Base* Clone(bool copy) const override;
    bool Prepare() override;

private:
    CString m_name;
};

class Req_Note_Received_Event : public Req_Event {
public:
    static constexpr int kType = 6;
    Req_Note_Received_Event() = default;
    Req_Note_Received_Event(const CString& entryName, const CString& path)
        : Req_Event(kType, entryName, CString()), m_name(entryName), m_path(path) {}
    Request_Base* Clone(bool copy) const override;
    bool Prepare() override;

private:
    CString m_name;
    CString m_path;
};
