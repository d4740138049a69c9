// About_Dlg: the about box (template 100, "About Kestravon+"): the program's pictures, the name
// of the user the program was set up for, its lot number and version. The band of pictures
// under the text stands centred across the box.
#pragma once

#include <afxdlgs.h>

#include "programdialogs/program_dialogs_ids.h"

class About_Dlg : public CDialog {
public:
    explicit About_Dlg(CWnd* parent = nullptr);

    // The user's name as the user information holds it (empty when there is none).
    static CString UserName();
    // "Lot number: " and the program's build code.
    static CString LotText();

protected:
    BOOL OnInitDialog() override;

private:
    void ShowPicture(int control, UINT bitmap, CBitmap& picture);

    CBitmap m_picture;
    CBitmap m_banner;
    CBitmap m_band;
};
