// The exception log of bounded size: records logged past its cap push out the oldest ones,
// the newest stay whole, and the file never holds more than the cap.
#include <gtest/gtest.h>

#include <string>

#include "classes/base/exc_base.h"
#include "classes/base/exc_log_file.h"
#include "classes/base/exc_runtime.h"
#include "fil_test_folder.h"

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
