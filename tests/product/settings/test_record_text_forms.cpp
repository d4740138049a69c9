// Every settings record's text form, byte for byte, and read back into a fresh record: the
// record read writes the same bytes again.
#include <gtest/gtest.h>

#include "product_test_support.h"
#include "settings/record_samples.h"

using namespace kv_test;

TEST(RecordTextForms, EachRecordWritesItsFormAndReadsItBack) {
    for (const Record_Sample& sample : RecordSamples()) {
        SCOPED_TRACE(sample.name);
        const std::unique_ptr<Gfc_Contained> record = sample.make();
        EXPECT_EQ(sample.text, WrittenWith(sample.flags, *record));

        std::unique_ptr<Gfc_Contained> read(record->Clone(false));
        ASSERT_TRUE(ReadWith(sample.flags, sample.text, *read));
        EXPECT_EQ(sample.text, WrittenWith(sample.flags, *read));
    }
}

TEST(RecordTextForms, ReadingIntoAFilledRecordReplacesEveryField) {
    // A default record's text read into a filled record gives what it gives in a default one
    // (the connect settings' empty list of line devices included).
    for (const Record_Sample& sample : RecordSamples()) {
        SCOPED_TRACE(sample.name);
        const std::unique_ptr<Gfc_Contained> filled = sample.make();
        std::unique_ptr<Gfc_Contained> defaults(filled->Clone(false));
        const std::string text = WrittenWith(sample.flags, *defaults);
        ASSERT_TRUE(ReadWith(sample.flags, text, *defaults));
        ASSERT_TRUE(ReadWith(sample.flags, text, *filled));
        EXPECT_EQ(WrittenWith(sample.flags, *defaults), WrittenWith(sample.flags, *filled));
    }
}
