/*
 * Checks the text an application exception gives in its message, its message box, its log record
 * and its delimited form. The message is built from a string resource with up to two inserted
 * texts, or is a string given directly. Boxes are recorded by the test support, so their text can
 * be compared.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "classes/base/exc_application.h"
#include "classes/scoped_stream_mode.h"
#include "support/message_box_recorder.h"
#include "test_exc_strings.h"

using kv_test::ScopedStreamMode;

namespace {
CString Message(Exc_Application& e) {
    char buffer[1000];
    EXPECT_TRUE(e.GetErrorMessage(buffer, sizeof buffer));
    return buffer;
}
}  // namespace

TEST(ApplicationException, MessageFromResourceAndTexts) {
    struct Case {
        UINT id;
        const char* first;
        const char* second;
        const char* expected;
    } cases[] = {
        {IDS_TEST_TWO_INSERTS, "a.txt", "Bob", "Could not send a.txt to Bob."},
        {IDS_TEST_ONE_INSERT, "a.txt", "", "File a.txt is missing."},
        // With the first text empty the resource is shown as it stands, even with a second.
        {IDS_TEST_TWO_INSERTS, "", "Bob", "Could not send %1 to %2."},
        {IDS_TEST_ONE_INSERT, "", "", "File %1 is missing."},
    };
    for (const Case& c : cases) {
        Exc_Application e(c.id, c.first, c.second);
        EXPECT_EQ(CString(c.expected), Message(e)) << c.expected;
    }
}

TEST(ApplicationException, UserStringIsShownAsItStands) {
    Exc_Application e("Please insert a disk.");
    EXPECT_EQ(CString("Please insert a disk."), Message(e));
    // Drops boxes recorded earlier, so that the count below covers this report alone.
    kv_test::TakeRecordedBoxes();
    e.ReportError(0);
    auto boxes = kv_test::TakeRecordedBoxes();
    ASSERT_EQ(1u, boxes.size());
    EXPECT_EQ("Please insert a disk.", boxes[0].text);  // no "Unhandled Exception" heading
}

TEST(ApplicationException, LogShowsTheMessageOnItsOwnLine) {
    Exc_Application e(IDS_TEST_ONE_INSERT, "b.doc", "");
    std::ostringstream log;
    ScopedStreamMode mode(log, kv_test::kLogFlags);
    e.WriteTo(log);
    // Position 0 means the log begins with the message; only the start of the base record after it
    // is compared.
    EXPECT_EQ(0u, log.str().find("File b.doc is missing.\nProcess         : "));
}

TEST(ApplicationException, DelimitedFormCarriesTheFourFieldsAndReadsBack) {
    Exc_Application written(IDS_TEST_TWO_INSERTS, "a", "b");
    std::ostringstream os;
    {
        ScopedStreamMode mode(os, Stm_Flag_Delimiters);
        written.WriteTo(os);
    }
    std::string text = os.str();
    // The resource number comes first, then three texts, each led by its length: "a" has length 1
    // and the unused third text has length 0.
    EXPECT_EQ(0u, text.find("(" + std::to_string(IDS_TEST_TWO_INSERTS) + " ,(1 ,0 ,a) ,(1 ,0 ,b) ,(0 ,0 ,))"));

    // This object is given neither the number nor the inserts, so what is expected below can come
    // only from the stream.
    Exc_Application read("");
    std::istringstream in(text);
    ScopedStreamMode mode(in, Stm_Flag_Delimiters);
    read.ReadFrom(in);
    ASSERT_FALSE(in.fail());
    EXPECT_EQ(IDS_TEST_TWO_INSERTS, read.GetErrorId());
    // Shows that both inserts were read back along with the number.
    EXPECT_EQ(CString("Could not send a to b."), Message(read));
}
