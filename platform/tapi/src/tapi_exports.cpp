// The exported line functions of the layer (tapi32.def gives each its exported names: the
// plain one and, where the platform has one, the ANSI one). Each checks its arguments,
// does its bookkeeping under the layer's lock and leaves the talking to the modem threads.
// Every export runs through the entry guard: a failure inside (a memory shortage, say)
// reaches the application as LINEERR_NOMEM or LINEERR_OPERATIONFAILED, never as an exception.
#include <cstring>
#include <string>
#include <vector>

#include "tapi_app.h"
#include "tapi_config.h"
#include "tapi_dialing.h"
#include "tapi_layer.h"
#include "tapi_modem.h"
#include "tapi_replies.h"
#include "tapi_state.h"
#include "kv_dll_entry_guard.h"

using namespace kvtapi;

// C linkage keeps C++ name decoration off the functions, and WINAPI sets the calling convention
// the platform's callers use.
#define KV_TAPI_ENTRY extern "C" LONG WINAPI

namespace {

// The error codes are unsigned constants; the exports answer them as LONG.
const KvEntryFailure<LONG> kTapiEntryFailure{static_cast<LONG>(LINEERR_NOMEM),
                                             static_cast<LONG>(LINEERR_OPERATIONFAILED)};

// The media modes lineMonitorMedia accepts. lineOpen does not use this set: it compares an owner's
// modes with what the line's own configuration offers.
const DWORD kKnownMediaModes = LINEMEDIAMODE_UNKNOWN | LINEMEDIAMODE_INTERACTIVEVOICE |
                               LINEMEDIAMODE_AUTOMATEDVOICE | LINEMEDIAMODE_DATAMODEM | LINEMEDIAMODE_G3FAX |
                               LINEMEDIAMODE_TDD | LINEMEDIAMODE_G4FAX | LINEMEDIAMODE_DIGITALDATA |
                               LINEMEDIAMODE_TELETEX | LINEMEDIAMODE_VIDEOTEX | LINEMEDIAMODE_TELEX |
                               LINEMEDIAMODE_MIXED | LINEMEDIAMODE_ADSI | LINEMEDIAMODE_VOICEVIEW;

// Both ends are included: exactly 0x00010003 and 0x00010004 pass.
bool VersionKnown(DWORD version) { return version >= kLowestApiVersion && version <= kApiVersion; }

// Checks an application and a device index: 0 or the error.
LONG CheckDevice(Layer& layer, HLINEAPP app, DWORD device) {
    // The handle is tested before the device, so a call with both wrong reports the handle.
    // Callers hold the layer's lock; as long as they keep it, FindModem for the same device cannot
    // come back null after a 0 from here.
    if (!layer.FindApp(app)) return LINEERR_INVALAPPHANDLE;
    if (!layer.FindModem(device)) return LINEERR_BADDEVICEID;
    return 0;
}

// Reads the line devices anew once no application is left, so a changed list applies to
// the next start of the telephony.
void ReloadDevicesWhenIdle(Layer& layer) {
    // Clearing the list destroys the Modem objects, so it must wait until no application is
    // registered and no modem still has a thread, which would otherwise run on a destroyed object.
    // If either is left, the old list stays in use.
    if (!layer.apps.empty()) return;
    for (const auto& modem : layer.modems)
        if (modem->HasThread()) return;
    layer.modems.clear();
    const std::vector<Line_Config> lines = ReadLineConfigs();
    // The position in the configuration list becomes the device id, so ids run from 0 without
    // gaps.
    for (size_t i = 0; i < lines.size(); ++i)
        layer.modems.push_back(std::make_unique<Modem>(static_cast<DWORD>(i), lines[i]));
}

// Gives up an open line: its calls are forgotten, an active one is dropped; the modem stops
// when no one else has the line open. Returns the modem to wait for (without the lock), or
// null: also when a call is still being dropped, which the modem finishes by itself, as a
// modem hanging up takes its time (until then the line refuses new calls).
Modem* CloseOpen(Layer& layer, HLINE handle) {
    Line_Open* open = layer.FindOpen(handle);
    if (!open) return nullptr;
    // Copied now, because erasing the handle from layer.opens below ends the life of the record
    // that open points to.
    const DWORD device = open->device;
    Modem* modem = layer.FindModem(device);
    bool dropping = false;
    for (auto it = layer.calls.begin(); it != layer.calls.end();) {
        if (it->second.open != handle) {
            ++it;
            continue;
        }
        // Only the call the modem is working on needs a hang-up; the others are mere records. The
        // Drop names the call by its handle, so the modem's thread can carry it out after the
        // record is gone and then free the line in CallIdle.
        if (modem && modem->ActiveCall() == it->first) {
            modem->Submit(Modem::Command{Modem::Kind::Drop, it->first});
            dropping = true;
        }
        // erase returns the following element, which keeps the loop valid while it removes
        // entries.
        it = layer.calls.erase(it);
    }
    // Must come before HasOpens, or this open would count as someone still using the line and the
    // modem would never be stopped.
    layer.opens.erase(handle);
    if (!modem || layer.HasOpens(device) || !modem->IsRunning()) return nullptr;
    // Queued behind a Drop submitted above, so the modem hangs up before its thread ends. From
    // here on Submit takes no further commands for this thread.
    modem->Submit(Modem::Command{Modem::Kind::Stop});
    return dropping ? nullptr : modem;
}

}  // namespace

