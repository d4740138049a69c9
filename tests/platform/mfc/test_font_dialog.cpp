// The font dialog: the system's dialog runs attached to the object, which sees its
// initialisation after the system's; it starts from a LOGFONT or a rich-edit character
// format and gives the choice back as either.
#include <gtest/gtest.h>

#include <afxdlgs.h>

#include <cstring>
#include <string>

#include "window_test_util.h"

namespace {

// A font dialog that, once the system has filled it, notes its title and the face shown,
// then presses a button (IDOK or IDCANCEL) as a user would.
class AnsweringFontDialog : public CFontDialog {
public:
    AnsweringFontDialog(LPLOGFONTA lplf, int nAnswer) : CFontDialog(lplf), m_nAnswer(nAnswer) {}
    AnsweringFontDialog(const CHARFORMATA& cf, int nAnswer) : CFontDialog(cf), m_nAnswer(nAnswer) {}

    BOOL OnInitDialog() override {
        const BOOL bResult = CFontDialog::OnInitDialog();
        m_bInitialised = TRUE;
        GetWindowText(m_strTitle);
        m_bAttached = CWnd::FromHandlePermanent(m_hWnd) == this;
        PostMessage(WM_COMMAND, static_cast<WPARAM>(m_nAnswer));
        return bResult;
    }

    int m_nAnswer;
    BOOL m_bInitialised = FALSE;
    BOOL m_bAttached = FALSE;
    CString m_strTitle;
};

// A TrueType face this machine has, as the dialog lists it: which faces a prefix holds depends
// on the fonts installed, and a face the dialog does not list comes back as another one.
int CALLBACK TakeTrueTypeFace(const LOGFONTA* plf, const TEXTMETRICA*, DWORD nType, LPARAM lParam) {
    if (!(nType & TRUETYPE_FONTTYPE) || plf->lfFaceName[0] == '@' || plf->lfCharSet == SYMBOL_CHARSET) return 1;
    *reinterpret_cast<std::string*>(lParam) = plf->lfFaceName;
    return 0;
}

const char* Face() {
    static const std::string face = [] {
        std::string name;
        LOGFONTA lf = {};
        lf.lfCharSet = ANSI_CHARSET;
        HDC hdc = ::GetDC(nullptr);
        ::EnumFontFamiliesExA(hdc, &lf, TakeTrueTypeFace, reinterpret_cast<LPARAM>(&name), 0);
        ::ReleaseDC(nullptr, hdc);
        return name;
    }();
    return face.c_str();
}

LOGFONTA Font(const char* pszFace, int nHeight, LONG nWeight, BYTE bItalic) {
    LOGFONTA lf = {};
    lf.lfHeight = nHeight;
    lf.lfWeight = nWeight;
    lf.lfItalic = bItalic;
    lf.lfCharSet = DEFAULT_CHARSET;
    lstrcpynA(lf.lfFaceName, pszFace, LF_FACESIZE);
    return lf;
}

}  // namespace

TEST(FontDialog, TheSystemsDialogRunsAttachedAndCancelEndsIt) {
    LOGFONTA lf = Font(Face(), -16, FW_BOLD, FALSE);
    AnsweringFontDialog dlg(&lf, IDCANCEL);
    EXPECT_EQ(IDCANCEL, dlg.DoModal());
    EXPECT_TRUE(dlg.m_bInitialised);
    EXPECT_TRUE(dlg.m_bAttached);
    // The system's own title, which it set before the object saw the dialog.
    EXPECT_FALSE(dlg.m_strTitle.IsEmpty());
    EXPECT_EQ(nullptr, dlg.m_hWnd);
    EXPECT_EQ(static_cast<DWORD>(CF_INITTOLOGFONTSTRUCT), dlg.m_cf.Flags & CF_INITTOLOGFONTSTRUCT);
}

