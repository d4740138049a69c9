// The customisable toolbar and its buttons: the press protocol (edges count as inside, a
// disabled button is never pressed, a check button toggles every button of its id and
// clears the indeterminate state), the idle update, removing buttons, and the saved state
// (bytes, profile text, refused damaged states, seeded mutations of the reader), and the
// copy cursor the drag shows.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dtk_copy_cursor.h"
#include "dtk_custom_tool_bar.h"
#include "dtk_custom_tool_bar_info.h"
#include "support/frame_test_bars.h"
#include "support/mutation_fuzz.h"
#include "toolkit_test_resources.h"

using namespace kv_test;

namespace {

const UINT ID_CUSTOM_BAR = AFX_IDW_CONTROLBAR_FIRST + 0x60;

// A frame whose handlers check Open as indeterminate and disable New; Save has none.
class UpdatingFrame : public CFrameWnd {
protected:
    // OnUpdateOpen never calls Enable, so the idle update enables Open only because this command
    // handler exists. Without it Open would end up disabled, as Save does.
    afx_msg void OnOpen() {}
    afx_msg void OnNew() {}
    // For SetCheck, 0 is unchecked, 1 checked and 2 indeterminate.
    afx_msg void OnUpdateOpen(CCmdUI* pCmdUI) { pCmdUI->SetCheck(2); }
    afx_msg void OnUpdateNew(CCmdUI* pCmdUI) { pCmdUI->Enable(FALSE); }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(UpdatingFrame, CFrameWnd)
    ON_COMMAND(ID_TEST_OPEN, OnOpen)
    ON_COMMAND(ID_TEST_NEW, OnNew)
    ON_UPDATE_COMMAND_UI(ID_TEST_OPEN, OnUpdateOpen)
    ON_UPDATE_COMMAND_UI(ID_TEST_NEW, OnUpdateNew)
END_MESSAGE_MAP()

struct CustomBar {
    // Members are destroyed in reverse order: the bar goes first, then its parent frame, and the
    // application object last.
    FrameTestApp app{"CustomToolBar"};
    ScopedFrame<UpdatingFrame> frame;
    DTKCustomToolBar bar;