KV_TAPI_ENTRY KvTapi_lineInitialize(LPHLINEAPP app, HINSTANCE, LINECALLBACK callback, LPCSTR, LPDWORD numDevs) {
    return KvGuardEntry("lineInitialize", kTapiEntryFailure, [&]() -> LONG {
        if (!app || !callback || !numDevs) return LINEERR_INVALPOINTER;
        Layer_Lock lock;
        Layer& layer = TheLayer();
        // Must run before the new application is registered: afterwards layer.apps is no longer
        // empty and the list would not be read again.
        ReloadDevicesWhenIdle(layer);
        const HLINEAPP handle = layer.NewHandle();
        App* made = new App(handle, callback);
        // The application is not in layer.apps yet, so a failed start needs no unregistering. The
        // stop is begun under the lock and finished without it, the same sequence as in
        // lineShutdown.
        if (!made->Start()) {
            made->BeginStop();
            lock.Release();
            made->FinishStop();
            return LINEERR_NOMEM;
        }
        // Registered only once started, and the caller's variables are written last: a failing
        // call leaves *app and *numDevs untouched.
        layer.apps[handle] = made;
        *app = handle;
        *numDevs = static_cast<DWORD>(layer.modems.size());
        return 0;
    });
}

KV_TAPI_ENTRY KvTapi_lineShutdown(HLINEAPP handle) {
    return KvGuardEntry("lineShutdown", kTapiEntryFailure, [&]() -> LONG {
        // Filled under the lock and joined after it is released. Join takes the lock itself, and a
        // modem's thread needs it to finish, so waiting while holding it would only run into the
        // time limit.
        std::vector<Modem*> stopping;
        App* app;
        {
            Layer_Lock lock;
            Layer& layer = TheLayer();
            app = layer.FindApp(handle);
            if (!app) return LINEERR_INVALAPPHANDLE;
            // The handles are copied first, because CloseOpen erases from layer.opens and would
            // invalidate an iterator walking over it.
            std::vector<HLINE> opens;
            for (const auto& entry : layer.opens)
                if (entry.second.app == app) opens.push_back(entry.first);
            for (HLINE open : opens) {
                // Read before CloseOpen, after which the handle can no longer be found.
                const DWORD device = layer.FindOpen(open)->device;
                // The returned modem is not used: CloseOpen answers null while a call is being
                // dropped, but this function waits in that case too. A line another application
                // still has open is not waited for, as its modem keeps running.
                CloseOpen(layer, open);
                // The application's end waits for its modems, dropping or not.
                if (Modem* modem = layer.FindModem(device))
                    if (!layer.HasOpens(device)) stopping.push_back(modem);
            }
            // Has to precede the test for an empty layer.apps below, which asks whether this was
            // the last application.
            layer.apps.erase(handle);
            app->BeginStop();
            // The last application waits for every modem, also those still hanging up after a
            // close, so that nothing of the layer runs once telephony is shut down.
            if (layer.apps.empty())
                for (const auto& modem : layer.modems)
                    if (modem->HasThread()) {
                        // Harmless for a modem already told to stop, as Submit ignores it. Such a
                        // modem may enter the list twice; once the first Join has reaped the
                        // thread, the second finds none and returns at once.
                        modem->Submit(Modem::Command{Modem::Kind::Stop});
                        stopping.push_back(modem.get());
                    }
        }
        // Each wait is limited to kJoinWaitMs (20 seconds), so a modem that hangs delays the
        // shutdown but does not block it for good.
        for (Modem* modem : stopping) modem->Join();
        app->FinishStop();
        return 0;
    });
}

