// Saved dock layouts of toolkit bars: the profile form (the framework's keys, then the
// toolkit's in their order, sections numbered without gaps), what a hand-edited profile
// reads back as, and the archive form byte for byte.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "dtk_control_bar_manager.h"
#include "dtk_dock_state.h"
#include "support/frame_test_app.h"

using namespace kv_test;

namespace {

const UINT ID_BAR = AFX_IDW_CONTROLBAR_FIRST + 0x40;

// A record of a docked bar with every field set to a value of its own.
DTKControlBarInfo* NewDockedRecord(DTKControlBarManager* pManager = nullptr) {
    auto* pInfo = new DTKControlBarInfo(pManager);
    pInfo->m_nBarID = ID_BAR;
    pInfo->m_bVisible = TRUE;
    pInfo->m_bHorz = TRUE;
    pInfo->m_pointPos = {5, 6};
    pInfo->m_nMRUWidth = 200;
    pInfo->m_bDocking = TRUE;
    pInfo->m_uMRUDockID = AFX_IDW_DOCKBAR_TOP;
    pInfo->m_rectMRUDockPos = {1, 2, 3, 4};
    pInfo->m_dwMRUFloatStyle = CBRS_ALIGN_TOP;
    pInfo->m_ptMRUFloatPos = {7, 8};
    pInfo->m_dwBarStyle = 0x2F00;
    pInfo->m_dwExBarStyle = 0x0200;
    pInfo->m_bPrevFloating = TRUE;
    pInfo->m_bMDIChild = FALSE;
    pInfo->m_fWidthShare = 0.5f;
    pInfo->m_sizeMRUFloat = CSize(11, 12);
    pInfo->m_sizeMRUHorzDock = CSize(13, 14);
    pInfo->m_sizeMRUVertDock = CSize(15, 16);
    pInfo->m_dwMRUDockingState = 0x3000;
    pInfo->m_dwDockStyle = 0xF000;
    return pInfo;
}

// The record of a dock bar that holds no bar: the framework declines to save it.
DTKControlBarInfo* NewEmptyDockBarRecord() {
    auto* pInfo = new DTKControlBarInfo;
    pInfo->m_nBarID = AFX_IDW_DOCKBAR_LEFT;
    pInfo->m_bDockBar = TRUE;
    pInfo->m_arrBarID = {0};
    return pInfo;
}

// Keys of a profile section in the order they stand in the file, as "key=value".
std::vector<std::string> SectionLines(const FrameTestApp& app, const char* section) {
    char buffer[8192] = {};
    ::GetPrivateProfileSectionA(section, buffer, sizeof buffer, app.m_pszProfileName);
    std::vector<std::string> lines;
    for (const char* p = buffer; *p; p += std::strlen(p) + 1) lines.push_back(p);
    return lines;
}

// Extra data of one kind of bar: a word in the archive, a key in the profile.
class CountedInfoEx : public DTKControlBarInfoEx {
public:
    DWORD m_dwButtons = 0;
    void Serialize(CArchive& ar, DTKDockState*) override {
        if (ar.IsStoring())
            ar << m_dwButtons;
        else
            ar >> m_dwButtons;
    }
    BOOL SaveState(LPCTSTR lpszSection) override {
        return AfxGetApp()->WriteProfileInt(lpszSection, "Buttons", static_cast<int>(m_dwButtons));
    }
    BOOL LoadState(LPCTSTR lpszSection, DTKDockState*) override {
        m_dwButtons = static_cast<DWORD>(AfxGetApp()->GetProfileInt(lpszSection, "Buttons", 0));
        return TRUE;
    }
};

// Knows one kind of bar (type id 5), which keeps a CountedInfoEx.
class OneKindManager : public DTKControlBarManager {
public:
    DTKControlBarInfoEx* CreateBarInfoEx(DTKControlBarInfo* pInfo) override {
        return pInfo->m_dwTypeID == 5 ? new CountedInfoEx : nullptr;
    }
};

std::vector<BYTE> Store(DTKDockState& state) {
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        state.Serialize(ar);
        ar.Close();
    }
    std::vector<BYTE> bytes(file.GetLength());
    file.SeekToBegin();
    file.Read(bytes.data(), static_cast<UINT>(bytes.size()));
    return bytes;
}

void Load(DTKDockState& state, std::vector<BYTE> bytes) {
    CMemFile file(bytes.data(), static_cast<UINT>(bytes.size()));
    CArchive ar(&file, CArchive::load);
    state.Serialize(ar);
    ar.Close();
}

// Little-endian bytes as the archive writes them.
struct Bytes {
    std::vector<BYTE> v;
    Bytes& Dw(DWORD dw) {
        for (int i = 0; i < 4; ++i) v.push_back(static_cast<BYTE>(dw >> (8 * i)));
        return *this;
    }
    Bytes& W(WORD w) {
        v.push_back(static_cast<BYTE>(w));
        v.push_back(static_cast<BYTE>(w >> 8));
        return *this;
    }
    Bytes& Str(const char* text) {
        v.push_back(static_cast<BYTE>(std::strlen(text)));
        v.insert(v.end(), text, text + std::strlen(text));
        return *this;
    }
};

}  // namespace

