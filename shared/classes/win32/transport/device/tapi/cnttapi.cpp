/*
 * Drives one modem call from dialling or listening to hang-up, with requests going out on the
 * caller's thread and results coming back through LineCallback. A request's positive id is kept
 * until the LINE_REPLY with the same id arrives, while call-state messages move the call on and
 * lead to the comm handle. Both sides share the line, call, request ids and comm handle under
 * m_lock, and status and progress are reported with that lock released. The callback takes the
 * live-object lock first and m_lock second, so code that holds m_lock must not take the
 * live-object lock.
 */
#include "classes/win32/transport/device/tapi/cnttapi.h"

#include <afx_entry_guard.h>
#include <cstring>
#include <set>

#include "classes/base/osc_hook.h"
#include "classes/win32/transport/device/tapi/cnttapi_query.h"

using namespace Cnt_Tapi_Api;

namespace {

const char kApplicationName[] = "Kestravon";

// The live objects, so that a callback for one that is gone (or a reply that names no
// instance) finds nothing instead of freed memory. The callback holds the lock while it
// delivers, so an object is never destroyed under a running callback.
struct Live_Objects {
    Osc_CriticalSection lock;
    // Callback instances are only compared with these pointers, and one is dereferenced only after
    // it was found here.
    std::set<CntTapi*> objects OSC_GUARDED_BY(lock);
};

Live_Objects& Live() { return Osc_Process_Wide<Live_Objects>(); }

}  // namespace

// The drop event is manual-reset and starts unset. Once set it stays so until the next drop resets
// it, so a reply that comes before HangUp begins to wait still ends the wait.
CntTapi::CntTapi() : m_dropDone(::CreateEventA(nullptr, TRUE, FALSE, nullptr)) {
    Osc_Lock hold(Live().lock);
    Live().objects.insert(this);
}

CntTapi::~CntTapi() {
    {
        // Waits for a running callback to finish; after the erase no later message can reach this
        // object, so the members below can be torn down without m_lock.
        Osc_Lock hold(Live().lock);
        Live().objects.erase(this);
    }
    m_commHandle.Reset();
    // Closes the lines and drops the calls still held.
    if (m_app) Shutdown(m_app);
}

bool CntTapi::Initialize() {
    // Dial and Listen both call this each time; a failed attempt leaves m_app at 0, so the next
    // one tries again.
    if (m_app) return true;
    HLINEAPP app = 0;
    DWORD count = 0;
    // The qualification is needed: inside the class, plain Initialize would name this method.
    if (Cnt_Tapi_Api::Initialize(&app, ::GetModuleHandleA(nullptr), &CntTapi::LineCallback, kApplicationName, &count) != 0)
        return false;
    m_app = app;
    m_deviceCount = count;
    return true;
}

// Only stores the values; the line and number are worked out from them at the next Dial or Listen.
// No lock is taken because the callback code does not touch these fields.
void CntTapi::SetSettings(const Cnt_Tapi_Settings& settings) {
    m_countryId = settings.m_countryId;
    m_countryCode = settings.m_countryCode;
    m_countryText = settings.m_countryText;
    m_areaCode = settings.m_areaCode;
    m_phoneNumber = settings.m_phoneNumber;
    m_deviceName = settings.m_deviceName;
    m_permanentLineId = settings.m_permanentLineId;
    m_useDialingRules = settings.m_useDialingRules;
}

void CntTapi::GetSettings(Cnt_Tapi_Settings& settings) const {
    settings.m_countryId = m_countryId;
    settings.m_countryCode = m_countryCode;
    settings.m_countryText = m_countryText;
    settings.m_areaCode = m_areaCode;
    settings.m_phoneNumber = m_phoneNumber;
    settings.m_deviceName = m_deviceName;
    settings.m_permanentLineId = m_permanentLineId;
    settings.m_useDialingRules = m_useDialingRules;
}

void CntTapi::GetAddress(CString& address) { address = m_address; }

void CntTapi::GetDeviceName(CString& name) { name = m_deviceName; }

// The handle is lent: HangUp, the destructor or the next connected call resets it, so a borrower
// must stop using it before then.
HANDLE CntTapi::GetCommHandle() {
    Osc_Lock hold(m_lock);
    return m_commHandle.IsValid() ? m_commHandle.Get() : INVALID_HANDLE_VALUE;
}

bool CntTapi::IsLineOpen() {
    Osc_Lock hold(m_lock);
    return m_line != 0;
}

bool CntTapi::HasCall() {
    Osc_Lock hold(m_lock);
    return m_call != 0;
}

// Takes the handle out under the lock and closes it outside, so a second call finds 0 and does
// nothing. Clearing the pending request makes a late reply to it go unnoticed instead of being
// reported as a new failure.
void CntTapi::CloseLine() {
    HLINE line;
    {
        Osc_Lock hold(m_lock);
        line = m_line;
        m_line = 0;
        m_pendingRequest = 0;
    }
    if (line) Close(line);
}

