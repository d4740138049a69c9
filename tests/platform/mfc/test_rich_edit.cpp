// The rich-edit control's RTF stream-in: text comes in with exactly the effects the stream
// gives it, whatever the control's default format held before (the bold system font of a
// control without a font, or a default made italic or underlined by its owner).
#include <gtest/gtest.h>
#include <afxcmn.h>

#include <algorithm>
#include <string>

#include "window_test_util.h"

namespace {

class RichEdit : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(parent.CreateEx(0, nullptr, "rich edit", WS_OVERLAPPEDWINDOW, kv_test::SmallRect(), nullptr, 0));
        ASSERT_TRUE(edit.Create(WS_CHILD | WS_VISIBLE | ES_MULTILINE, CRect(0, 0, 180, 100), &parent, 1));
    }
    void TearDown() override { parent.DestroyWindow(); }

    // Streams rtf into the control, replacing its contents.
    void StreamInRtf(const std::string& rtf) {
        size_t position = 0;
        auto reader = KvMakeGuardedStream([&](LPBYTE buffer, LONG size, LONG* done) -> DWORD {
            const size_t count = std::min(rtf.size() - position, static_cast<size_t>(size));
            rtf.copy(reinterpret_cast<char*>(buffer), count, position);
            position += count;
            *done = static_cast<LONG>(count);
            return 0;
        });
        EDITSTREAM es = reader.Stream();
        edit.StreamIn(SF_RTF, es);
    }

    // The bold, italic, underline and strike-out effects of the character at position.
    DWORD EffectsAt(long position) {
        edit.SetSel(position, position + 1);
        CHARFORMATA format = {};
        edit.GetSelectionCharFormat(format);
        return format.dwEffects & kEffects;
    }

    static constexpr DWORD kEffects = CFE_BOLD | CFE_ITALIC | CFE_UNDERLINE | CFE_STRIKEOUT;
    CWnd parent;
    CRichEditCtrl edit;
};

}  // namespace

TEST_F(RichEdit, RtfComesInWithTheEffectsItGivesWhateverTheDefaultHeld) {
    struct Case {
        const char* name;
        DWORD defaultEffects;  // made the control's default before reading; 0: as made
    };
    const Case cases[] = {
        {"as made", 0},
        {"bold", CFE_BOLD},
        {"italic and underlined", CFE_ITALIC | CFE_UNDERLINE},
        {"struck out", CFE_STRIKEOUT},
    };
    // Plain text around one run of each effect, over two paragraphs.
    const std::string rtf = "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0\\fs20 ab{\\b cd}\\par{\\i ef}{\\ul gh}{\\strike ij}kl\\par}";
    const std::string expected = "..BB\nIIUUSS..";  // per character position (a line end is one)
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.defaultEffects) {
            CHARFORMATA format = {};
            format.cbSize = sizeof format;
            format.dwMask = CFM_BOLD | CFM_ITALIC | CFM_UNDERLINE | CFM_STRIKEOUT;
            format.dwEffects = c.defaultEffects;
            ASSERT_TRUE(edit.SetDefaultCharFormat(format));
        }
        StreamInRtf(rtf);
        CString text;
        edit.GetWindowText(text);
        ASSERT_STREQ("abcd\r\nefghijkl", text);
        for (long i = 0; i < static_cast<long>(expected.size()); ++i) {
            if (expected[static_cast<size_t>(i)] == '\n') continue;
            SCOPED_TRACE(i);
            const DWORD want = expected[static_cast<size_t>(i)] == 'B'   ? CFE_BOLD
                               : expected[static_cast<size_t>(i)] == 'I' ? CFE_ITALIC
                               : expected[static_cast<size_t>(i)] == 'U' ? CFE_UNDERLINE
                               : expected[static_cast<size_t>(i)] == 'S' ? CFE_STRIKEOUT
                                                                         : 0;
            EXPECT_EQ(want, EffectsAt(i));
        }
        // Text typed later into the emptied control is plain too.
        edit.SetWindowText("");
        edit.ReplaceSel("typed");
        EXPECT_EQ(0u, EffectsAt(0));
    }
}