TEST(ToolkitDockState, TheProfileFormWritesTheFrameworksKeysThenTheToolkitsWithoutGaps) {
    FrameTestApp app;
    DTKDockState state;
    state.m_arrBarInfo = {NewEmptyDockBarRecord(), NewDockedRecord(), NewEmptyDockBarRecord(), NewDockedRecord()};
    state.GetInfo(3)->m_fWidthShare = 0.25f;
    state.SaveState("X");

    // The declined records get no section and no number.
    const CSize screen(::GetSystemMetrics(SM_CXSCREEN), ::GetSystemMetrics(SM_CYSCREEN));
    EXPECT_EQ((std::vector<std::string>{"Bars=2", "ScreenCX=" + std::to_string(screen.cx),
                                        "ScreenCY=" + std::to_string(screen.cy)}),
              SectionLines(app, "X-Summary"));
    EXPECT_EQ((std::vector<std::string>{
                  "BarID=" + std::to_string(ID_BAR), "Visible=1", "Floating=0", "Horz=1", "XPos=5", "YPos=6",
                  "MRUWidth=200", "Docking=1", "MRUDockID=" + std::to_string(AFX_IDW_DOCKBAR_TOP), "MRUDockLeftPos=1",
                  "MRUDockTopPos=2", "MRUDockRightPos=3", "MRUDockBottomPos=4", "MRUFloatStyle=8192",
                  "MRUFloatXPos=7", "MRUFloatYPos=8",
                  // the toolkit's keys
                  "Style=12032", "ExStyle=512", "PrevFloating=1", "MDIChild=0", "PctWidth=500000", "MRUFloatCX=11",
                  "MRUFloatCY=12", "MRUHorzDockCX=13", "MRUHorzDockCY=14", "MRUVertDockCX=15", "MRUVertDockCY=16",
                  "MRUDockingState=12288", "DockingStyle=61440", "TypeID=0"}),
              SectionLines(app, "X-Bar0"));
    EXPECT_EQ("250000", app.Read("X-Bar1", "PctWidth"));
    EXPECT_EQ("", app.Read("X-Bar2", "BarID"));

    // Read back, each record is the one saved.
    DTKDockState loaded;
    loaded.LoadState("X");
    ASSERT_EQ(2u, loaded.m_arrBarInfo.size());
    const DTKControlBarInfo* pInfo = loaded.GetInfo(0);
    EXPECT_EQ(ID_BAR, pInfo->m_nBarID);
    EXPECT_FLOAT_EQ(0.5f, pInfo->m_fWidthShare);
    EXPECT_EQ(CSize(13, 14), pInfo->m_sizeMRUHorzDock);
    EXPECT_EQ(static_cast<DWORD>(0x3000), pInfo->m_dwMRUDockingState);
    EXPECT_TRUE(pInfo->m_bPrevFloating);
    EXPECT_FLOAT_EQ(0.25f, loaded.GetInfo(1)->m_fWidthShare);

    // A state loaded twice holds the records once.
    loaded.LoadState("X");
    EXPECT_EQ(2u, loaded.m_arrBarInfo.size());
}

TEST(ToolkitDockState, AHandEditedProfileReadsBackWithinBounds) {
    struct Case {
        const char* key;
        const char* text;  // null: the key is missing
        float fShare;
        LONG cxFloat;
        DWORD dwDockingState;
    };
    const Case cases[] = {
        {"PctWidth", "-10", 0.0f, 11, 0x3000},
        {"PctWidth", "1000000", 1.0f, 11, 0x3000},
        {"PctWidth", "abc", 0.0f, 11, 0x3000},
        {"MRUFloatCX", "-5", 0.5f, 0, 0x3000},
        // Missing, it keeps what the record holds: a new record's 0.
        {"MRUDockingState", nullptr, 0.5f, 11, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.key) + "=" + (c.text ? c.text : "(missing)"));
        FrameTestApp app;
        DTKDockState state;
        state.m_arrBarInfo = {NewDockedRecord()};
        state.SaveState("X");
        app.Write("X-Bar0", c.key, c.text);
        DTKDockState loaded;
        loaded.LoadState("X");
        ASSERT_EQ(1u, loaded.m_arrBarInfo.size());
        EXPECT_FLOAT_EQ(c.fShare, loaded.GetInfo(0)->m_fWidthShare);
        EXPECT_EQ(c.cxFloat, loaded.GetInfo(0)->m_sizeMRUFloat.cx);
        EXPECT_EQ(c.dwDockingState, loaded.GetInfo(0)->m_dwMRUDockingState);
    }
}

