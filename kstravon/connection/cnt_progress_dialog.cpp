#include "connection/cnt_progress_dialog.h"

#include <utility>

#include "classes/win32/transport/device/connection/cnt_base.h"
#include "classes/win32/transport/device/comm/cntsock.h"
#include "classes/win32/transport/device/tapi/cnttapi.h"
#include "connection/cnt_resource_ids.h"
#include "connection/cnt_strings.h"

namespace {

// The progress lines of the statuses a device reports (the string, and whether the device's
// address or name follows it).
struct Status_Line {
    int status;
    UINT string;
    bool withAddress;
};

const Status_Line kModemLines[] = {
    {0, 33559, false}, {1, 33558, false}, {2, 33566, false}, {3, 33565, true},  {5, 33569, false},
    {6, 33567, false}, {7, 33570, false}, {8, 33571, false}, {9, 33572, false}, {11, 33573, false},
    {12, 33624, false},
};

const Status_Line kSocketLines[] = {
    {0, 33559, true},    {1, 33558, false},   {3, 33574, false},   {4, 33577, false},   {5, 33575, false},
    {6, 33576, false},   {7, 33578, false},   {8, 33579, false},   {9, 33580, false},   {10, 33581, false},
    {11, 33582, false},  {12, 33583, false},  {13, 33584, false},  {14, 33585, false},  {15, 33586, false},
    {16, 33587, false},  {100, 33562, false}, {101, 33561, false}, {102, 33591, false}, {103, 33563, false},
    {104, 33592, false}, {105, 33593, false}, {106, 33594, false},
};

template <size_t N>
const Status_Line* Find(const Status_Line (&table)[N], int status) {
    for (const Status_Line& line : table)
        if (line.status == status) return &line;
    return nullptr;
}

}  // namespace

BEGIN_MESSAGE_MAP(Cnt_Progress_Dialog, Gui_Dialog)
    ON_MESSAGE(Cnt_Progress_Dialog::kAddLineMessage, Cnt_Progress_Dialog::OnAddLine)
    ON_BN_CLICKED(IDC_CNT_PROGRESS_RETRY_NOW, Cnt_Progress_Dialog::OnRetryNow)
END_MESSAGE_MAP()

Cnt_Progress_Dialog::Cnt_Progress_Dialog(Cnt_Progress_Dialog_Owner* owner, CWnd* parent)
    : Gui_Dialog(IDD_CNT_PROGRESS, parent), m_owner(owner), m_picture(IDB_CNT_PROGRESS_PICTURE, true) {}

Cnt_Progress_Dialog::~Cnt_Progress_Dialog() {
    if (GetSafeHwnd()) DestroyWindow();
}

bool Cnt_Progress_Dialog::createWindow(HWND parent) {
    if (GetSafeHwnd()) return true;
    // The parent is looked up now: the window may be made again long after the object.
    return Create(IDD_CNT_PROGRESS, parent ? CWnd::FromHandle(parent) : nullptr) != FALSE;
}

BOOL Cnt_Progress_Dialog::OnInitDialog() {
    Gui_Dialog::OnInitDialog();
    m_picture.SubclassDlgItem(IDC_CNT_PROGRESS_PICTURE, this);
    return TRUE;
}

// The manager owns the object: the window going (with the entry's frame) leaves it alive.
void Cnt_Progress_Dialog::PostNcDestroy() {}

bool Cnt_Progress_Dialog::addLine(const CString& text) {
    HWND window = GetSafeHwnd();
    if (!window) return false;
    CString line = text + "\r\n";
    // An atom holds at most 255 characters: a longer line is not shown.
    if (line.GetLength() > kLongestLine) return false;
    const ATOM atom = ::AddAtomA(line);
    if (!atom) return false;
    // On the window's own thread the line is shown at once; other threads post it, so that a
    // worker never waits for the window's thread.
    if (::GetWindowThreadProcessId(window, nullptr) == ::GetCurrentThreadId()) {
        ::SendMessageA(window, kAddLineMessage, atom, 0);
        return true;
    }
    if (::PostMessageA(window, kAddLineMessage, atom, 0)) return true;
    ::DeleteAtom(atom);
    return false;
}

LRESULT Cnt_Progress_Dialog::OnAddLine(WPARAM atom, LPARAM) {
    char text[kLongestLine + 1] = {};
    const UINT length = ::GetAtomNameA(static_cast<ATOM>(atom), text, sizeof(text));
    ::DeleteAtom(static_cast<ATOM>(atom));
    if (!length) return 0;
    HWND lines = ::GetDlgItem(m_hWnd, IDC_CNT_PROGRESS_LINES);
    if (!lines) return 0;
    // At the end of what is there, however long the list has grown.
    const int end = ::GetWindowTextLengthA(lines);
    ::SendMessageA(lines, EM_SETSEL, end, end);
    ::SendMessageA(lines, EM_SCROLLCARET, 0, 0);
    ::SendMessageA(lines, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(text));
    return 0;
}

void Cnt_Progress_Dialog::setMode(bool calling, HICON entryIcon) {
    KvScopedIcon icon(entryIcon);
    if (!GetSafeHwnd()) return;
    ::ShowWindow(::GetDlgItem(m_hWnd, IDC_CNT_PROGRESS_RETRY_NOW), calling ? SW_SHOW : SW_HIDE);
    ::SetDlgItemTextA(m_hWnd, IDC_CNT_PROGRESS_LINES, "");
    if (icon) {
        // A picture control shows the icon but never destroys it: it stays ours until the next
        // replaces it.
        ::SendDlgItemMessageA(m_hWnd, IDC_CNT_PROGRESS_ENTRY_ICON, STM_SETICON, reinterpret_cast<WPARAM>(icon.Get()), 0);
        m_entryIcon = std::move(icon);
    }
}

CString Cnt_Progress_Dialog::StatusLine(bool modem, int status, const CString& addressOrDevice) {
    const Status_Line* line = modem ? Find(kModemLines, status) : Find(kSocketLines, status);
    if (!line) return CString();
    CString text = Cnt_Strings::Load(line->string);
    if (line->withAddress) text += " " + addressOrDevice;
    return text;
}

void Cnt_Progress_Dialog::showStatus(CntBase& device, int status) {
    const bool modem = dynamic_cast<CntTapi*>(&device) != nullptr;
    if (!modem && !dynamic_cast<CntSock*>(&device)) return;
    // The number or host called; a device without one names itself.
    CString where;
    device.GetAddress(where);
    if (where.IsEmpty()) device.GetDeviceName(where);
    const CString line = StatusLine(modem, status, where);
    if (!line.IsEmpty()) addLine(line);
}

CString Cnt_Progress_Dialog::getText() const {
    CString text;
    if (GetSafeHwnd()) {
        HWND lines = ::GetDlgItem(m_hWnd, IDC_CNT_PROGRESS_LINES);
        const int length = ::GetWindowTextLengthA(lines);
        ::GetWindowTextA(lines, text.GetBuffer(length + 1), length + 1);
        text.ReleaseBuffer();
    }
    return text;
}

void Cnt_Progress_Dialog::OnCancel() {
    ShowWindow(SW_HIDE);
    setMode(false, nullptr);
    if (m_owner) m_owner->OnProgressCancel();
}

void Cnt_Progress_Dialog::OnRetryNow() {
    if (m_owner) m_owner->OnProgressRetryNow();
}
