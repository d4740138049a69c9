// Xfr_Progress: the modeless window of one running file exchange, "Sending to <entry>" (194)
// or "Receiving from <entry>" (193). The exchange's display writes what to show into the
// window's state block under the window's lock and posts kApplyMessage; the window, on the
// entry's UI thread, copies the values that changed into its controls, so an update never sees
// half a value and none is lost. It also holds "&Disconnect when done": a ticked box lets the
// connection go once the work is done, a clear one keeps it.
#pragma once

#include <afxwin.h>

#include <cstdint>

#include "classes/base/osc_sync.h"
#include "classes/base/osc_thread_safety.h"
#include "classes/win32/gui/dialogs/gui_dialog.h"
#include "xfrprogress/xfr_progress_ids.h"
#include "xfrprogress/xfr_progress_texts.h"

// What the window asks of the exchange it shows.
class Xfr_Progress_Owner {
public:
    virtual ~Xfr_Progress_Owner() = default;
    // The user pressed Cancel.
    virtual void CancelExchange() = 0;
    // The entry's name, for the caption.
    virtual CString GetEntryName() = 0;
    // Whether this side placed the call (only then the disconnect box is shown).
    virtual bool PlacedTheCall() = 0;
    // The connection's stay-connected flag, and a change of it by the disconnect box.
    virtual bool IsStayingConnected() = 0;
    virtual void StayConnected(bool stay) = 0;
    // The entry's main frame, told by 0x506 when the window opens (1) and goes (0); none: 0.
    virtual HWND GetEntryFrame() = 0;
};

// The figures to show; each has its bit in `changed`.
struct Xfr_Progress_State {
    enum Changed : unsigned {
        FileCount = 1u << 0,
        Compression = 1u << 1,
        Encryption = 1u << 2,
        VirusFilter = 1u << 3,
        Expansion = 1u << 4,
        FileBytes = 1u << 5,
        AllBytes = 1u << 6,
        Elapsed = 1u << 7,
        Remaining = 1u << 8,
        Throughput = 1u << 9,
        FileName = 1u << 10,
        Path = 1u << 11,
    };
    unsigned changed = 0;
    unsigned currentFile = 0, fileCount = 0;
    bool compression = false, encryption = false, virusFilter = false, expansion = false;
    std::uint64_t fileDone = 0, fileSize = 0, allDone = 0, allSize = 0;
    std::uint64_t elapsedSeconds = 0, remainingSeconds = 0, throughputHundredths = 0;
    CString fileName, path;
    bool pathOnSecondLine = false;
};

class Xfr_Progress : public Gui_Dialog {
public:
    static constexpr UINT kApplyMessage = 0x500;
    static constexpr UINT kShowMessage = 0x501;
    static constexpr UINT kGoneMessage = 0x502;
    static constexpr UINT kFrameNoticeMessage = 0x506;
    static constexpr int kShiftLeft = 30;

    // templateId: IDD_XFR_SENDING or IDD_XFR_RECEIVING. keepPlace: not shifted left when shown.
    Xfr_Progress(Xfr_Progress_Owner* owner, UINT templateId, CWnd* parent, bool keepPlace);

    // ---- The display's side (any thread) --------------------------------------------------
    // Changes the state under the lock (the writer sets the changed bits of what it wrote) and
    // asks the window to apply it.
    template <class Writer>
    void Update(Writer write) {
        {
            Osc_Lock hold(m_stateLock);
            write(m_state);
        }
        if (::IsWindow(GetSafeHwnd())) ::PostMessageA(GetSafeHwnd(), kApplyMessage, 0, 0);
    }

    // ---- The window's side --------------------------------------------------------------
    // Copies the changed values into the controls and clears the changed bits.
    void ApplyChanges();

protected:
    BOOL OnInitDialog() override;
    void OnCancel() override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    void SetText(int controlId, const CString& text);
    void ShowOpened();
    void UpdateDisconnectBox();

    Xfr_Progress_Owner* m_owner;
    const bool m_keepPlace;
    Xfr_Progress_Formats m_formats;
    CString m_on = "On", m_off = "Off";
    int m_pathChars = 0;
    bool m_showDisconnect = false;  // only the side that placed the call has the box
    Osc_CriticalSection m_stateLock;
    Xfr_Progress_State m_state OSC_GUARDED_BY(m_stateLock);
};