    // Stops at the first step that fails, so a test must assert the result before it touches the
    // buttons. The frame has to exist before the bar, which takes it as parent, and the bar before
    // its buttons are loaded.
    bool Create(UINT nIDResource = IDR_CUSTOM_TOOLBAR) {
        if (!frame.Create(CSize(500, 300))) return false;
        app.m_pMainWnd = frame.get();
        // Tests of the saved state compare against this title when a state brings none of its own.
        if (!bar.Create(0, frame.get(), WS_CHILD | WS_VISIBLE | CBRS_ALIGN_TOP, ID_CUSTOM_BAR, "Standard")) return false;
        if (!bar.LoadToolBar(nIDResource)) return false;
        frame->RecalcLayout();
        return true;
    }
    // The button ids, 0 for separators, as text: "100 0 101".
    std::string Ids() const {
        std::string text;
        for (int i = 0; i < bar.GetButtonCount(); ++i) {
            if (i) text += ' ';
            text += std::to_string(bar.GetButton(i)->m_nID);
        }
        return text;
    }
};

std::string Hex(const std::vector<BYTE>& bytes) {
    std::string text;
    // Room for two digits and the terminating null. The %02X format keeps the leading zero, so 7
    // becomes "07" and byte boundaries stay visible in the text.
    char two[4];
    for (BYTE b : bytes) {
        std::snprintf(two, sizeof two, "%02X", b);
        text += two;
    }
    return text;
}

}  // namespace

TEST(ToolkitCustomToolBar, LoadsItsResourceIntoButtonsOfTheImageSize) {
    CustomBar f;
    ASSERT_TRUE(f.Create());
    // New is 100, Open 101 and Save 102. New stands at both index 0 and index 4, which the check
    // button test relies on.
    EXPECT_EQ("100 0 101 102 100", f.Ids());
    // 16 x 15 images: buttons 23 x 22, a separator (16 + 8) / 3 = 8 wide.
    EXPECT_EQ(23, f.bar.GetButton(0)->m_cx);
    // Each side is the image's plus 7: 16 + 7 = 23 and 15 + 7 = 22.
    EXPECT_EQ(22, f.bar.GetButton(0)->m_cy);
    EXPECT_EQ(8, f.bar.GetButton(1)->m_cx);
    // Images by the id map (separators left out): New is image 0 both times, Save image 2.
    EXPECT_EQ(0, f.bar.GetButton(0)->m_nImage);
    // Button 3 is the fourth item but only the third with an image, because the separator at index
    // 1 takes none; hence image 2.
    EXPECT_EQ(2, f.bar.GetButton(3)->m_nImage);
    EXPECT_EQ(0, f.bar.GetButton(4)->m_nImage);
    // A damaged resource (a count past its ids) and a missing one change nothing.
    EXPECT_FALSE(f.bar.LoadToolBar(IDR_DAMAGED_TOOLBAR));
    EXPECT_FALSE(f.bar.LoadToolBar(IDR_WINDRES_TOOLBAR));
    EXPECT_FALSE(f.bar.LoadToolBar(9999));
    // Three refused loads leave the list from Create intact, so a load may replace the buttons
    // only once it knows the resource is good.
    EXPECT_EQ("100 0 101 102 100", f.Ids());
}

TEST(ToolkitCustomToolBar, APressCountsInsideUpToTheRightAndBottomEdges) {
    CustomBar f;
    ASSERT_TRUE(f.Create());
    DTKStdBtn* pBtn = f.bar.GetButton(2);
    // A fixed position keeps the points below independent of the frame's layout. The far edges are
    // 10 + 23 = 33 and 5 + 22 = 27, which CRect::PtInRect would count as outside.
    pBtn->SetPos(10, 5);  // 23 x 22: x 10..33, y 5..27 with the edges
    struct Case {
        CPoint up;
        // Zero stands for a release outside the button; the loop also derives the expected pressed
        // look during the move from it.
        UINT nCommand;
    };
    // The first row releases in the middle, on the bottom right corner and on the top left corner.
    // The second row is one pixel past the right, bottom and left edges.
    const Case cases[] = {
        {CPoint(20, 10), ID_TEST_OPEN}, {CPoint(33, 27), ID_TEST_OPEN}, {CPoint(10, 5), ID_TEST_OPEN},
        {CPoint(34, 27), 0u},           {CPoint(33, 28), 0u},           {CPoint(9, 10), 0u},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.up.x) + "," + std::to_string(c.up.y));
        // Each case presses at the same inside point, so only the place of the release decides the
        // outcome.
        ASSERT_TRUE(pBtn->BtnPressDown(CPoint(20, 10)));
        EXPECT_TRUE(pBtn->m_nStyle & DTKBS_PRESSED);
        // While the button is held, the pressed style follows the mouse: it goes off when the
        // point leaves and would come back on return.
        pBtn->BtnPressMouseMove(c.up);
        EXPECT_EQ(c.nCommand != 0, (pBtn->m_nStyle & DTKBS_PRESSED) != 0);
        EXPECT_EQ(c.nCommand, pBtn->BtnPressUp(c.up));
        // The release clears the pressed style whether or not it gave a command, so the next case
        // starts from a raised button.
        EXPECT_FALSE(pBtn->m_nStyle & DTKBS_PRESSED);
    }
    pBtn->m_nStyle |= DTKBS_DISABLED;
    EXPECT_FALSE(pBtn->BtnPressDown(CPoint(20, 10)));
    EXPECT_FALSE(pBtn->m_nStyle & DTKBS_PRESSED);
}

