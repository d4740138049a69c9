// The pending cover note in its fixed-length record file: the largest note the dialog accepts
// fits its slot and reads back whole; a larger one is refused before anything is stored; the
// mode is not stored. And the note dialog's captions.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>

#include "classes/base/exc_logic.h"
#include "classes/records/filfixif.h"
#include "product_test_support.h"
#include "settings/aps_cover_note.h"
#include "support/throws_own.h"

using namespace kv_test;

namespace {

// A folder of the test's own for the note files, made the default folder of record files.
class CoverNoteFileTest : public ::testing::Test {
protected:
    // Runs before each test body, so every test starts with its own folder. The name joins the
    // process id and the test's name, which keeps runs side by side apart, and ends in a backslash
    // because NotePath appends the file name directly.
    void SetUp() override {
        char temp[MAX_PATH];
        ::GetTempPathA(MAX_PATH, temp);
        s_folder.Format("%skv_note_%lu_%s\\", temp, ::GetCurrentProcessId(),
                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
        ::CreateDirectoryA(s_folder, nullptr);
    }
    // The file goes first, since RemoveDirectoryA removes only an empty folder. A test that stored
    // nothing has no file to delete, and that failure is ignored.
    void TearDown() override {
        ::DeleteFileA(NotePath());
        ::RemoveDirectoryA(s_folder);
    }
    static CString Folder() { return s_folder; }
    // The name holds the qualifier "Ann", so NoteFileExists tells something only about tables
    // qualified with "Ann".
    static CString NotePath() { return s_folder + "Note_For_Ann.Dat"; }
    static bool NoteFileExists() { return ::GetFileAttributesA(NotePath()) != INVALID_FILE_ATTRIBUTES; }

    static Gfc_Buffer Content(int length) {
        std::string bytes;
        // Repeats 15 bytes that include the text form's own brackets and commas, a line end, 0xFF
        // and a NUL, so a reader that stops at a delimiter or a NUL loses content. Index 14 is the
        // written NUL; the literal's own terminator is never reached.
        for (int i = 0; i < length; ++i) bytes.push_back(static_cast<char>("{\\rtf1 )(,}\r\n\xFF\x00"[i % 15]));
        return Gfc_Buffer(bytes.data(), length);
    }

    inline static CString s_folder;
    // The member is set up before SetUp fills s_folder, so the hook gets the function and not the
    // path. Folder and s_folder are static because a plain function pointer carries no object.
    Osc_Hook_Scope<Fil_Fixed_Len_Interface::Directory_Source> m_recordFolder{
        Fil_Fixed_Len_Interface::DefaultDirectorySourceHook(), &Folder};
};

}  // namespace

TEST_F(CoverNoteFileTest, TheLargestNoteFitsItsSlotAndReadsBackWhole) {
    Aps_Cover_Note note(CString('n', Aps_Cover_Note::kMaxTextLength));
    note.setContent(Content(Aps_Cover_Note::kMaxContentLength));
    // The store writes a slot's status and the record, without line ends.
    const int slot = 4 + static_cast<int>(WrittenWith(Stm_Flag_Delimiters | Stm_Flag_Versioned | Stm_Flag_File, note).size());
    // With the next check this allows two slot lengths only: if the note needs N bytes, N and N +
    // 1 pass and N + 2 fails.
    EXPECT_LE(slot, Aps_Cover_Note::SlotLength());
    EXPECT_GE(slot + 1, Aps_Cover_Note::SlotLength()) << "the slot is no larger than the largest note needs";

    Aps_Cover_Note_Container table;
    table.SetQualifier("Ann");
    table.Insert(&note);
    ASSERT_TRUE(NoteFileExists());

    // A second table that never saw the Insert, so the note has to come from what was stored.
    Aps_Cover_Note_Container reread;
    reread.SetQualifier("Ann");
    ASSERT_EQ(1, reread.GetCount());
    const Aps_Cover_Note* read = reread.GetFirst();
    EXPECT_EQ(note.getText(), read->getText());
    EXPECT_EQ(0, read->getContent().Compare(note.getContent()));
}

TEST_F(CoverNoteFileTest, LargerContentIsRefusedBeforeAnythingIsStored) {
    Aps_Cover_Note note("Ann");
    // One byte over the limit, the smallest content that must be refused.
    note.setContent(Content(Aps_Cover_Note::kMaxContentLength + 1));
    EXPECT_FALSE(note.Fits());
    Aps_Cover_Note_Container table;
    table.SetQualifier("Ann");
    EXPECT_TRUE(ThrowsOwn<Exc_Bad_Parameter>([&] { table.Insert(&note); }));
    EXPECT_FALSE(NoteFileExists());

    Aps_Cover_Note small("Ann");
    small.setContent(Content(10));
    // Update needs a stored note to act on. Its ten bytes also mark it, as the last check tells it
    // from the refused note by length.
    table.Insert(&small);
    table.GetFirst();
    EXPECT_TRUE(ThrowsOwn<Exc_Bad_Parameter>([&] { table.Update(&note); }));
    Aps_Cover_Note_Container reread;
    reread.SetQualifier("Ann");
    EXPECT_EQ(10, reread.GetFirst()->getContent().GetLength()) << "the stored note is unchanged";
}

TEST_F(CoverNoteFileTest, ANoteReadBackHasTheDefaultMode) {
    Aps_Cover_Note note("Ann");
    // Differs from the mode expected below, so a mode that was stored after all would show.
    note.setMode(Aps_Cover_Note::CoverNoteFrom);
    Aps_Cover_Note_Container table;
    table.SetQualifier("Ann");
    table.Insert(&note);
    Aps_Cover_Note_Container reread;
    reread.SetQualifier("Ann");
    EXPECT_EQ(Aps_Cover_Note::CoverNoteTo, reread.GetFirst()->getMode());
    EXPECT_EQ(CString("Ann"), reread.GetFirst()->getText());
}

TEST(CoverNote, CaptionsByMode) {
    // Modes 0 and 5 lie outside 1 to 4 and fall back to the caption of mode 1.
    const struct {
        int mode;
        const char* caption;
    } rows[] = {{1, "Cover Note to Ann"}, {2, "Note to Ann"}, {3, "Cover Note from Ann"},
                {4, "Note from Ann"},     {0, "Cover Note to Ann"}, {5, "Cover Note to Ann"}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.mode);
        Aps_Cover_Note note;
        note.setMode(row.mode);
        EXPECT_EQ(CString(row.caption), note.getCaption("Ann"));
    }
}