TEST(ToolkitDockState, AKindOfBarSavesItsExtraDataAfterTheToolkitsKeys) {
    FrameTestApp app;
    OneKindManager manager;
    DTKDockState state(&manager);
    DTKControlBarInfo* pInfo = NewDockedRecord(&manager);
    pInfo->m_dwTypeID = 5;
    auto* pExtra = new CountedInfoEx;
    pExtra->m_dwButtons = 9;
    pInfo->m_pInfoEx = pExtra;
    state.m_arrBarInfo = {pInfo};
    state.SaveState("X");
    const std::vector<std::string> lines = SectionLines(app, "X-Bar0");
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ("TypeID=5", lines[lines.size() - 2]);
    EXPECT_EQ("Buttons=9", lines.back());

    DTKDockState loaded(&manager);
    loaded.LoadState("X");
    ASSERT_EQ(1u, loaded.m_arrBarInfo.size());
    auto* pLoadedExtra = dynamic_cast<CountedInfoEx*>(loaded.GetInfo(0)->m_pInfoEx);
    ASSERT_NE(nullptr, pLoadedExtra);
    EXPECT_EQ(9u, pLoadedExtra->m_dwButtons);
}

TEST(ToolkitDockState, TheArchiveFormPutsTheToolkitsFieldsBeforeTheBarList) {
    FrameTestApp app;
    OneKindManager manager;
    DTKDockState state(&manager);
    DTKControlBarInfo* pBar = NewDockedRecord(&manager);
    pBar->m_dwTypeID = 5;
    auto* pExtra = new CountedInfoEx;
    pExtra->m_dwButtons = 0xABCD;
    pBar->m_pInfoEx = pExtra;
    DTKControlBarInfo* pDockBar = NewEmptyDockBarRecord();
    pDockBar->m_arrBarID = {0, ID_BAR, 0};
    state.m_arrBarInfo = {pBar, pDockBar};

    const CSize screen(::GetSystemMetrics(SM_CXSCREEN), ::GetSystemMetrics(SM_CYSCREEN));
    Bytes expected;
    expected.Dw(2).Dw(static_cast<DWORD>(screen.cx)).Dw(static_cast<DWORD>(screen.cy)).W(2);
    // The bar: the framework's fields, docking ones included ...
    expected.Dw(ID_BAR).Dw(1).Dw(0).Dw(1).Dw(5).Dw(6).Dw(200).Dw(1);
    expected.Dw(AFX_IDW_DOCKBAR_TOP).Dw(1).Dw(2).Dw(3).Dw(4).Dw(CBRS_ALIGN_TOP).Dw(7).Dw(8);
    // ... the toolkit's, the share as text ...
    expected.Dw(0x2F00).Dw(0x0200).Dw(1).Dw(0).Str("500000");
    expected.Dw(11).Dw(12).Dw(13).Dw(14).Dw(15).Dw(16).Dw(0x3000).Dw(0xF000).Dw(5);
    // ... its kind's extra data, then its (empty) bar list.
    expected.Dw(0xABCD).W(0);
    // The dock bar: no docking fields, its toolkit fields all 0, its list of three ids.
    expected.Dw(AFX_IDW_DOCKBAR_LEFT).Dw(0).Dw(0).Dw(0).Dw(static_cast<DWORD>(-1)).Dw(static_cast<DWORD>(-1));
    expected.Dw(32767).Dw(0);
    expected.Dw(0).Dw(0).Dw(0).Dw(0).Str("0");
    for (int i = 0; i < 9; ++i) expected.Dw(0);
    expected.W(3).Dw(0).Dw(ID_BAR).Dw(0);

    const std::vector<BYTE> bytes = Store(state);
    EXPECT_EQ(expected.v, bytes);

    // Loaded and stored again: the same bytes, the kind's data made by the manager.
    DTKDockState loaded(&manager);
    Load(loaded, bytes);
    ASSERT_EQ(2u, loaded.m_arrBarInfo.size());
    auto* pLoadedExtra = dynamic_cast<CountedInfoEx*>(loaded.GetInfo(0)->m_pInfoEx);
    ASSERT_NE(nullptr, pLoadedExtra);
    EXPECT_EQ(0xABCDu, pLoadedExtra->m_dwButtons);
    EXPECT_FLOAT_EQ(0.5f, loaded.GetInfo(0)->m_fWidthShare);
    EXPECT_EQ(bytes, Store(loaded));
}

TEST(ToolkitDockState, ATruncatedArchiveFailsWithoutLeavingHalfARecord) {
    FrameTestApp app;
    DTKDockState state;
    state.m_arrBarInfo = {NewDockedRecord(), NewDockedRecord()};
    const std::vector<BYTE> bytes = Store(state);
    for (size_t cut : {size_t{3}, size_t{14}, bytes.size() / 2, bytes.size() - 1}) {
        SCOPED_TRACE(cut);
        DTKDockState loaded;
        bool bFailed = false;
        try {
            Load(loaded, std::vector<BYTE>(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(cut)));
        } catch (CException* e) {
            bFailed = e->IsKindOf(RUNTIME_CLASS(CArchiveException));
            e->Delete();
        }
        EXPECT_TRUE(bFailed);
        // The layout still owns what it read and frees it: a later load starts afresh.
        Load(loaded, bytes);
        EXPECT_EQ(2u, loaded.m_arrBarInfo.size());
    }
}
