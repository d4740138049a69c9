// Seeded mutation fuzzing of the exception record reader: a record read from another
// program's log or from a peer may be damaged anywhere.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "classes/base/exc_application.h"
#include "classes/base/exc_database.h"
#include "classes/base/exc_logic.h"
#include "classes/base/exc_runtime.h"
#include "classes/base/exc_base.h"
#include "classes/scoped_stream_mode.h"
#include "support/mutation_fuzz.h"
#include "owned_exception.h"

using kv_test::ScopedStreamMode;

namespace {

std::string Written(const Exc_Exception& e, Stm_Flags flags) {
    std::ostringstream os;
    ScopedStreamMode mode(os, flags);
    e.WriteTo(os);
    return os.str();
}

// Returns whether the stream accepted the whole read. Reaching the end of the text is no failure
// by itself, because fail() ignores the end-of-file bit. After false, the contents of e should not
// be relied on.
bool ReadInto(Exc_Exception& e, const std::string& text, Stm_Flags flags) {
    std::istringstream is(text);
    ScopedStreamMode mode(is, flags);
    e.ReadFrom(is);
    return !is.fail();
}

// The process name is static and shared by every exception in the program. The fixture saves it
// and puts it back in TearDown, which runs even after a failed assertion, so other tests keep
// their name.
class ExceptionRecordFuzz : public ::testing::Test {
protected:
    void SetUp() override {
        m_savedName = Exc_Exception::GetProcessName();
        Exc_Exception::SetProcessName("Kestravon");
    }
    void TearDown() override { Exc_Exception::SetProcessName(m_savedName); }

private:
    CString m_savedName;
};

}  // namespace

TEST_F(ExceptionRecordFuzz, ReadsFailCleanlyOrReadBackAndNeverRenameThisProgram) {
    const struct {
        const char* name;
        std::function<Exc_Exception*()> make;
    } classes[] = {
        {"Exc_Exception", [] { return new Exc_Exception; }},
        {"Exc_Bad_Data", [] { return new Exc_Bad_Data("Packet", "too short"); }},
        {"Exc_Out_Of_Range", [] { return new Exc_Out_Of_Range(-5, 2147483647, 10); }},
        {"Exc_File_Database", [] { return new Exc_File_Database(Exc_Db_Bad_Header, "C:\\data\\Deliveries.Dat"); }},
        {"Exc_Application", [] { return new Exc_Application("Disk full"); }},
    };
    // Each class is run under both layouts, with and without line breaks, and each pairing builds
    // its own corpus.
    for (Stm_Flags flags : {Stm_Flags{Stm_Flag_Delimiters | Stm_Flag_Lines}, Stm_Flags{Stm_Flag_Delimiters}}) {
        for (const auto& c : classes) {
            SCOPED_TRACE(testing::Message() << c.name << ", flags 0x" << std::hex << flags);
            std::vector<std::string> corpus;
            // The name set here is the program's own at the time of writing, so the corpus holds
            // records from this program, from another one and from one without a name.
            for (const char* peer : {"Kestravon", "Peer Program", ""}) {
                Exc_Exception::SetProcessName(peer);
                Owned e(c.make());
                e->SetThrowPlace("classes/filfixco.cpp", 1204, "Doorman");
                corpus.push_back(Written(*e, flags));
            }
            // Must come before the mutations start, since the check below compares against exactly
            // this name.
            Exc_Exception::SetProcessName("Kestravon");
            kv_test::Fuzz_Options options;
            options.rounds = 600;
            EXPECT_TRUE(kv_test::SurvivesMutations(
                corpus,
                [&](const std::string& mutant) -> ::testing::AssertionResult {
                    Owned read(c.make());
                    const bool good = ReadInto(*read, mutant, flags);
                    // Tested before the result of the read is looked at, so even a rejected record
                    // must leave the name alone.
                    if (Exc_Exception::GetProcessName() != "Kestravon")
                        return ::testing::AssertionFailure() << "reading renamed this program";
                    // Refusing a damaged record is a valid outcome; only accepted ones go on to
                    // the round trip.
                    if (!good) return ::testing::AssertionSuccess();
                    const std::string written = Written(*read, flags);
                    Owned again(c.make());
                    // The mutant itself is not compared, since an accepted record may be written
                    // differently from the damaged text. What counts is that the record's own
                    // output can be read and then written again byte for byte.
                    if (!ReadInto(*again, written, flags) || Written(*again, flags) != written)
                        return ::testing::AssertionFailure()
                               << "the record read, written as \"" << kv_test::EscapedBytes(written)
                               << "\", does not read back the same";
                    return ::testing::AssertionSuccess();
                },
                options));
        }
    }
}