// Call it without m_lock, which CloseLine takes. The line is closed before the status goes out,
// and the constant false lets Dial return the result directly.
bool CntTapi::FailDial(int reason) {
    // The line opened for the dial is of no use now; left open it would keep the modem.
    CloseLine();
    PostProgress(kProgressCallEnded);
    SetStatus(kDisconnected, reason);
    return false;
}

bool CntTapi::Dial() {
    Initialize();
    PostProgress(kProgressDialingStarted);
    // A data call on the line's first address: voice bearer, data-modem media, the line idle.
    std::vector<BYTE> paramsBuffer(sizeof(LINECALLPARAMS), 0);
    auto* params = reinterpret_cast<LINECALLPARAMS*>(paramsBuffer.data());
    params->dwTotalSize = kLineCallParamsSize;
    params->dwBearerMode = LINEBEARERMODE_VOICE;
    params->dwMediaMode = LINEMEDIAMODE_DATAMODEM;
    params->dwCallParamFlags = LINECALLPARAMFLAGS_IDLE;
    params->dwAddressMode = LINEADDRESSMODE_ADDRESSID;
    params->dwAddressID = 0;
    SetStatus(kConnecting, kReasonNormal);
    // m_line holds one handle, so a line left from an earlier Dial or Listen must go before its
    // value is replaced.
    if (IsLineOpen()) CloseLine();
    if (!FindLine() || !BuildNumber()) return FailDial(kReasonDeviceError);

    HLINE line = 0;
    // The object's address is the instance value that LineCallback looks up. No call privilege is
    // asked for, since this line only places calls; Listen asks for ownership to be offered
    // incoming ones.
    if (Open(m_app, m_device, &line, m_version, 0, reinterpret_cast<DWORD_PTR>(this), LINECALLPRIVILEGE_NONE, 0,
             nullptr) != 0)
        return FailDial(kReasonDeviceError);
    {
        Osc_Lock hold(m_lock);
        m_line = line;
    }
    SetStatusMessages(line, LINEDEVSTATE_CONNECTED | LINEDEVSTATE_DISCONNECTED, 0);
    std::vector<BYTE> status;
    const LONG statusResult = Cnt_Tapi_Query::Grow(status, kLineDevStatusSize, [&](void* buffer) {
        return GetLineDevStatus(line, static_cast<LINEDEVSTATUS*>(buffer));
    });
    // An opened line may still be out of service, and that ends the dial before a call is
    // attempted.
    if (statusResult != 0 || !(Cnt_Tapi_Query::As<LINEDEVSTATUS>(status).dwDevStatusFlags & LINEDEVSTATUSFLAGS_INSERVICE))
        return FailDial(kReasonDeviceError);

    // Held across MakeCall: the reply may arrive on the other thread at once, and its handler must
    // wait until the request id is stored or it would not recognise it.
    Osc_Lock hold(m_lock);
    HCALL call = 0;
    const LONG result = MakeCall(line, &call, m_dialable, m_countryCode, params);
    // A positive result is a request id, so true means only that the call is under way. A later
    // failure comes through LINE_REPLY or the call states.
    if (result > 0) {
        m_call = call;
        m_pendingRequest = result;
        return true;
    }
    // FailDial takes the lock itself and reports to the owner, so it must be free by now.
    hold.Unlock();
    if (result == static_cast<LONG>(LINEERR_CALLUNAVAIL) || result == static_cast<LONG>(LINEERR_RESOURCEUNAVAIL)) return FailDial(kReasonCannotSetUp);
    return FailDial(kReasonDeviceError);
}

bool CntTapi::Listen() {
    SetStatus(kPreparingToListen, kReasonNormal);
    Initialize();
    if (!FindLine()) {
        SetStatus(kDisconnected, kReasonDeviceError);
        return false;
    }
    if (IsLineOpen()) CloseLine();
    HLINE line = 0;
    // Owner privilege for data-modem calls makes the telephony offer incoming calls here;
    // OnCallState then stores the call that the ringing message answers.
    if (Open(m_app, m_device, &line, m_version, 0, reinterpret_cast<DWORD_PTR>(this), LINECALLPRIVILEGE_OWNER,
             LINEMEDIAMODE_DATAMODEM, nullptr) != 0) {
        SetStatus(kDisconnected, kReasonCannotSetUp);
        return false;
    }
    {
        Osc_Lock hold(m_lock);
        m_line = line;
        m_answering = false;
    }
    SetStatusMessages(line, LINEDEVSTATE_RINGING, 0);
    SetStatus(kListening, kReasonNormal);
    return true;
}

