// AfxMessageBox through the replaceable handler (the tests' recorder).
#include <gtest/gtest.h>
#include <afxwin.h>

#include <string>
#include <thread>

#include "support/message_box_recorder.h"
#include "test_string_ids.h"

namespace {

// The answer outlasts a test, so TearDown sets it back to IDOK, which the first box of the next
// test may rely on.
class MessageBoxTest : public ::testing::Test {
protected:
    void SetUp() override { kv_test::InstallMessageBoxRecorder(); }
    void TearDown() override { kv_test::SetMessageBoxAnswer(IDOK); }
};

// Records nothing and answers IDNO whatever it is asked, so its boxes can be told from the
// recorder's.
int AFXAPI AnswerNo(LPCTSTR, UINT, UINT) { return IDNO; }

}  // namespace

TEST_F(MessageBoxTest, TextAndTypeAreRecordedAndTheAnswerReturned) {
    EXPECT_EQ(IDOK, AfxMessageBox("Saved."));
    kv_test::SetMessageBoxAnswer(IDCANCEL);
    EXPECT_EQ(IDCANCEL, AfxMessageBox("Really quit?", MB_OKCANCEL | MB_ICONQUESTION, 77));
    // A null text is accepted and recorded as an empty one.
    EXPECT_EQ(IDCANCEL, AfxMessageBox(static_cast<LPCTSTR>(nullptr), MB_OK));  // until changed

    // Taking the boxes also empties the record, as the last check of this test shows.
    const auto boxes = kv_test::TakeRecordedBoxes();
    ASSERT_EQ(3u, boxes.size());
    EXPECT_EQ("Saved.", boxes[0].text);
    EXPECT_EQ(static_cast<unsigned>(MB_OK), boxes[0].type);
    EXPECT_EQ(0u, boxes[0].helpId);
    EXPECT_EQ("Really quit?", boxes[1].text);
    EXPECT_EQ(static_cast<unsigned>(MB_OKCANCEL | MB_ICONQUESTION), boxes[1].type);
    EXPECT_EQ(77u, boxes[1].helpId);
    EXPECT_EQ("", boxes[2].text);
    EXPECT_TRUE(kv_test::TakeRecordedBoxes().empty());
}

TEST_F(MessageBoxTest, PromptFromAStringResource) {
    kv_test::SetMessageBoxAnswer(IDYES);
    EXPECT_EQ(IDYES, AfxMessageBox(IDS_TEST_QUESTION, MB_YESNO));
    // The explicit help id 12 replaces the default, which is the id of the string.
    AfxMessageBox(IDS_TEST_QUESTION, MB_YESNO, 12);
    // With no type given the box is recorded as MB_OK. The missing string does not suppress the
    // box, so three are expected.
    AfxMessageBox(IDS_TEST_MISSING_BLOCK);

    const auto boxes = kv_test::TakeRecordedBoxes();
    ASSERT_EQ(3u, boxes.size());
    EXPECT_EQ("Cancel the transfer?", boxes[0].text);
    EXPECT_EQ(static_cast<unsigned>(MB_YESNO), boxes[0].type);
    EXPECT_EQ(static_cast<unsigned>(IDS_TEST_QUESTION), boxes[0].helpId);  // the prompt's id
    EXPECT_EQ(12u, boxes[1].helpId);
    EXPECT_EQ("", boxes[2].text);  // a missing string shows an empty text
    EXPECT_EQ(static_cast<unsigned>(MB_OK), boxes[2].type);
}

TEST_F(MessageBoxTest, BoxesFromOtherThreadsAreRecordedToo) {
    // The join comes before the record is read, so the worker's box is complete by then.
    std::thread([] { AfxMessageBox("from a worker"); }).join();
    const auto boxes = kv_test::TakeRecordedBoxes();
    ASSERT_EQ(1u, boxes.size());
    EXPECT_EQ("from a worker", boxes[0].text);
}

TEST_F(MessageBoxTest, ReplacingTheHandlerReturnsThePreviousOne) {
    // The previous handler is kept because it has to be installed again before the test ends;
    // later tests share the handler.
    KV_MESSAGE_BOX_HANDLER recorder = KvSetMessageBoxHandler(&AnswerNo);
    ASSERT_NE(nullptr, recorder);
    EXPECT_EQ(IDNO, AfxMessageBox("answered by the replacement", MB_YESNO));
    EXPECT_EQ(&AnswerNo, KvSetMessageBoxHandler(recorder));
    // Still empty: the box above went to AnswerNo alone.
    EXPECT_TRUE(kv_test::TakeRecordedBoxes().empty());

    // Null puts the default back; it is returned as a real function, never null, so that
    // it can be installed again later. (The default itself would show a window: not called.)
    EXPECT_EQ(recorder, KvSetMessageBoxHandler(nullptr));
    // The handler returned here is the default that the null call installed. No box may be raised
    // between these two calls, as the default would wait for a user.
    KV_MESSAGE_BOX_HANDLER systemDefault = KvSetMessageBoxHandler(recorder);
    EXPECT_NE(nullptr, systemDefault);
    EXPECT_NE(recorder, systemDefault);
    // One box in the record shows that the recorder is back in place.
    AfxMessageBox("recorded again");
    EXPECT_EQ(1u, kv_test::TakeRecordedBoxes().size());
}