KV_TAPI_ENTRY KvTapi_lineNegotiateAPIVersion(HLINEAPP app, DWORD device, DWORD low, DWORD high, LPDWORD version,
                                             LPLINEEXTENSIONID extension) {
    return KvGuardEntry("lineNegotiateAPIVersion", kTapiEntryFailure, [&]() -> LONG {
        if (!version || !extension) return LINEERR_INVALPOINTER;
        Layer_Lock lock;
        if (const LONG error = CheckDevice(TheLayer(), app, device)) return error;
        // Refuses a reversed range and one that does not overlap 1.3 to 1.4. Otherwise the highest
        // common version is chosen: 0x00010003 to 0x00020000 gives 0x00010004, while a high of
        // 0x00010003 gives just that.
        if (low > high || high < kLowestApiVersion || low > kApiVersion) return LINEERR_INCOMPATIBLEAPIVERSION;
        *version = std::min(high, kApiVersion);
        // The layer has no device-specific extensions to announce, so the caller's structure is
        // cleared rather than left with its old contents.
        std::memset(extension, 0, sizeof *extension);
        return 0;
    });
}

KV_TAPI_ENTRY KvTapi_lineGetDevCaps(HLINEAPP app, DWORD device, DWORD version, DWORD, LPLINEDEVCAPS caps) {
    return KvGuardEntry("lineGetDevCaps", kTapiEntryFailure, [&]() -> LONG {
        if (!caps) return LINEERR_INVALPOINTER;
        Layer_Lock lock;
        Layer& layer = TheLayer();
        if (const LONG error = CheckDevice(layer, app, device)) return error;
        if (!VersionKnown(version)) return LINEERR_INCOMPATIBLEAPIVERSION;
        // The modem is used without a null test because CheckDevice found it under the same lock.
        return ReplyDevCaps(layer.FindModem(device)->Config(), device, caps);
    });
}

KV_TAPI_ENTRY KvTapi_lineOpen(HLINEAPP app, DWORD device, LPHLINE line, DWORD version, DWORD, DWORD_PTR instance,
                              DWORD privileges, DWORD mediaModes, LPLINECALLPARAMS const) {
    return KvGuardEntry("lineOpen", kTapiEntryFailure, [&]() -> LONG {
        if (!line) return LINEERR_INVALPOINTER;
        Layer_Lock lock;
        Layer& layer = TheLayer();
        if (const LONG error = CheckDevice(layer, app, device)) return error;
        if (!VersionKnown(version)) return LINEERR_INCOMPATIBLEAPIVERSION;
        const DWORD known = LINECALLPRIVILEGE_NONE | LINECALLPRIVILEGE_MONITOR | LINECALLPRIVILEGE_OWNER;
        // Any bit outside the three known privileges is refused; combinations of the known ones
        // pass.
        if (privileges & ~known) return LINEERR_INVALPRIVSELECT;
        Modem* modem = layer.FindModem(device);
        const bool owner = (privileges & LINECALLPRIVILEGE_OWNER) != 0;
        // Only an owner's media modes count: there must be at least one, and each must be offered
        // by the line. With other privileges they are ignored and stored as 0 below.
        if (owner && (mediaModes == 0 || (mediaModes & ~modem->Config().mediaModes))) return LINEERR_INVALMEDIAMODE;
        if (owner) {
            // An owner waits for calls: the modem must listen from now on.
            const bool wasRunning = modem->IsRunning();
            // Does nothing when the modem already runs. It precedes the making of the open record,
            // so a port that cannot be opened leaves nothing to undo. Opens without ownership do
            // not start the modem; lineMakeCall does so when needed.
            if (const LONG error = modem->Start()) return error;
            // The modem is set up when its thread is new or the line had no owner so far.
            // FindOwner still speaks of the earlier opens, as the new one is stored further down.
            // A second owner therefore sends no further reset to the modem.
            if (!wasRunning || !layer.FindOwner(device)) modem->Submit(Modem::Command{Modem::Kind::Prepare});
        }
        Line_Open open;
        open.handle = layer.NewHandle();
        open.app = layer.FindApp(app);
        open.device = device;
        open.instance = instance;
        open.privileges = privileges;
        open.mediaModes = owner ? mediaModes : 0;
        layer.opens[open.handle] = open;
        *line = open.handle;
        return 0;
    });
}

