// CntTapi: the connection device for a modem line, through the telephony interface (TAPI
// 1.4, bound at run time: cnttapi_api.h). It dials a number, or listens and answers, and
// once a call is connected it holds the line's comm handle ("comm/datamodem"), which the
// communications object borrows for its serial device. Telephony failures never throw: they
// end in status 0 with a reason (cnt_base.h) and the operation's false.
//
// Progress codes: 0 dialling started, 1 connected, 3 dialling, 4 proceeding, 5 ringback,
// 6 busy, 7 ringing, 8 no dial tone, 9 no answer, 10 call ended, 11 line closed.
//
// Threads: Dial, Listen, HangUp and the line and number helpers run on the manager's thread.
// The telephony calls back on a thread of its own (LineCallback), which only changes the
// call's handles under the object's lock and reports through the owner.
#pragma once

#include <afx.h>

#include <vector>

#include "classes/transport/device/cnt_settings.h"
#include "classes/win32/transport/device/connection/cnt_base.h"
#include "classes/win32/transport/device/tapi/cnttapi_api.h"
#include "classes/base/osc_sync.h"
#include "kv_scoped_handle.h"

class CntTapi : public CntBase {
public:
    enum Progress {
        kProgressDialingStarted = 0,
        kProgressConnected = 1,
        kProgressDialing = 3,
        kProgressProceeding = 4,
        kProgressRingback = 5,
        kProgressBusy = 6,
        kProgressRinging = 7,
        kProgressNoDialTone = 8,
        kProgressNoAnswer = 9,
        kProgressCallEnded = 10,
        kProgressLineClosed = 11,
    };
    // How long HangUp waits for the telephony to finish dropping the call.
    static constexpr DWORD kDropReplyWaitMs = 15000;

    // A line the program can make data calls on.
    struct Line {
        CString name;
        DWORD permanentId = 0;
        DWORD device = 0;   // its index in this initialisation of the telephony
        DWORD version = 0;  // the negotiated interface version
    };
    struct Country {
        CString text;  // "name (code)"
        DWORD id = 0;
        DWORD code = 0;
    };

    CntTapi();
    // Shuts the telephony down when it was initialised (after closing a handle still held).
    ~CntTapi() override;

    // Opens the line of the stored id and dials the number built from the settings; the
    // result arrives as status 1 (or 0 with a reason) through the owner.
    bool Dial() override;
    // Opens the line of the stored id to own data-modem calls; answers at the second ring.
    bool Listen() override;
    // Closes the comm handle, drops the call (waiting, bounded, for the drop to finish) and
    // deallocates it, closes the line; progress 10, status 0 reason 0.
    bool HangUp() override;
    // The next usable line after the current one (the first when the current one is not
    // found). False when there are none, and when the list wrapped to the first line.
    bool SelectNextDevice() override;
    // The first usable line of that name, ignoring case.
    bool SelectDevice(const CString& name) override;
    void GetAddress(CString& address) override;
    void GetDeviceName(CString& name) override;

    // The comm handle of the connected call (INVALID_HANDLE_VALUE when none); the
    // connection keeps ownership.
    HANDLE GetCommHandle();

    void SetSettings(const Cnt_Tapi_Settings& settings);
    void GetSettings(Cnt_Tapi_Settings& settings) const;

    // ---- For the settings pages ------------------------------------------------------------
    // The usable lines: named, data-modem media, calls can be made, voice bearer.
    bool GetUsableLines(std::vector<Line>& lines);
    // Every country of the telephony, as "name (code)" with its id.
    bool GetCountries(std::vector<Country>& countries);
    // "name (code)" of a country id, which also becomes the stored country code.
    bool GetCountryText(DWORD countryId, CString& text);
    // The country of the current dialling location; false when the telephony cannot tell.
    bool GetCurrentCountry(Country& country);
    // Finds the usable line of the stored permanent id: its index, version and name.
    bool FindLine();
    // Builds the dialable number and the address text from the settings (with the dialling
    // rules of the current location when they are on).
    bool BuildNumber();

    const CString& GetDialableNumber() const { return m_dialable; }
    const CString& GetCanonicalNumber() const { return m_canonical; }
    DWORD GetCountryId() const { return m_countryId; }
    DWORD GetCountryCode() const { return m_countryCode; }
    const CString& GetCountryText() const { return m_countryText; }
    DWORD GetPermanentLineId() const { return m_permanentLineId; }
    // Whether a line or a call is held (for the connection manager and tests).
    bool IsLineOpen();
    bool HasCall();

protected:
    // A message of the telephony for this object, on the telephony's thread. A test overrides
    // it to fail.
    virtual void OnLineMessage(DWORD device, DWORD message, DWORD_PTR param1, DWORD_PTR param2, DWORD_PTR param3);

private:
    static void CALLBACK LineCallback(DWORD device, DWORD message, DWORD_PTR instance, DWORD_PTR param1,
                                      DWORD_PTR param2, DWORD_PTR param3);
    void OnCallState(HCALL call, DWORD state, DWORD mode);
    void OnConnected(HCALL call);
    bool IsRequestOf(LONG request);

    bool Initialize();
    // Closes the line and reports the dial's failure (progress 10, status 0 reason 6).
    bool FailDial(int reason);
    void CloseLine();
    bool SelectLine(const Line& line);

    // Settings.
    DWORD m_countryId = 1;
    DWORD m_countryCode = 1;
    CString m_countryText, m_areaCode, m_phoneNumber;
    CString m_address;     // the displayable number
    CString m_deviceName;
    DWORD m_permanentLineId = 0;
    bool m_useDialingRules = true;

    // The owner's thread's: the telephony binding, the line device and the number dialled.
    HLINEAPP m_app = 0;
    DWORD m_deviceCount = 0;
    DWORD m_device = 0;
    DWORD m_version = 0;
    CString m_dialable, m_canonical;
    KvScopedHandle m_dropDone;  // set when the drop's reply came; made with the object

    // The line and the call, which the telephony's thread changes too.
    Osc_CriticalSection m_lock;
    KvScopedHandle m_commHandle OSC_GUARDED_BY(m_lock);
    HLINE m_line OSC_GUARDED_BY(m_lock) = 0;
    HCALL m_call OSC_GUARDED_BY(m_lock) = 0;
    LONG m_pendingRequest OSC_GUARDED_BY(m_lock) = 0;  // lineMakeCall or lineAnswer awaiting its reply
    LONG m_dropRequest OSC_GUARDED_BY(m_lock) = 0;     // lineDrop awaiting its reply
    bool m_answering OSC_GUARDED_BY(m_lock) = false;   // lineAnswer given for the offered call
};