TEST(ToolkitCustomToolBar, ACheckButtonTogglesEveryButtonOfItsIdAndClearsIndeterminate) {
    CustomBar f;
    ASSERT_TRUE(f.Create());
    DTKStdBtn* pFirst = f.bar.GetButton(0);
    DTKStdBtn* pLast = f.bar.GetButton(4);
    // Both buttons of id 100 start indeterminate. The first click must give checked, not
    // unchecked, and the second click must clear it again.
    pFirst->m_nStyle |= DTKBS_CHECKSTYLE | DTKBS_INDETERMINATE;
    pLast->m_nStyle |= DTKBS_CHECKSTYLE | DTKBS_INDETERMINATE;
    const CPoint inside = pFirst->GetRect().CenterPoint();
    ASSERT_TRUE(pFirst->BtnPressDown(inside));
    EXPECT_EQ(ID_TEST_NEW, pFirst->BtnPressUp(inside));
    for (DTKStdBtn* pBtn : {pFirst, pLast}) {
        // Including the indeterminate bit in the mask makes the comparison fail if that bit
        // survives beside the checked one.
        EXPECT_EQ(DTKBS_CHECKED, pBtn->m_nStyle & (DTKBS_CHECKED | DTKBS_INDETERMINATE));
    }
    EXPECT_FALSE(f.bar.GetButton(2)->m_nStyle & DTKBS_CHECKED);  // another id
    // The second click goes to the other button of the pair, which shows that the toggle spreads
    // from either one.
    ASSERT_TRUE(pLast->BtnPressDown(pLast->GetRect().CenterPoint()));
    pLast->BtnPressUp(pLast->GetRect().CenterPoint());
    for (DTKStdBtn* pBtn : {pFirst, pLast}) EXPECT_FALSE(pBtn->m_nStyle & (DTKBS_CHECKED | DTKBS_INDETERMINATE));
}

TEST(ToolkitCustomToolBar, TheIdleUpdateSetsEachButtonsStateThroughItsHandlers) {
    CustomBar f;
    ASSERT_TRUE(f.Create());
    // TRUE asks for commands without a handler to be disabled; the expectation for Save depends on
    // it.
    f.bar.OnUpdateCmdUI(f.frame.get(), TRUE);
    EXPECT_EQ(DTKBS_DISABLED, f.bar.GetButton(0)->m_nStyle & DTKBS_DISABLED);
    // DTKBS_CHECKED is in the mask but not in the expected value, so a button both checked and
    // indeterminate would fail.
    EXPECT_EQ(DTKBS_CHECKSTYLE | DTKBS_INDETERMINATE,
              f.bar.GetButton(2)->m_nStyle & (DTKBS_CHECKSTYLE | DTKBS_INDETERMINATE | DTKBS_CHECKED));
    // Save has no handler: disabled.
    EXPECT_TRUE(f.bar.GetButton(3)->m_nStyle & DTKBS_DISABLED);
    EXPECT_FALSE(f.bar.GetButton(1)->m_nStyle & DTKBS_DISABLED);  // separators are not asked
}

TEST(ToolkitCustomToolBar, RemovingAButtonTakesALeftOverSeparatorWithIt) {
    struct Case {
        std::vector<UINT> ids;
        // An index into ids, not a command id.
        int nRemove;
        const char* after;
    };
    // In the second case, removing index 2 leaves 100 0 0 102, and one of the two separators goes
    // too. The third and fifth cases remove the first item, so no separator stands in front of it
    // and the one behind stays.
    const Case cases[] = {
        {{100, 0, 101}, 2, "100"},             // the separator would end the bar
        {{100, 0, 101, 0, 102}, 2, "100 0 102"},  // two separators would meet
        {{100, 0, 101, 102}, 0, "0 101 102"},  // a separator left at the start stays
        {{100, 101, 102}, 1, "100 102"},
        {{100, 0}, 0, "0"},                    // the last item is the separator itself
    };
    CustomBar f;
    ASSERT_TRUE(f.Create());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.after);
        // SetButtons replaces the whole list, so one bar can serve every case.
        f.bar.SetButtons(c.ids.data(), static_cast<int>(c.ids.size()));
        f.bar.RemoveButton(c.nRemove);
        EXPECT_EQ(c.after, f.Ids());
    }
}

