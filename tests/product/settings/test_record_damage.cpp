// Damaged texts of the settings records: cut short, of another version, with lengths and counts
// no writer makes. Each is refused (the stream fails, or the database error for a version the
// record does not know) and the record keeps what it held. A seeded mutation fuzz covers the
// rest.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "classes/base/exc_database.h"
#include "support/mutation_fuzz.h"
#include "product_test_support.h"
#include "settings/record_samples.h"
#include "support/throws_own.h"

using namespace kv_test;

namespace {

// What reading the text into the record did: 'r' read, 'f' the stream failed, or the database
// code thrown ('0' + code for the codes used here).
struct Outcome {
    // The code assigned for a database error is 'd', with the error's number in the field below;
    // for 'r' and 'f' that number stays -1.
    char kind = 'r';
    long code = -1;
};

// Turns the three ways a read can end into one value, so callers can compare a thrown database
// error with a failed stream. Other exceptions pass through.
Outcome ReadOutcome(Stm_Flags flags, const std::string& text, Gfc_Contained& record) {
    Outcome outcome;
    try {
        outcome.kind = ReadWith(flags, text, record) ? 'r' : 'f';
    } catch (Exc_Database* e) {
        outcome.kind = 'd';
        outcome.code = e->GetErrorCode();
        // The exception is caught by pointer and released here, so its code has to be read first.
        e->Delete();
    }
    return outcome;
}

::testing::AssertionResult RefusedAndKept(const Record_Sample& sample, const std::string& text, bool versionRefusal) {
    const std::unique_ptr<Gfc_Contained> record = sample.make();
    // A record is compared through the text it writes, so a change shows if it reaches that text.
    const std::string before = WrittenWith(sample.flags, *record);
    const Outcome outcome = ReadOutcome(sample.flags, text, *record);
    const std::string after = WrittenWith(sample.flags, *record);
    // Checked before the outcome: a refusal of the right kind still fails the test if the record
    // was altered on the way.
    if (after != before) return ::testing::AssertionFailure() << "the record changed to " << after;
    // Without versionRefusal only a failed stream counts, whatever the sample says about versions,
    // and a database error is then a failure.
    if (!versionRefusal || sample.refusal == Version_Refusal::FailsStream) {
        if (outcome.kind == 'f') return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "outcome " << outcome.kind << " " << outcome.code;
    }
    // Database10 stands for the unsupported schema code; the other remaining refusal expects the
    // no entry code.
    const long code = sample.refusal == Version_Refusal::Database10 ? Exc_Db_Unsupported_Schema : Exc_Db_No_Entry;
    if (outcome.kind == 'd' && outcome.code == code) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "outcome " << outcome.kind << " " << outcome.code << ", expected code "
                                         << code;
}

const Record_Sample& Sample(const char* name) {
    for (const Record_Sample& sample : RecordSamples())
        if (std::string(sample.name) == name) return sample;
    // A misspelt sample name ends the test with that name instead of quietly skipping a case.
    throw std::runtime_error(name);
}

}  // namespace

TEST(RecordDamage, EveryTextCutShortIsRefused) {
    for (const Record_Sample& sample : RecordSamples()) {
        SCOPED_TRACE(sample.name);
        // Starts with the empty text and stops one character short of the whole, since the full
        // text is valid. A text of 20 characters gives 20 cuts, of length 0 to 19.
        for (size_t length = 0; length < sample.text.size(); ++length) {
            SCOPED_TRACE(sample.text.substr(0, length));
            EXPECT_TRUE(RefusedAndKept(sample, sample.text.substr(0, length), false));
        }
    }
}

TEST(RecordDamage, AnotherVersionIsRefusedAsEachRecordSays) {
    for (const Record_Sample& sample : RecordSamples()) {
        for (const char* version : {"< 0 >", "< 2 >", "< -1 >"}) {
            SCOPED_TRACE(std::string(sample.name) + " " + version);
            std::string text = sample.text;
            // Replaces the leading "< 1 >", so each sample's text has to start with a
            // five-character version mark. The new mark may be longer, as "< -1 >" is; the rest
            // moves along.
            text.replace(0, 5, version);
            EXPECT_TRUE(RefusedAndKept(sample, text, true));
        }
    }
}