KV_TAPI_ENTRY KvTapi_lineClose(HLINE line) {
    return KvGuardEntry("lineClose", kTapiEntryFailure, [&]() -> LONG {
        // Chosen under the lock and joined outside it, since both Join and the ending modem thread
        // need the lock.
        Modem* stopping;
        {
            Layer_Lock lock;
            Layer& layer = TheLayer();
            if (!layer.FindOpen(line)) return LINEERR_INVALLINEHANDLE;
            stopping = CloseOpen(layer, line);
        }
        // Without a call to drop, the port is closed when this returns.
        if (stopping) stopping->Join();
        return 0;
    });
}

KV_TAPI_ENTRY KvTapi_lineSetStatusMessages(HLINE line, DWORD lineStates, DWORD) {
    return KvGuardEntry("lineSetStatusMessages", kTapiEntryFailure, [&]() -> LONG {
        Layer_Lock lock;
        Line_Open* open = TheLayer().FindOpen(line);
        if (!open) return LINEERR_INVALLINEHANDLE;
        // Replaces the earlier mask instead of adding to it.
        open->lineStates = lineStates;
        return 0;
    });
}

KV_TAPI_ENTRY KvTapi_lineGetLineDevStatus(HLINE line, LPLINEDEVSTATUS status) {
    return KvGuardEntry("lineGetLineDevStatus", kTapiEntryFailure, [&]() -> LONG {
        if (!status) return LINEERR_INVALPOINTER;
        Layer_Lock lock;
        Line_Open* open = TheLayer().FindOpen(line);
        if (!open) return LINEERR_INVALLINEHANDLE;
        return ReplyLineDevStatus(open->device, status);
    });
}

KV_TAPI_ENTRY KvTapi_lineMakeCall(HLINE line, LPHCALL call, LPCSTR destination, DWORD, LPLINECALLPARAMS const params) {
    return KvGuardEntry("lineMakeCall", kTapiEntryFailure, [&]() -> LONG {
        if (!call) return LINEERR_INVALPOINTER;
        Layer_Lock lock;
        Layer& layer = TheLayer();
        Line_Open* open = layer.FindOpen(line);
        if (!open) return LINEERR_INVALLINEHANDLE;
        Modem* modem = layer.FindModem(open->device);
        if (params) {
            // The size is tested before the other fields are read, since a shorter structure may
            // not contain them. The version-1.4 size, 112 bytes, is enough.
            if (params->dwTotalSize < kLineCallParamsSize) return LINEERR_STRUCTURETOOSMALL;
            // A bearer mode of 0 leaves the choice to the line; otherwise one bit shared with the
            // configuration is enough.
            if (params->dwBearerMode && !(params->dwBearerMode & modem->Config().bearerModes)) return LINEERR_INVALBEARERMODE;
            // Compared as a whole value, not as a mask: data modem combined with another mode is
            // refused, while 0 is accepted.
            if (params->dwMediaMode && params->dwMediaMode != LINEMEDIAMODE_DATAMODEM) return LINEERR_INVALMEDIAMODE;
        }
        // The layer makes data calls to a number; a call that only takes the line off hook is
        // not one of them.
        std::string number;
        // Only spaces are removed; every other character reaches the modem. "0 123-45" becomes
        // "0123-45".
        if (destination)
            for (const char* c = destination; *c; ++c)
                if (*c != ' ') number += *c;
        // A null destination, an empty one and one made of spaces all end here.
        if (number.empty()) return LINEERR_INVALADDRESS;
        // The test for an active call and the SetActiveCall below happen under one hold of the
        // lock, so two callers cannot both claim the modem.
        if (!(modem->Config().lineFeatures & LINEFEATURE_MAKECALL) || modem->ActiveCall() != 0) return LINEERR_CALLUNAVAIL;
        // Before the call record is made, so a failure leaves neither a record nor a claimed line
        // behind.
        if (const LONG error = modem->Start()) return error;
        Call made;
        made.handle = layer.NewHandle();
        made.device = open->device;
        made.open = line;
        made.origin = LINECALLORIGIN_OUTBOUND;
        // The record and the active call must be in place before the Dial is queued, because the
        // modem's thread looks the call up by its handle and treats a missing one as failed.
        layer.calls[made.handle] = made;
        modem->SetActiveCall(made.handle);
        const LONG request = layer.NewRequest();
        *call = made.handle;
        // The modem's thread needs the lock to take this command, so the caller's handle has been
        // written by the time dialling starts. The outcome is posted later under the request
        // number returned here.
        modem->Submit(Modem::Command{Modem::Kind::Dial, made.handle, request, line, number});
        return request;
    });
}