TEST(ToolkitCustomToolBar, InsertingShiftsThePressedAndHotButtons) {
    CustomBar f;
    ASSERT_TRUE(f.Create());
    f.bar.m_nPressed = 2;
    f.bar.m_nHot = 1;
    // Inserting at 2 moves the pressed button from index 2 to 3, while the hot one at index 1 lies
    // before the new button and keeps its index.
    f.bar.InsertButton(2, ID_TEST_SAVE, FALSE);
    EXPECT_EQ(3, f.bar.m_nPressed);
    EXPECT_EQ(1, f.bar.m_nHot);
    EXPECT_EQ("100 0 102 101 102 100", f.Ids());
    f.bar.InsertButton(99, 0, TRUE);  // past the end: last
    EXPECT_EQ("100 0 102 101 102 100 0", f.Ids());
}

// ---- Saved state ----------------------------------------------------------------------------------

TEST(ToolkitCustomToolBarState, TheButtonsValueIsIdLengthAndDataPerRecordByteForByte) {
    // The third id has four different bytes, so a wrong byte order would show. The records take 5
    // + 5 + 7 = 17 bytes, or 34 letters in the profile.
    DTKCustomToolBarInfoEx info;
    info.m_records = {{100, {}}, {0, {}}, {0x01020304, {7, 8}}};
    // 4 bytes id little-endian, 1 byte length, the data.
    EXPECT_EQ("6400000000" "0000000000" "040302010207" "08", Hex(info.ButtonsBytes()));

    // In a profile file: two letters per byte, low four bits first ('A' + n).
    FrameTestApp app("CustomToolBarBytes");
    info.m_strTitle = "My Tools";
    ASSERT_TRUE(info.SaveState("Bar-Test"));
    EXPECT_EQ("My Tools", app.Read("Bar-Test", "Title"));
    // Id 100 is 0x64: the low half 4 gives 'E' and the high half 6 gives 'G', so the text starts
    // with "EG".
    EXPECT_EQ("EGAAAAAAAA" "AAAAAAAAAA" "EADACABACA" "HAIA", app.Read("Bar-Test", "Buttons"));

    // An empty title is not written.
    DTKCustomToolBarInfoEx untitled;
    ASSERT_TRUE(untitled.SaveState("Bar-Untitled"));
    EXPECT_EQ("", app.Read("Bar-Untitled", "Title"));

    DTKCustomToolBarInfoEx loaded;
    ASSERT_TRUE(loaded.LoadState("Bar-Test", nullptr));
    EXPECT_EQ(CString("My Tools"), loaded.m_strTitle);
    // Comparing the encoded bytes covers the id, length and data of every record at once.
    EXPECT_EQ(info.ButtonsBytes(), loaded.ButtonsBytes());
}

TEST(ToolkitCustomToolBarState, ABarSavedAndLoadedHasTheSameButtonsAndTitle) {
    CustomBar f;
    ASSERT_TRUE(f.Create());
    // The buttons go from 100 0 101 102 100 to 0 101 102 100, since a leading separator stays, and
    // the insertion then makes 0 102 101 102 100.
    f.bar.RemoveButton(0);
    f.bar.InsertButton(1, ID_TEST_SAVE, FALSE);
    const std::string ids = f.Ids();
    f.bar.SetWindowText("Edited");
    // The caller owns the object that CreateInfoEx returns, so the unique_ptr deletes it.
    std::unique_ptr<DTKCustomToolBarInfoEx> pSaved(f.bar.CreateInfoEx());
    ASSERT_TRUE(pSaved->SaveState("Bar-Edited"));

    // Set back to the resource's buttons and title, then loaded.
    ASSERT_TRUE(f.bar.LoadToolBar(IDR_CUSTOM_TOOLBAR));
    f.bar.SetWindowText("Standard");
    // Without this check the test could pass even if applying the state did nothing.
    ASSERT_NE(ids, f.Ids());
    DTKCustomToolBarInfoEx loaded;
    ASSERT_TRUE(loaded.LoadState("Bar-Edited", nullptr));
    f.bar.ApplyInfoEx(loaded);
    EXPECT_EQ(ids, f.Ids());
    CString title;
    f.bar.GetWindowText(title);
    EXPECT_EQ(CString("Edited"), title);
}