TEST(RecordDamage, LengthsAndCountsNoWriterMakesAreRefused) {
    const std::string connect = Sample("connect, default").text;
    // Drops the last character, the count of an empty list, so that other counts can be put in its
    // place. This holds only while the default text ends in a one-digit count.
    const std::string withoutCount = connect.substr(0, connect.size() - 1);
    const std::string transfer = Sample("transfer, filled").text;
    // The outer version mark is followed by a comma, so the first mark directly followed by a
    // bracket starts the nested record. The cases below put damaged fields before it and keep this
    // part whole.
    const std::string parameters = transfer.substr(transfer.find("< 1 >("));
    // Where a text of 4097, 10001 or 256 characters is given, it is as long as its length says.
    // The refusal then has to come from the limit on the length and not from the text running out.
    const struct {
        const char* sample;
        std::string text;
    } cases[] = {
        {"connect, default", withoutCount + "-1"},
        {"connect, default", withoutCount + "257"},
        {"connect, default", withoutCount + "2147483647"},
        {"connect, default", withoutCount + "99999999999999999999"},
        {"connect, default", "< 1 >(1 ,5 ,2 ,0 ,1 ,1)" + connect.substr(connect.find(')') + 1)},
        {"connect, default", "< 1 >(2 ,2 ,2 ,0 ,1 ,1)" + connect.substr(connect.find(')') + 1)},
        {"user, default", "< 1 >((99999999 ,0 ,Ann) ,"},
        {"user, default", "< 1 >((4097 ,0 ," + std::string(4097, 'a') + ") ," + std::string(10 * 10, ' ')},
        {"cover note, empty", "< 1 >((0 ,0 ,) ,(10001 ," + std::string(10001, 'a') + ") ,)"},
        {"cover note, empty", "< 1 >((256 ,0 ," + std::string(256, 'a') + ") ,(0 ,) ,)"},
        {"cover note, empty", "< 1 >((0 ,0 ,) ,(-1 ,) ,)"},
        {"configuration, default", "< 1 >((16777217 ,0 ,C:) ,(12/30/1899 00:00:00))"},
        {"configuration, default", "< 1 >((0 ,0 ,) ,(02/30/2001 00:00:00))"},
        {"transfer, filled", "< 1 > ,((0 ,2880) ,0 ,0) ," + parameters},
        {"transfer, filled", "< 1 > ,((0 ,2880) ,11 ,10) ," + parameters},
        {"retry rule, busy signal", "< 1 >(1 ,99999999999 ,1 ,)"},
        {"display, default", "< 1 >(1 ,1 ,2 ,1 ,1 ,1 ,)"},
        {"queued files, default", "< 1 >(1 ,7)"},
        {"answer security, default", "< 1 >(1 ,1 ,1 ,0 ,30 ,-)"},
    };
    for (const auto& c : cases) {
        // Some texts run to thousands of characters, so the trace shows only the first 80.
        SCOPED_TRACE(std::string(c.sample) + ": " + c.text.substr(0, 80));
        EXPECT_TRUE(RefusedAndKept(Sample(c.sample), c.text, false));
    }
}

TEST(RecordDamage, MutatedTextsAreRefusedOrReadBackTheSame) {
    for (const Record_Sample& sample : RecordSamples()) {
        SCOPED_TRACE(sample.name);
        std::vector<std::string> corpus;
        // Related samples are matched by the same flags and the first six characters of the name:
        // "connect, default" and "connect, filled" share "connec". The sample itself always
        // matches, so the corpus is not empty.
        for (const Record_Sample& other : RecordSamples())
            if (other.flags == sample.flags && std::string(other.name).substr(0, 6) == std::string(sample.name).substr(0, 6))
                corpus.push_back(other.text);
        Fuzz_Options options;
        options.rounds = 400;
        EXPECT_TRUE(SurvivesMutations(
            corpus,
            [&sample](const std::string& mutant) -> ::testing::AssertionResult {
                // Each mutant gets a new record, so one mutant's effect cannot hide or cause
                // another's.
                const std::unique_ptr<Gfc_Contained> record = sample.make();
                const std::string before = WrittenWith(sample.flags, *record);
                const Outcome outcome = ReadOutcome(sample.flags, mutant, *record);
                const std::string after = WrittenWith(sample.flags, *record);
                // Either kind of refusal will do here, as a mutation may hit the version or
                // anything else; what counts is that the record is unchanged.
                if (outcome.kind != 'r') {
                    if (after == before) return ::testing::AssertionSuccess();
                    return ::testing::AssertionFailure() << "refused, but the record changed to " << after;
                }
                // A mutant may still be valid, and may spell a value differently from the writer.
                // So the record's own output is compared and not the mutant: written, read into a
                // clone and written again, it must come out the same.
                std::unique_ptr<Gfc_Contained> again(record->Clone(false));
                if (!ReadWith(sample.flags, after, *again)) return ::testing::AssertionFailure() << "does not read back";
                if (WrittenWith(sample.flags, *again) != after)
                    return ::testing::AssertionFailure() << "reads back as " << WrittenWith(sample.flags, *again);
                return ::testing::AssertionSuccess();
            },
            options));
    }
}