KV_TAPI_ENTRY KvTapi_lineAnswer(HCALL handle, LPCSTR, DWORD) {
    return KvGuardEntry("lineAnswer", kTapiEntryFailure, [&]() -> LONG {
        Layer_Lock lock;
        Layer& layer = TheLayer();
        Call* call = layer.FindCall(handle);
        if (!call) return LINEERR_INVALCALLHANDLE;
        // An accepted call stays in the offering state until the connection stands, so the state
        // alone would let a second answer through; the answered flag closes that gap.
        if (call->state != LINECALLSTATE_OFFERING || call->answered) return LINEERR_INVALCALLSTATE;
        Modem* modem = layer.FindModem(call->device);
        // This also keeps CheckRingsStopped from ending the call as given up while the Answer
        // waits in the queue.
        call->answered = true;
        const LONG request = layer.NewRequest();
        modem->Submit(Modem::Command{Modem::Kind::Answer, handle, request, call->open});
        return request;
    });
}

KV_TAPI_ENTRY KvTapi_lineDrop(HCALL handle, LPCSTR, DWORD) {
    return KvGuardEntry("lineDrop", kTapiEntryFailure, [&]() -> LONG {
        Layer_Lock lock;
        Layer& layer = TheLayer();
        Call* call = layer.FindCall(handle);
        if (!call) return LINEERR_INVALCALLHANDLE;
        // The dropping flag refuses a second drop while the first is queued or being carried out.
        // CallIdle clears it once the call is idle.
        if (call->state == LINECALLSTATE_IDLE || call->dropping) return LINEERR_INVALCALLSTATE;
        Modem* modem = layer.FindModem(call->device);
        // Dial reads this flag too: a call dropped before its number was sent is not dialled at
        // all.
        call->dropping = true;
        const LONG request = layer.NewRequest();
        // A modem busy connecting does not wait for its turn to see this: AwaitConnection searches
        // the queue for it.
        modem->Submit(Modem::Command{Modem::Kind::Drop, handle, request, call->open});
        return request;
    });
}

KV_TAPI_ENTRY KvTapi_lineDeallocateCall(HCALL handle) {
    return KvGuardEntry("lineDeallocateCall", kTapiEntryFailure, [&]() -> LONG {
        Layer_Lock lock;
        Layer& layer = TheLayer();
        Call* call = layer.FindCall(handle);
        if (!call) return LINEERR_INVALCALLHANDLE;
        // Until a call is idle the modem's thread may still report states on it, so the record has
        // to stay. An idle call keeps its record until this function or the closing of its line
        // removes it.
        if (call->state != LINECALLSTATE_IDLE) return LINEERR_INVALCALLSTATE;
        layer.calls.erase(handle);
        return 0;
    });
}

KV_TAPI_ENTRY KvTapi_lineGetCallInfo(HCALL handle, LPLINECALLINFO info) {
    return KvGuardEntry("lineGetCallInfo", kTapiEntryFailure, [&]() -> LONG {
        if (!info) return LINEERR_INVALPOINTER;
        Layer_Lock lock;
        Call* call = TheLayer().FindCall(handle);
        if (!call) return LINEERR_INVALCALLHANDLE;
        return ReplyCallInfo(*call, call->open, info);
    });
}

KV_TAPI_ENTRY KvTapi_lineMonitorMedia(HCALL handle, DWORD mediaModes) {
    return KvGuardEntry("lineMonitorMedia", kTapiEntryFailure, [&]() -> LONG {
        Layer_Lock lock;
        if (!TheLayer().FindCall(handle)) return LINEERR_INVALCALLHANDLE;
        // A single unknown bit fails the whole call; 0 passes.
        if (mediaModes & ~kKnownMediaModes) return LINEERR_INVALMEDIAMODE;
        return 0;
    });
}

