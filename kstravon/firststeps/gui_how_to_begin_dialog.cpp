/*
 * Fills and places a small help box whose text depends on the dialog template it was made with.
 * OnInitDialog runs while the window is being created, whether modal or modeless, and sets the
 * text from TextOf and the picture. ShowBesideTrayMenu creates the box modeless, measures it and
 * lets TrayPlace, plain arithmetic without any window, work out its corner.
 */
#include "firststeps/gui_how_to_begin_dialog.h"

namespace {

// A string missing from the resources gives an empty text, so the joined text merely lacks that
// piece.
CString Loaded(UINT id) {
    CString text;
    text.LoadString(id);
    return text;
}

}  // namespace

Gui_How_To_Begin_Dialog::Gui_How_To_Begin_Dialog(UINT templateId, CWnd* parent)
    : CDialog(templateId, parent), m_templateId(templateId) {}

// Apart from the one blank for kHowToBeginTemplate, nothing is put between the pieces: the strings
// must carry their own spaces and line breaks. An unknown template gives an empty text.
CString Gui_How_To_Begin_Dialog::TextOf(UINT templateId) {
    switch (templateId) {
    case kTrayTemplate:
        return Loaded(IDS_FIRST_STEPS_TRAY_1) + Loaded(IDS_FIRST_STEPS_TRAY_2) + Loaded(IDS_FIRST_STEPS_TRAY_3) +
               Loaded(IDS_FIRST_STEPS_TRAY_4);
    case kFirstEntryTemplate:
        return Loaded(IDS_FIRST_STEPS_ENTRY_1) + Loaded(IDS_FIRST_STEPS_ENTRY_2) + Loaded(IDS_FIRST_STEPS_ENTRY_3) +
               Loaded(IDS_FIRST_STEPS_ENTRY_4) + Loaded(IDS_FIRST_STEPS_ENTRY_5);
    case kHowToBeginTemplate:
        return Loaded(IDS_FIRST_STEPS_BEGIN_1) + " " + Loaded(IDS_FIRST_STEPS_BEGIN_2);
    default:
        return CString();
    }
}

BOOL Gui_How_To_Begin_Dialog::OnInitDialog() {
    CDialog::OnInitDialog();
    SetDlgItemText(IDC_FIRST_STEPS_TEXT, TextOf(m_templateId));
    if (CWnd* picture = GetDlgItem(IDC_FIRST_STEPS_PICTURE)) {
        // The control is handed the handle that m_picture owns; as a member, the bitmap lasts
        // beyond this method.
        if (m_picture.LoadBitmap(IDB_FIRST_STEPS_PICTURE))
            picture->SendMessage(STM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(m_picture.GetSafeHandle()));
        // The control took the bitmap's size: centred across the box.
        CRect client, place;
        GetClientRect(&client);
        picture->GetWindowRect(&place);
        // A child window is positioned in its parent's client coordinates, while GetWindowRect
        // answers in screen coordinates.
        ScreenToClient(&place);
        picture->SetWindowPos(nullptr, (client.Width() - place.Width()) / 2, place.top, 0, 0,
                              SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    return TRUE;
}

// On a 1920 x 1080 screen at 96 pixels an inch, a 300 x 200 box for a click at (1900, 1060) goes
// to (1280, 600). For a click at the top left it goes to (340, 280), its far edges on those of the
// 640 x 480 area.
POINT Gui_How_To_Begin_Dialog::TrayPlace(POINT at, SIZE screen, SIZE box, int pixelsPerInch) {
    const SIZE area = pixelsPerInch >= 120 ? SIZE{800, 600} : SIZE{640, 480};
    const bool right = at.x > screen.cx / 2;
    const bool lower = at.y >= screen.cy / 2;
    POINT place;
    place.x = right ? screen.cx - area.cx : area.cx - box.cx;
    place.y = lower ? screen.cy - area.cy : area.cy - box.cy;
    return place;
}

// Returns while the box is still open, so the object must live as long as its window. The size can
// be read only after Create has made the window.
bool Gui_How_To_Begin_Dialog::ShowBesideTrayMenu(POINT at, CWnd* parent) {
    if (!Create(m_templateId, parent)) return false;
    CRect window;
    GetWindowRect(&window);
    HDC screenDc = ::GetDC(nullptr);
    const int pixelsPerInch = screenDc ? ::GetDeviceCaps(screenDc, LOGPIXELSY) : 96;
    if (screenDc) ::ReleaseDC(nullptr, screenDc);
    const POINT place = TrayPlace(at, SIZE{::GetSystemMetrics(SM_CXSCREEN), ::GetSystemMetrics(SM_CYSCREEN)},
                                  SIZE{window.Width(), window.Height()}, pixelsPerInch);
    SetWindowPos(&wndTopMost, place.x, place.y, 0, 0, SWP_NOSIZE | SWP_NOACTIVATE | SWP_SHOWWINDOW);
    return true;
}