TEST(ToolkitCustomToolBarState, AnEmptyButtonsValueEmptiesTheBarAndAMissingTitleKeepsTheWindows) {
    CustomBar f;
    ASSERT_TRUE(f.Create());
    // A value that is present but empty decodes to zero records and loads successfully. A value
    // that is absent is refused instead, as the damaged states show.
    f.app.Write("Bar-Empty", "Buttons", "");
    DTKCustomToolBarInfoEx loaded;
    ASSERT_TRUE(loaded.LoadState("Bar-Empty", nullptr));
    f.bar.ApplyInfoEx(loaded);
    EXPECT_EQ(0, f.bar.GetButtonCount());
    CString title;
    f.bar.GetWindowText(title);
    EXPECT_EQ(CString("Standard"), title);
}

TEST(ToolkitCustomToolBarState, ADamagedStateIsRefusedWholeAndTheBarKeepsItsButtons) {
    struct Case {
        const char* name;
        std::string title;
        std::string buttons;  // the profile text; "-" for no value
    };
    // Ten letters make five bytes: four for the id and one for the length.
    const std::string kOneRecord = "EGAAAAAAAA";  // id 100, no data
    // Letters run from 'A' to 'P' for 0 to 15, so 'Z' is out of range. The cut head has 16
    // letters, or 8 bytes: one whole record and three bytes of the next head's five.
    const Case cases[] = {
        {"odd number of letters", "", kOneRecord + "A"},
        {"letter out of range", "", "EGAAAAAAAZ"},
        {"record head cut", "", kOneRecord + "EGAAAA"},
        {"data past the end", "", "EGAAAAAADA" "BABA"},  // length 3, two bytes there
        {"title too long", std::string(256, 'T'), kOneRecord},
        {"too many records", "", [&] {
             std::string text;
             // Every record is valid by itself, so only the count, one past the bound of 1024, can
             // cause the refusal.
             for (int i = 0; i < 1025; ++i) text += kOneRecord;
             return text;
         }()},
        {"no buttons value", "", "-"},
    };
    CustomBar f;
    ASSERT_TRUE(f.Create());
    const std::string ids = f.Ids();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A section for each case keeps values written by one from being read by the next.
        const std::string section = std::string("Bar-") + c.name;
        if (!c.title.empty()) f.app.Write(section.c_str(), "Title", c.title.c_str());
        if (c.buttons != "-") f.app.Write(section.c_str(), "Buttons", c.buttons.c_str());
        DTKCustomToolBarInfoEx loaded;
        loaded.LoadState(section.c_str(), nullptr);
        // The flag is what tells a refusal from a valid empty list: both have no records, but
        // applying the empty list would clear the bar.
        EXPECT_TRUE(loaded.m_bLeavesButtons);
        EXPECT_TRUE(loaded.m_records.empty());
        f.bar.ApplyInfoEx(loaded);
        EXPECT_EQ(ids, f.Ids());
        CString title;
        f.bar.GetWindowText(title);
        EXPECT_EQ(CString("Standard"), title);
    }
    // The bound itself is accepted: 1024 records.
    std::string text;
    for (int i = 0; i < 1024; ++i) text += kOneRecord;
    f.app.Write("Bar-Full", "Buttons", text.c_str());
    DTKCustomToolBarInfoEx full;
    ASSERT_TRUE(full.LoadState("Bar-Full", nullptr));
    EXPECT_EQ(1024u, full.m_records.size());
}