KV_TAPI_ENTRY KvTapi_lineGetID(HLINE line, DWORD address, HCALL callHandle, DWORD select, LPVARSTRING id,
                               LPCSTR deviceClass) {
    return KvGuardEntry("lineGetID", kTapiEntryFailure, [&]() -> LONG {
        if (!id || !deviceClass) return LINEERR_INVALPOINTER;
        Layer_Lock lock;
        Layer& layer = TheLayer();
        DWORD device = 0;
        // The selector decides which of the handles is looked at; the other one is ignored, even
        // when it is invalid.
        if (select == LINECALLSELECT_CALL) {
            Call* call = layer.FindCall(callHandle);
            if (!call) return LINEERR_INVALCALLHANDLE;
            device = call->device;
        } else if (select == LINECALLSELECT_LINE || select == LINECALLSELECT_ADDRESS) {
            Line_Open* open = layer.FindOpen(line);
            if (!open) return LINEERR_INVALLINEHANDLE;
            // Each line has one address, number 0. The number is tested only when an address is
            // selected.
            if (select == LINECALLSELECT_ADDRESS && address != 0) return LINEERR_INVALADDRESSID;
            device = open->device;
        } else {
            return LINEERR_INVALCALLSELECT;
        }
        return ReplyDeviceId(*layer.FindModem(device), deviceClass, id);
    });
}

KV_TAPI_ENTRY KvTapi_lineGetTranslateCaps(HLINEAPP app, DWORD version, LPLINETRANSLATECAPS caps) {
    return KvGuardEntry("lineGetTranslateCaps", kTapiEntryFailure, [&]() -> LONG {
        if (!caps) return LINEERR_INVALPOINTER;
        Layer_Lock lock;
        // A null application handle is allowed, but any other value must belong to a registered
        // application.
        if (app && !TheLayer().FindApp(app)) return LINEERR_INVALAPPHANDLE;
        if (!VersionKnown(version)) return LINEERR_INCOMPATIBLEAPIVERSION;
        return ReplyTranslateCaps(caps);
    });
}

KV_TAPI_ENTRY KvTapi_lineGetCountry(DWORD countryId, DWORD version, LPLINECOUNTRYLIST list) {
    // Needs no lock, as it looks up neither an application nor a line.
    return KvGuardEntry("lineGetCountry", kTapiEntryFailure, [&]() -> LONG {
        if (!list) return LINEERR_INVALPOINTER;
        if (!VersionKnown(version)) return LINEERR_INCOMPATIBLEAPIVERSION;
        return ReplyCountryList(countryId, list);
    });
}

KV_TAPI_ENTRY KvTapi_lineTranslateAddress(HLINEAPP app, DWORD device, DWORD version, LPCSTR address, DWORD card,
                                          DWORD, LPLINETRANSLATEOUTPUT output) {
    return KvGuardEntry("lineTranslateAddress", kTapiEntryFailure, [&]() -> LONG {
        if (!address || !output) return LINEERR_INVALPOINTER;
        Layer_Lock lock;
        if (const LONG error = CheckDevice(TheLayer(), app, device)) return error;
        if (!VersionKnown(version)) return LINEERR_INCOMPATIBLEAPIVERSION;
        // No calling cards: only the direct-dial card 0.
        if (card != 0) return LINEERR_INVALCARD;
        Translation translation;
        // The caller's structure is filled only after a successful translation; the error codes of
        // TranslateAddress are passed on unchanged.
        if (const LONG error = TranslateAddress(address, translation)) return error;
        return ReplyTranslateOutput(translation, output);
    });
}

KV_TAPI_ENTRY KvTapi_lineTranslateDialog(HLINEAPP app, DWORD device, DWORD version, HWND, LPCSTR) {
    return KvGuardEntry("lineTranslateDialog", kTapiEntryFailure, [&]() -> LONG {
        Layer_Lock lock;
        if (const LONG error = CheckDevice(TheLayer(), app, device)) return error;
        if (!VersionKnown(version)) return LINEERR_INCOMPATIBLEAPIVERSION;
        // The one location lives in the registry (tapi_config.h); there is nothing to show.
        return 0;
    });
}

// The tests' seam of the entry guard (kv_dll_entry_guard.h): not a function of the platform's
// telephony, exported under its own name.
extern "C" KvEntryReporter WINAPI KvEntryGuardSeam(const char* plantAt, KvEntryReporter reporter) {
    return KvSetEntryGuardSeam(plantAt, reporter);
}