bool CntTapi::HangUp() {
    HCALL call;
    {
        Osc_Lock hold(m_lock);
        m_commHandle.Reset();
        call = m_call;
        // From here a reply to the dial or answer being abandoned matches nothing, so it cannot
        // report a set-up failure during the hang-up.
        m_pendingRequest = 0;
        m_answering = false;
        if (call) {
            // Drop, the stored id and the event's reset share one hold of the lock. The reply
            // handler needs that lock, so it can neither miss the id nor set the event before the
            // reset. An error result is stored as 0, meaning there is nothing to wait for.
            const LONG drop = Drop(call, nullptr, 0);
            m_dropRequest = drop > 0 ? drop : 0;
            ::ResetEvent(m_dropDone.Get());
        }
    }
    // The call is deallocated only once the drop is over, so that the line is free for the
    // next call; the wait is bounded in case the telephony never answers.
    if (call) {
        bool dropping;
        {
            Osc_Lock hold(m_lock);
            dropping = m_dropRequest != 0;
        }
        // Waits without m_lock, since the reply handler needs it to set the event.
        if (dropping) ::WaitForSingleObject(m_dropDone.Get(), kDropReplyWaitMs);
        Osc_Lock hold(m_lock);
        // After a timed-out wait this makes a late drop reply match nothing.
        m_dropRequest = 0;
        // The idle state may have deallocated the call and cleared m_call during the wait; the
        // comparison prevents a second deallocation.
        if (m_call == call) {
            DeallocateCall(call);
            m_call = 0;
        }
    }
    CloseLine();
    PostProgress(kProgressCallEnded);
    SetStatus(kDisconnected, kReasonNormal);
    return true;
}

bool CntTapi::IsRequestOf(LONG request) {
    Osc_Lock hold(m_lock);
    // 0 stands for "no request" in both members, so it must not count as a match.
    return request != 0 && (request == m_pendingRequest || request == m_dropRequest);
}

void CALLBACK CntTapi::LineCallback(DWORD device, DWORD message, DWORD_PTR instance, DWORD_PTR param1,
                                    DWORD_PTR param2, DWORD_PTR param3) {
    // Called by the telephony: nothing may escape into it. A failure loses that one message
    // and is reported once.
    KvGuardNotifyCallback([&] {
        Live_Objects& live = Live();
        Osc_Lock hold(live.lock);
        CntTapi* target = nullptr;
        auto found = live.objects.find(reinterpret_cast<CntTapi*>(instance));
        if (found != live.objects.end()) target = *found;
        // A reply may come without the line's instance: it belongs to whoever asked.
        if (!target && message == LINE_REPLY)
            for (CntTapi* object : live.objects)
                if (object->IsRequestOf(static_cast<LONG>(param1))) target = object;
        if (target) target->OnLineMessage(device, message, param1, param2, param3);
    });
}

void CntTapi::OnLineMessage(DWORD device, DWORD message, DWORD_PTR param1, DWORD_PTR param2, DWORD_PTR param3) {
    switch (message) {
    case LINE_CALLSTATE:
        OnCallState(static_cast<HCALL>(device), static_cast<DWORD>(param1), static_cast<DWORD>(param2));
        break;
    case LINE_CLOSE: {
        {
            Osc_Lock hold(m_lock);
            m_line = 0;
        }
        SetStatus(kDisconnected, kReasonDeviceError);
        PostProgress(kProgressLineClosed);
        break;
    }
    case LINE_LINEDEVSTATE: {
        if (!(param1 & LINEDEVSTATE_RINGING)) break;
        PostProgress(kProgressRinging);
        // Answered at the second ring (the count starts at 0), once.
        Osc_Lock hold(m_lock);
        // Ring count 0 only reports progress and 1 answers. With >=, a call that is offered late
        // is still answered at count 2 or beyond, while m_answering stops a second Answer.
        if (param3 >= 1 && m_call && !m_answering) {
            m_answering = true;
            const LONG request = Answer(m_call, nullptr, 0);
            if (request > 0) m_pendingRequest = request;
        }
        break;
    }
    case LINE_REPLY: {
        const LONG request = static_cast<LONG>(param1);
        bool failed = false;
        {
            Osc_Lock hold(m_lock);
            // Any reply to the drop ends the wait, whether the drop succeeded or not; its result
            // in param2 is not read.
            if (request != 0 && request == m_dropRequest) {
                m_dropRequest = 0;
                ::SetEvent(m_dropDone.Get());
            }
            if (request == 0 || request != m_pendingRequest) break;
            m_pendingRequest = 0;
            failed = param2 != 0;
        }
        if (failed) SetStatus(kDisconnected, kReasonCannotSetUp);
        break;
    }
    default: break;
    }
}