TEST(ToolkitCustomToolBarState, TheArchiveFormRoundTripsAndRefusesACountPastTheBound) {
    DTKCustomToolBarInfoEx info;
    info.m_strTitle = "Tools";
    info.m_records = {{100, {}}, {0, {}}, {0x01020304, {7, 8}}};
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        info.Serialize(ar, nullptr);
        // Closing the archive flushes its buffer into the file; the length and bytes read next
        // would otherwise be incomplete.
        ar.Close();
    }
    std::vector<BYTE> bytes(file.GetLength());
    file.SeekToBegin();
    file.Read(bytes.data(), static_cast<UINT>(bytes.size()));
    // Title (length byte, text), count, then id (32), length (8), data per record.
    EXPECT_EQ("05546F6F6C73" "03000000" "6400000000" "0000000000" "040302010207" "08", Hex(bytes));

    auto load = [](std::vector<BYTE> data, DTKCustomToolBarInfoEx& into) {
        // CMemFile uses this buffer without copying it. The data parameter outlives both the file
        // and the archive, which are destroyed first.
        CMemFile in(data.data(), static_cast<UINT>(data.size()));
        CArchive ar(&in, CArchive::load);
        bool bRefused = false;
        try {
            into.Serialize(ar, nullptr);
        } catch (CException* e) {
            // Only an archive exception counts as a refusal. Another kind makes load return true,
            // so the tests that expect a refusal fail.
            bRefused = e->IsKindOf(RUNTIME_CLASS(CArchiveException));
            e->Delete();
        }
        return !bRefused;
    };
    DTKCustomToolBarInfoEx loaded;
    ASSERT_TRUE(load(bytes, loaded));
    EXPECT_EQ(info.ButtonsBytes(), loaded.ButtonsBytes());

    std::vector<BYTE> tooMany = bytes;
    // The title takes bytes 0 to 5, so the little-endian count starts at 6. Bytes 01 04 00 00 give
    // 0x0401 = 1025.
    tooMany[6] = 0x01;
    tooMany[7] = 0x04;  // 1025 records
    DTKCustomToolBarInfoEx refused;
    EXPECT_FALSE(load(tooMany, refused));
    EXPECT_TRUE(refused.m_records.empty());
    // The last record still announces two data bytes but has one left. The two complete records
    // read before it must not remain.
    std::vector<BYTE> cut(bytes.begin(), bytes.end() - 1);
    EXPECT_FALSE(load(cut, refused));
    EXPECT_TRUE(refused.m_records.empty());
}

TEST(ToolkitCustomToolBarState, MutatedButtonsBytesAreRefusedOrReadBackExactly) {
    std::vector<std::string> corpus;
    for (const std::vector<DTKCustomToolBarInfoEx::Record>& records :
         std::vector<std::vector<DTKCustomToolBarInfoEx::Record>>{
             {{100, {}}, {0, {}}, {101, {}}},
             {{0x01020304, {7, 8, 9}}, {102, std::vector<BYTE>(40, 0x5A)}},
             {}}) {
        DTKCustomToolBarInfoEx info;
        info.m_records = records;
        const std::vector<BYTE> bytes = info.ButtonsBytes();
        corpus.emplace_back(bytes.begin(), bytes.end());
    }
    Fuzz_Options options;
    options.binary = true;
    options.rounds = 3000;
    EXPECT_TRUE(SurvivesMutations(
        corpus,
        [](const std::string& mutant) -> ::testing::AssertionResult {
            // Starts with a dummy record so that a refusal which forgets to clear the output is
            // noticed.
            std::vector<DTKCustomToolBarInfoEx::Record> records = {{1, {}}};
            const auto* p = reinterpret_cast<const BYTE*>(mutant.data());
            if (!DTKCustomToolBarInfoEx::ParseButtons(p, mutant.size(), records)) {
                if (!records.empty()) return ::testing::AssertionFailure() << "refused but records left";
                return ::testing::AssertionSuccess();
            }
            DTKCustomToolBarInfoEx info;
            info.m_records = records;
            const std::vector<BYTE> again = info.ButtonsBytes();
            // Each list of records has exactly one encoding, with no padding or spare bits, so
            // whatever the reader accepts must encode to the same bytes.
            if (std::string(again.begin(), again.end()) != mutant)
                return ::testing::AssertionFailure() << "read back differently";
            return ::testing::AssertionSuccess();
        },
        options));
}

