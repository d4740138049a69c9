/*
 * Fills the about box as it opens: it loads three bitmaps into their controls, sets the texts from
 * the first user record, the lot number and the string table, then centres the band.
 */
#include "programdialogs/about_dlg.h"

#include "classes/win32/gui/base/app_base.h"
#include "settings/aps_table.h"
#include "settings/aps_user_info.h"

About_Dlg::About_Dlg(CWnd* parent) : CDialog(IDD_ABOUT, parent) {}

CString About_Dlg::UserName() {
    Aps_User_Info_Container users;
    Aps_User_Info user;
    if (!Aps_LoadFirst(users, user)) return CString();
    return user.getName();
}

CString About_Dlg::LotText() {
    CString format, text;
    // Without the string resource the built-in format is used, so the lot number still shows.
    if (!format.LoadString(IDS_ABOUT_LOT_NUMBER)) format = "Lot number: %s";
    text.Format(format, static_cast<const char*>(App_Base::GetLotNumber()));
    return text;
}

void About_Dlg::ShowPicture(int control, UINT bitmap, CBitmap& picture) {
    CWnd* place = GetDlgItem(control);
    if (!place || !picture.LoadBitmap(bitmap)) return;
    // The control only borrows the bitmap handle, so the CBitmap must outlive it; that is why the
    // callers pass members, not locals.
    place->SendMessage(STM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(picture.GetSafeHandle()));
}

BOOL About_Dlg::OnInitDialog() {
    CDialog::OnInitDialog();
    ShowPicture(IDC_ABOUT_PICTURE, IDB_ABOUT_PICTURE, m_picture);
    ShowPicture(IDC_ABOUT_BANNER, IDB_ABOUT_BANNER, m_banner);
    ShowPicture(IDC_ABOUT_BAND, IDB_ABOUT_BAND, m_band);
    SetDlgItemText(IDC_ABOUT_USER, UserName());
    SetDlgItemText(IDC_ABOUT_LOT, LotText());
    CString version;
    version.LoadString(IDS_ABOUT_VERSION);
    SetDlgItemText(IDC_ABOUT_VERSION, version);
    // The band took its bitmap's size: centred across the box.
    if (CWnd* band = GetDlgItem(IDC_ABOUT_BAND)) {
        CRect client, place;
        GetClientRect(&client);
        band->GetWindowRect(&place);
        // SetWindowPos takes a child's position in its parent's client coordinates, while
        // GetWindowRect gave screen coordinates.
        ScreenToClient(&place);
        // A client width of 400 and a band of 300 give x = 50; the top stays as it was.
        band->SetWindowPos(nullptr, (client.Width() - place.Width()) / 2, place.top, 0, 0,
                           SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    return TRUE;
}