void CntTapi::OnCallState(HCALL call, DWORD state, DWORD mode) {
    switch (state) {
    case LINECALLSTATE_IDLE: {
        {
            Osc_Lock hold(m_lock);
            // Only the held call is deallocated here; after HangUp has done it, m_call is 0 and
            // the test fails.
            if (m_call && m_call == call) {
                DeallocateCall(call);
                m_call = 0;
            }
        }
        SetStatus(kDisconnected, kReasonNormal);
        break;
    }
    case LINECALLSTATE_OFFERING: {
        {
            Osc_Lock hold(m_lock);
            // While one call is held, another offered call is ignored and does not replace it.
            if (m_call && m_call != call) break;
            m_call = call;
            m_answering = false;
        }
        std::vector<BYTE> info;
        // Watches for the call's media other than data modem. For example, unknown (0x2),
        // interactive voice (0x4) and data modem (0x10) give 0x16, and masking out 0x12 leaves 0x4
        // to monitor.
        if (Cnt_Tapi_Query::Grow(info, kLineCallInfoSize, [&](void* buffer) {
                return GetCallInfo(call, static_cast<LINECALLINFO*>(buffer));
            }) == 0)
            MonitorMedia(call, Cnt_Tapi_Query::As<LINECALLINFO>(info).dwMediaMode &
                                   ~(LINEMEDIAMODE_UNKNOWN | LINEMEDIAMODE_DATAMODEM));
        break;
    }
    case LINECALLSTATE_DIALING: PostProgress(kProgressDialing); break;
    case LINECALLSTATE_PROCEEDING: PostProgress(kProgressProceeding); break;
    case LINECALLSTATE_RINGBACK: PostProgress(kProgressRingback); break;
    case LINECALLSTATE_BUSY: PostProgress(kProgressBusy); break;
    case LINECALLSTATE_CONNECTED: OnConnected(call); break;
    case LINECALLSTATE_DISCONNECTED:
        // A recognised mode sets its reason before the closing progress: busy gives progress 6,
        // status reason busy, then progress 10. A mode with none of these four bits gives progress
        // 10 alone.
        if (mode & LINEDISCONNECTMODE_BUSY) {
            PostProgress(kProgressBusy);
            SetStatus(kDisconnected, kReasonBusy);
        } else if (mode & LINEDISCONNECTMODE_NODIALTONE) {
            PostProgress(kProgressNoDialTone);
            SetStatus(kDisconnected, kReasonNoDialTone);
        } else if (mode & LINEDISCONNECTMODE_NORMAL) {
            SetStatus(kDisconnected, kReasonRemoteHangUp);
        } else if (mode & LINEDISCONNECTMODE_NOANSWER) {
            PostProgress(kProgressNoAnswer);
            SetStatus(kDisconnected, kReasonNoAnswer);
        }
        PostProgress(kProgressCallEnded);
        break;
    default: break;
    }
}

void CntTapi::OnConnected(HCALL call) {
    std::vector<BYTE> id;
    HLINE line;
    {
        Osc_Lock hold(m_lock);
        line = m_line;
    }
    // Stays invalid when the query fails or its answer is too short, so one test below covers
    // every way of getting no handle.
    HANDLE handle = INVALID_HANDLE_VALUE;
    if (Cnt_Tapi_Query::Grow(id, sizeof(VARSTRING), [&](void* buffer) {
            return GetID(line, 0, call, LINECALLSELECT_LINE, static_cast<VARSTRING*>(buffer), "comm/datamodem");
        }) == 0) {
        const VARSTRING& answer = Cnt_Tapi_Query::As<VARSTRING>(id);
        // The VARSTRING gives its data by size and offset; the handle is the first sizeof(HANDLE)
        // bytes of that data.
        const std::vector<BYTE> part = Cnt_Tapi_Query::Bytes(id, answer.dwStringSize, answer.dwStringOffset);
        if (part.size() >= sizeof(HANDLE)) std::memcpy(&handle, part.data(), sizeof handle);
        if (handle == nullptr) handle = INVALID_HANDLE_VALUE;
    }
    if (handle == INVALID_HANDLE_VALUE) {
        // A call nobody can talk on: drop it (HangUp or the idle state deallocates it) and
        // say why.
        {
            Osc_Lock hold(m_lock);
            const LONG drop = Drop(call, nullptr, 0);
            m_dropRequest = drop > 0 ? drop : 0;
            ::ResetEvent(m_dropDone.Get());
        }
        PostProgress(kProgressCallEnded);
        SetStatus(kDisconnected, kReasonDeviceError);
        return;
    }
    {
        // Stored before the connected status goes out, so an owner that reacts by calling
        // GetCommHandle finds it.
        Osc_Lock hold(m_lock);
        m_commHandle.Reset(handle);
    }
    PostProgress(kProgressConnected);
    SetStatus(kConnected, kReasonNormal);
}