TEST(ToolkitCustomToolBarState, MutatedProfileStatesLeaveTheBarWholeOrAsStored) {
    CustomBar f;
    ASSERT_TRUE(f.Create());
    const std::string ids = f.Ids();
    std::vector<std::string> corpus;
    {
        DTKCustomToolBarInfoEx info;
        info.m_records = {{100, {}}, {0, {}}, {101, {3}}};
        ASSERT_TRUE(info.SaveState("Bar-Corpus"));
        corpus.push_back(f.app.Read("Bar-Corpus", "Buttons"));
        corpus.push_back("EGAAAAAAAAAAAAAAAAAA");
    }
    Fuzz_Options options;
    options.rounds = 300;
    options.maxLength = 200;  // the profile reader's buffer in the test app is 256
    EXPECT_TRUE(SurvivesMutations(
        corpus,
        [&](const std::string& mutant) -> ::testing::AssertionResult {
            // A profile line cannot carry these characters unchanged, so such mutants are skipped
            // as passes. The explicit length 5 is needed because the set begins with a null
            // character.
            if (mutant.find_first_of(std::string("\0\r\n;[", 5)) != std::string::npos) return ::testing::AssertionSuccess();
            f.app.Write("Bar-Mutant", "Buttons", mutant.c_str());
            DTKCustomToolBarInfoEx loaded;
            loaded.LoadState("Bar-Mutant", nullptr);
            f.bar.ApplyInfoEx(loaded);
            const std::string now = f.Ids();
            if (loaded.m_bLeavesButtons) {
                // This holds only if the bar has its default buttons at the start of the round. A
                // refusal changes nothing, so the return below needs no reload, unlike the path
                // for accepted states.
                if (now != ids) return ::testing::AssertionFailure() << "refused but buttons changed: " << now;
                return ::testing::AssertionSuccess();
            }
            if (static_cast<size_t>(f.bar.GetButtonCount()) != loaded.m_records.size())
                return ::testing::AssertionFailure() << "buttons differ from the records";
            // Back to the defaults for the next round.
            f.bar.LoadToolBar(IDR_CUSTOM_TOOLBAR);
            return ::testing::AssertionSuccess();
        },
        options));
}

TEST(ToolkitCustomToolBar, TheCopyCursorIsTheDrawnArrowPointingFromItsTopLeft) {
    HCURSOR hCursor = ::LoadCursorA(AfxGetResourceHandle(), MAKEINTRESOURCE(DTK_IDC_COPY_DRAG));
    ASSERT_NE(nullptr, hCursor) << "the test program's resources include the toolkit's cursor";
    ICONINFO info = {};
    // GetIconInfo makes copies of the bitmaps that the caller must delete, which the end of the
    // test does.
    ASSERT_TRUE(::GetIconInfo(hCursor, &info));
    EXPECT_FALSE(info.fIcon);
    EXPECT_EQ(0u, info.xHotspot);
    EXPECT_EQ(0u, info.yHotspot);
    // A two-colour cursor: the mask over the colours in one bitmap twice the height.
    BITMAP bm = {};
    ASSERT_TRUE(::GetObject(info.hbmMask, sizeof bm, &bm));
    EXPECT_EQ(32, bm.bmWidth);
    CDC dc;
    ASSERT_TRUE(dc.CreateCompatibleDC(nullptr));
    HGDIOBJ hOld = ::SelectObject(dc.m_hDC, info.hbmMask);
    // In the mask, black pixels are drawn and white ones let the screen through. All three points
    // lie in the upper 32 rows, which hold the mask.
    EXPECT_EQ(RGB(0, 0, 0), dc.GetPixel(0, 0)) << "the arrow's point is drawn";
    EXPECT_EQ(RGB(255, 255, 255), dc.GetPixel(31, 0)) << "beside the arrow is see-through";
    EXPECT_EQ(RGB(0, 0, 0), dc.GetPixel(16, 22)) << "the plus sign's box is drawn";
    ::SelectObject(dc.m_hDC, hOld);
    ::DeleteObject(info.hbmMask);
    // A two-colour cursor has no colour bitmap, so this handle may be null.
    if (info.hbmColor) ::DeleteObject(info.hbmColor);
}