TEST(FontDialog, OKGivesTheChoiceBackAsALogFontAndACharacterFormat) {
    ASSERT_NE(std::string(), Face()) << "no TrueType face on this machine";
    LOGFONTA lf = Font(Face(), -16, FW_BOLD, TRUE);
    AnsweringFontDialog dlg(&lf, IDOK);
    ASSERT_EQ(IDOK, dlg.DoModal());
    EXPECT_EQ(std::string(Face()), std::string(dlg.GetFaceName()));
    EXPECT_TRUE(dlg.IsBold());
    EXPECT_TRUE(dlg.IsItalic());
    EXPECT_GT(dlg.GetSize(), 0);
    CHARFORMATA cf;
    dlg.GetCharFormat(cf);
    EXPECT_EQ(static_cast<UINT>(sizeof cf), cf.cbSize);
    EXPECT_EQ(static_cast<DWORD>(CFM_BOLD | CFM_ITALIC | CFM_FACE | CFM_SIZE), cf.dwMask & (CFM_BOLD | CFM_ITALIC | CFM_FACE | CFM_SIZE));
    EXPECT_EQ(static_cast<DWORD>(CFE_BOLD | CFE_ITALIC), cf.dwEffects & (CFE_BOLD | CFE_ITALIC));
    EXPECT_EQ(std::string(Face()), std::string(cf.szFaceName));
    // Tenths of a point to twips.
    EXPECT_EQ(dlg.GetSize() * 2, cf.yHeight);
}

TEST(FontDialog, ACharacterFormatSetsUpTheDialog) {
    struct Case {
        const char* name;
        DWORD dwMask, dwEffects;
        DWORD dwFlagsSet, dwFlagsClear;
        LONG nWeight;
        BYTE bItalic, bUnderline;
    };
    const DWORD kEverything = CFM_FACE | CFM_SIZE | CFM_BOLD | CFM_ITALIC | CFM_UNDERLINE | CFM_STRIKEOUT | CFM_COLOR;
    const Case cases[] = {
        {"everything", kEverything, CFE_BOLD | CFE_UNDERLINE, CF_EFFECTS | CF_INITTOLOGFONTSTRUCT,
         CF_NOFACESEL | CF_NOSIZESEL | CF_NOSTYLESEL, FW_BOLD, FALSE, TRUE},
        {"no face, no size", CFM_BOLD | CFM_ITALIC, CFE_ITALIC, CF_NOFACESEL | CF_NOSIZESEL, CF_NOSTYLESEL | CF_EFFECTS,
         FW_NORMAL, TRUE, FALSE},
        {"no style", CFM_FACE | CFM_SIZE, CFE_BOLD, CF_NOSTYLESEL, CF_NOFACESEL | CF_NOSIZESEL, FW_NORMAL, FALSE, FALSE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CHARFORMATA cf = {};
        cf.cbSize = sizeof cf;
        cf.dwMask = c.dwMask;
        cf.dwEffects = c.dwEffects;
        cf.yHeight = 240;  // 12 points
        cf.crTextColor = RGB(10, 20, 30);
        lstrcpynA(cf.szFaceName, Face(), LF_FACESIZE);
        CFontDialog dlg(cf);
        EXPECT_EQ(c.dwFlagsSet, dlg.m_cf.Flags & c.dwFlagsSet);
        EXPECT_EQ(0u, dlg.m_cf.Flags & c.dwFlagsClear);
        LOGFONTA lf;
        dlg.GetCurrentFont(&lf);
        EXPECT_EQ(c.nWeight, lf.lfWeight);
        EXPECT_EQ(c.bItalic, lf.lfItalic);
        EXPECT_EQ(c.bUnderline, lf.lfUnderline);
        if (c.dwMask & CFM_SIZE) {
            // 12 points at the screen's resolution, as a character height.
            HDC hdc = ::GetDC(nullptr);
            EXPECT_EQ(-::MulDiv(12, ::GetDeviceCaps(hdc, LOGPIXELSY), 72), lf.lfHeight);
            ::ReleaseDC(nullptr, hdc);
        }
        if (c.dwMask & CFM_FACE) EXPECT_EQ(std::string(Face()), std::string(lf.lfFaceName));
        if (c.dwMask & CFM_COLOR) EXPECT_EQ(RGB(10, 20, 30), dlg.m_cf.rgbColors);
    }
}
