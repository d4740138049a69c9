// The exception log of bounded size: records logged past its cap push out the oldest ones,
// the newest stay whole, and the file never holds more than the cap.
#include <gtest/gtest.h>

#include <string>

#include "classes/base/exc_base.h"
#include "classes/base/exc_log_file.h"
#include "classes/base/exc_runtime.h"
#include "fil_test_folder.h"
#include "classes/scoped_stream_mode.h"

using namespace kv_test;

namespace {

void LogRecord(int number) {
    Exc_Bad_Data* record = new Exc_Bad_Data("Flood", CString(("record number " + std::to_string(number) + ";").c_str()));
    record->SetThrowPlace(__FILE__, __LINE__, "Main Thread");
    Exc_EndException(record, __FILE__, __LINE__);
}

size_t Occurrences(const std::string& text, const std::string& what) {
    size_t count = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++count;
    return count;
}

}  // namespace

TEST(ExcLogFile, AFloodOfRecordsKeepsTheNewestWholeWithinTheCap) {
    TestFolder folder;
    const size_t kCap = 8 * 1024;
    const CString path = folder / "flood.exc";
    Exc_Log_File log;
    ASSERT_TRUE(log.Open(path, kCap));
    std::ostream* previous = Exc_Exception::SetLogStream(&log);
    LogRecord(0);
    const std::string one = folder.ReadFile("flood.exc");
    ASSERT_NE(std::string::npos, one.find("record number 0;")) << "a record reaches the file at once";
    const int kRecords = 3000;
    for (int i = 1; i < kRecords; ++i) LogRecord(i);
    Exc_Exception::SetLogStream(previous);
    const std::string text = folder.ReadFile("flood.exc");
    log.Close();

    EXPECT_LE(text.size(), kCap + kCap / 8) << "the file passed its cap (line ends may grow on the disk)";
    EXPECT_GE(text.size(), kCap / 4) << "too little kept";
    EXPECT_NE(std::string::npos, text.find("record number " + std::to_string(kRecords - 1) + ";")) << "the newest is kept";
    EXPECT_EQ(std::string::npos, text.find("record number 0;")) << "the oldest gave way";
    // Whole records only: as many starts as descriptions, and the first is where the file begins.
    const size_t described = Occurrences(text, "record number ");
    EXPECT_EQ(described, Occurrences(text, "Flood"));
    // Each record begins with its object's name.
    EXPECT_EQ(0u, text.find("Flood")) << "the file begins with a record's beginning";
}

TEST(ExcLogFile, ARecordLongerThanTheCapIsKeptOnItsOwn) {
    TestFolder folder;
    Exc_Log_File log;
    ASSERT_TRUE(log.Open(folder / "long.exc", 256));
    log << std::string(300, 'a');
    log.flush();
    log << std::string(1000, 'b');
    log.flush();
    EXPECT_EQ(std::string(1000, 'b'), folder.ReadFile("long.exc"));
    EXPECT_EQ(1000u, log.GetKeptLength());
}

TEST(ExcLogFile, AFileThatCannotBeMadeFailsTheStream) {
    TestFolder folder;
    Exc_Log_File log;
    EXPECT_FALSE(log.Open(folder / "no such folder\\x.exc"));
    EXPECT_TRUE(log.fail());
}

namespace {

// The same failure of a peer, reported at another time each: one throw place, one catch place.
void LogPeerFailure(int second) {
    Exc_Bad_Data* report = new Exc_Bad_Data("Peer", "Unknown kind of file announcement");
    report->SetThrowPlace("peer.cpp", 10, "Link");
    report->SetDate(COleDateTime(2001, 3, 5, 10, (second / 60) % 60, second % 60));
    Exc_EndException(report, "catch.cpp", 20);
}

}  // namespace

// A peer that makes the same failure over and over: the reports after the first are counted
// on the record in a line of its labelled form, and what was logged before and after stays.
TEST(ExcLogFile, ARepeatedReportIsCountedAndPushesNoRecordOut) {
    TestFolder folder;
    const size_t kCap = 8 * 1024;
    Exc_Log_File log;
    ASSERT_TRUE(log.Open(folder / "peer.exc", kCap));
    ScopedStreamMode mode(log, kLogFlags);
    std::ostream* previous = Exc_Exception::SetLogStream(&log);
    LogRecord(0);
    for (int i = 0; i < 3000; ++i) LogPeerFailure(i);
    LogRecord(1);
    // Repeats of a record that has others after it: those stay whole behind the count.
    for (int i = 0; i < 5; ++i) LogPeerFailure(i);
    Exc_Exception::SetLogStream(previous);
    const std::string text = folder.ReadFile("peer.exc");
    EXPECT_EQ(text.size(), log.GetKeptLength());
    log.Close();

    EXPECT_NE(std::string::npos, text.find("record number 0;")) << "the earlier record was pushed out";
    EXPECT_NE(std::string::npos, text.find("record number 1;"));
    EXPECT_EQ(1u, Occurrences(text, "Unknown kind of file announcement")) << "a repeat was written again";
    EXPECT_EQ(1u, Occurrences(text, "Repeated"));
    // The count follows its record's last field, and the record after it begins as every
    // record does.
    EXPECT_NE(std::string::npos, text.find("Catch Line      : 20\r\n\r\nRepeated        : 3004\r\n\r\nObject"))
        << text;
    EXPECT_EQ(0u, text.find("Object")) << "the file begins with a record's beginning";
    EXPECT_LT(text.size(), kCap / 4);
}

// Records that differ in more than their date are each written: another thread, place or
// text makes another report.
TEST(ExcLogFile, RecordsThatDifferBeyondTheirDateAreEachWritten) {
    struct Report {
        const char* description;
        const char* thread;
        int throwLine;
    };
    const Report reports[] = {
        {"Unknown kind of file announcement", "Link", 10},
        {"Unknown kind of file announcement", "Link 2", 10},
        {"Unknown kind of file announcement", "Link", 11},
        {"Unknown kind of file announcement!", "Link", 10},
    };
    TestFolder folder;
    Exc_Log_File log;
    ASSERT_TRUE(log.Open(folder / "distinct.exc"));
    ScopedStreamMode mode(log, kLogFlags);
    std::ostream* previous = Exc_Exception::SetLogStream(&log);
    for (const Report& report : reports) {
        Exc_Bad_Data* e = new Exc_Bad_Data("Peer", report.description);
        e->SetThrowPlace("peer.cpp", report.throwLine, report.thread);
        Exc_EndException(e, "catch.cpp", 20);
    }
    Exc_Exception::SetLogStream(previous);
    const std::string text = folder.ReadFile("distinct.exc");
    log.Close();
    EXPECT_EQ(4u, Occurrences(text, "Unknown kind of file announcement"));
    EXPECT_EQ(std::string::npos, text.find("Repeated"));
}
