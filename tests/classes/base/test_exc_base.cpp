/*
 * Checks the exception classes' records, messages, throw and catch places, thread names, logging
 * and pending stack. Process name, log stream and recorded boxes are shared by the whole program,
 * so the fixture sets a known name, empties the recorder before each of its tests, and restores
 * the name and removes the log afterwards. Tests that compare exact bytes also fix the date. Log
 * tests install a local stream, throw and catch through the macros, and examine the text.
 */
#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "classes/base/exc_base.h"
#include "classes/base/exc_logic.h"
#include "classes/base/exc_runtime.h"
#include "classes/base/exc_stack.h"
#include "classes/base/gfcbuffr.h"
#include "classes/base/gfcdynar.h"
#include "classes/base/stm_manip.h"
#include "classes/scoped_stream_mode.h"
#include "support/message_box_recorder.h"

using kv_test::ScopedStreamMode;

namespace {

// A fixed date and process name, so that records have known bytes.
class ExceptionRecord : public ::testing::Test {
protected:
    void SetUp() override {
        // Saved before the name is replaced, so that TearDown can put it back.
        savedName = Exc_Exception::GetProcessName();
        Exc_Exception::SetProcessName("Kestravon");
        kv_test::TakeRecordedBoxes();
    }
    void TearDown() override {
        Exc_Exception::SetProcessName(savedName);
        // A test that stops at a fatal assertion may leave the log pointing at its own destroyed
        // stream; this clears it before the next test.
        Exc_Exception::SetLogStream(nullptr);
    }
    // Gives the date text "03/05/2001 09:07:03", month before day, that the expected records
    // contain.
    static void Fix(Exc_Exception& e) { e.SetDate(COleDateTime(2001, 3, 5, 9, 7, 3)); }
    static std::string Write(const Exc_Exception& e, unsigned long flags) {
        std::ostringstream os;
        ScopedStreamMode mode(os, flags);
        e.WriteTo(os);
        return os.str();
    }
    CString savedName;
};

// Labels are padded to 16 characters before the colon: "Process" gets 9 blanks and "Exception" 7.
// "Some File" and 0 are the places of an exception that has not been thrown or caught through the
// macros.
const char kBaseLogRecord[] =
    "Process         : Kestravon\n"
    "Thread          : Main Thread\n"
    "Date            : 03/05/2001 09:07:03\n"
    "Exception       : Exc_Exception\n"
    "\n"
    "Throw File      : Some File\n"
    "Throw Line      : 0\n"
    "\n"
    "Catch File      : Some File\n"
    "Catch Line      : 0\n"
    "\n";

}  // namespace

TEST_F(ExceptionRecord, BaseRecordUnderEachFlagCombination) {
    Exc_Exception e;
    Fix(e);
    // Each row writes the same exception, so differences come from the flags alone. In the
    // delimited form the texts carry their length, 9 for "Kestravon" and 11 for "Main Thread",
    // while the class name and line numbers stand bare. A null text marks the raw case, compared
    // separately below.
    struct Case {
        unsigned long flags;
        const char* expected;
    } cases[] = {
        {kv_test::kLogFlags, kBaseLogRecord},
        {Stm_Flag_Lines,
         "Kestravon\nMain Thread\n03/05/2001 09:07:03\nExc_Exception\n\nSome File\n0\n\nSome File\n0\n\n"},
        {0, "KestravonMain Thread03/05/2001 09:07:03Exc_ExceptionSome File0Some File0"},
        {Stm_Flag_Delimiters,
         "((9 ,0 ,Kestravon) ,(11 ,0 ,Main Thread) ,(03/05/2001 09:07:03) ,Exc_Exception ,"
         "(9 ,0 ,Some File) ,0 ,(9 ,0 ,Some File) ,0)"},
        {kv_test::kLogFlags | Stm_Flag_Raw, nullptr},  // raw: the manipulators write nothing
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.flags);
        std::string written = Write(e, c.flags);
        if (c.expected)
            EXPECT_EQ(c.expected, written);
        else  // no labels, no ": ", no line ends, no framing
            EXPECT_EQ("KestravonMain Thread03/05/2001 09:07:03Exc_ExceptionSome File0Some File0", written);
    }
}

TEST_F(ExceptionRecord, LongLabelsAreNotCut) {
    // "Attempted Access" is 16 characters in a column of 18; the base labels fill 16.
    Exc_Out_Of_Range e(1, 5, 9);
    Fix(e);
    std::string log = Write(e, kv_test::kLogFlags);
    // The derived class pads its own labels to 18, so "Lower Bound" gets 7 blanks, while the base
    // part after them keeps its column of 16.
    EXPECT_EQ(0u, log.find("Lower Bound       : 1\nUpper Bound       : 5\nAttempted Access  : 9\n"
                           "Process         : Kestravon\n"));
}

TEST_F(ExceptionRecord, MessageTextAndReportText) {
    Exc_Exception e;
    char buffer[100];
    ASSERT_TRUE(e.GetErrorMessage(buffer, sizeof buffer));
    EXPECT_STREQ("\nUnhandled Exception Encountered\n\nBase Exception", buffer);
    char small[10];
    ASSERT_TRUE(e.GetErrorMessage(small, sizeof small));
    EXPECT_STREQ("\nUnhandle", small);  // the first 9 characters and a terminating zero

    // Mixes a bare line feed with a carriage return and line feed pair, to show how each is
    // converted.
    struct Described : Exc_Exception {
        CString GetDescription() const override { return "a\nb\r\nc"; }
    } d;
    // With 1, a carriage return goes before every line feed, even one that already has it, so the
    // pair becomes "\r\r\n". With 0 the text is unchanged.
    EXPECT_EQ(CString("a\r\nb\r\r\nc"), d.GetReportText(1));
    EXPECT_EQ(CString("a\nb\r\nc"), d.GetReportText(0));
}

TEST_F(ExceptionRecord, ReportErrorShowsTheMessageInOneBox) {
    Exc_Null_Ptr e;
    // An answer other than the usual one proves that ReportError returns what the box returned. It
    // is set back to IDOK below because the setting outlasts this call.
    kv_test::SetMessageBoxAnswer(IDCANCEL);
    EXPECT_EQ(IDCANCEL, e.ReportError(MB_ICONSTOP));
    kv_test::SetMessageBoxAnswer(IDOK);
    auto boxes = kv_test::TakeRecordedBoxes();
    ASSERT_EQ(1u, boxes.size());
    EXPECT_EQ("\nUnhandled Exception Encountered\n\nAttempt to access or use a null pointer", boxes[0].text);
    EXPECT_EQ(static_cast<unsigned>(MB_ICONSTOP), boxes[0].type);
}

TEST_F(ExceptionRecord, CopyAndAssignmentKeepEachPlace) {
    Exc_Exception a;
    a.SetThrowPlace("thrower.cpp", 12, "Worker");
    a.LogCatch("ignored.cpp", 1);  // no log set: the catch place stays as it was
    EXPECT_EQ(CString("Some File"), a.GetCatchFile());

    std::ostringstream log;
    ScopedStreamMode mode(log, kv_test::kLogFlags);
    Exc_Exception::SetLogStream(&log);
    // With a log installed, the same call now records the catch place as well.
    a.LogCatch("handler.cpp", 34);
    Exc_Exception::SetLogStream(nullptr);

    Exc_Exception b;
    // Assigned to an existing object on purpose, so that assignment is tested apart from the copy
    // constructor used for c.
    b = a;
    Exc_Exception c(a);
    for (const Exc_Exception* e : {&b, &c}) {
        // Throw and catch lines differ, 12 and 34, so a copy that mixed up the two places would be
        // noticed.
        EXPECT_EQ(12, e->GetThrowLine());
        EXPECT_EQ(34, e->GetCatchLine());
        EXPECT_EQ(CString("thrower.cpp"), e->GetThrowFile());
        EXPECT_EQ(CString("handler.cpp"), e->GetCatchFile());
        EXPECT_EQ(CString("Worker"), e->GetThreadName());
    }
}

TEST_F(ExceptionRecord, ThrowIdiomRecordsThePlaceAndKeepsTheType) {
    int throwLine = 0;
    try {
        // The throw must stay on the very next line; anything inserted between them makes the
        // expected number wrong.
        throwLine = __LINE__ + 1;
        EXC_THROW(new Exc_Out_Of_Range(0, 3, 4));
    } catch (Exc_Out_Of_Range* e) {
        EXPECT_EQ(throwLine, e->GetThrowLine());
        EXPECT_NE(-1, e->GetThrowFile().Find("test_exc_base.cpp"));
        EXPECT_EQ(CString("Main Thread"), e->GetThreadName());
        EXPECT_EQ(4, e->GetAttempted());
        // Exceptions are thrown as pointers, so the handler that ends one must delete it.
        e->Delete();
    }
    // Caught through any class on its chain, and by CException*.
    EXPECT_THROW(EXC_THROW(new Exc_Null_Ptr), Exc_Null_Ptr*);
    try {
        EXC_THROW(new Exc_Null_Ptr);
    } catch (CException* e) {
        // Caught through the framework's base class, the object still reports its place in the
        // class chain, here below Exc_Runtime_Error.
        EXPECT_TRUE(e->IsKindOf(RUNTIME_CLASS(Exc_Runtime_Error)));
        e->Delete();
    }
}

// The record names the file that threw by its path from the repository's top, the same on
// every build machine and with or without the compiler cache: a test's own source, a library
// source, and a library header reached through its library's include view.
TEST(ExceptionThrowPlace, NamesTheFileByItsPathFromTheRepositoryTop) {
    // Both containers are left empty, so asking for index 1 throws from inside the library.
    Gfc_Buffer buffer;
    Gfc_DynArray<int> array;
    struct Case {
        const char* thrower;
        std::function<void()> run;
        const char* file;
    };
    const Case cases[] = {
        {"test source", [] { EXC_THROW(new Exc_Out_Of_Range(0, 3, 4)); }, "tests/classes/base/test_exc_base.cpp"},
        {"library source", [&] { buffer.GetAt(1); }, "shared/classes/base/gfcbuffr.cpp"},
        {"library header", [&] { array.GetAt(1); }, "shared/classes/base/gfcdynar.h"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.thrower);
        try {
            c.run();
            // Reached only if the call returned normally; without it, a case that throws nothing
            // would pass unnoticed.
            ADD_FAILURE() << "nothing thrown";
        } catch (Exc_Out_Of_Range* e) {
            // The whole path is compared, so an absolute path or one with a different start fails.
            EXPECT_EQ(CString(c.file), e->GetThrowFile());
            e->Delete();
        }
    }
}

TEST_F(ExceptionRecord, ThreadsNotStartedByTheFrameworkAreTheMainThread) {
    CString name;
    // The exception has to be caught inside the thread, since one that escaped would end the
    // program. The name is read only after the join, when the thread can no longer write it.
    std::thread([&] {
        try {
            EXC_THROW(new Exc_Empty_Container);
        } catch (Exc_Exception* e) {
            name = e->GetThreadName();
            e->Delete();
        }
    }).join();
    EXPECT_EQ(CString("Main Thread"), name);
}

// A source of thread names as a thread framework installs it: each thread answers its own.
const CString kTestThreadNames[] = {"Unnamed Test Thread", "Sender", "Receiver"};
// Each thread has its own copy, starting at 0, so one thread's choice does not change another's
// name.
thread_local int t_testThreadName = 0;
const CString& TestThreadName() { return kTestThreadNames[t_testThreadName]; }

TEST_F(ExceptionRecord, ThrowsRecordTheNameTheInstalledSourceGives) {
    auto nameRecordedOnThread = [](int threadName) {
        CString name;
        std::thread([&] {
            // Must be set by the new thread itself; set outside, it would change only the caller's
            // copy and the throw would record "Unnamed Test Thread".
            t_testThreadName = threadName;
            try {
                EXC_THROW(new Exc_Empty_Container);
            } catch (Exc_Exception* e) {
                name = e->GetThreadName();
                e->Delete();
            }
        }).join();
        return name;
    };
    // From here on a throw asks TestThreadName for the name: index 1 gives "Sender" and 2 gives
    // "Receiver".
    Osc_Hook_Scope source(Exc_ThreadNameSourceHook(), &TestThreadName);
    EXPECT_EQ(CString("Sender"), nameRecordedOnThread(1));
    EXPECT_EQ(CString("Receiver"), nameRecordedOnThread(2));
    // Without a source every thread is the main thread again.
    EXPECT_EQ(&TestThreadName, Exc_SetThreadNameSource(nullptr));
    // The thread still chooses index 1, but with no source installed its choice is not asked for.
    EXPECT_EQ(CString("Main Thread"), nameRecordedOnThread(1));
}

TEST_F(ExceptionRecord, CatchIdiomShowsLogsAndEnds) {
    std::ostringstream log;
    ScopedStreamMode mode(log, kv_test::kLogFlags);
    Exc_Exception::SetLogStream(&log);
    int catchLine = 0;
    try {
        EXC_THROW(new Exc_Not_Implemented);
    } catch (CException* e) {
        // Must stay directly above the macro, whose own line is the one recorded as the catch
        // line.
        catchLine = __LINE__ + 1;
        EXC_REPORT_AND_END(e, MB_ICONSTOP);
    }
    // Taking the boxes also empties the recorder, which the last check of this test relies on.
    EXPECT_EQ(1u, kv_test::TakeRecordedBoxes().size());
    std::string text = log.str();
    EXPECT_NE(std::string::npos, text.find("Exception       : Exc_Not_Implemented\n\n"));
    EXPECT_NE(std::string::npos, text.find("Catch Line      : " + std::to_string(catchLine) + "\n\n"));

    // With the log switched off nothing more is written, and the exception is still ended.
    Exc_Exception::SetLogStream(nullptr);
    try {
        EXC_THROW(new Exc_Logic_Error);
    } catch (CException* e) {
        // Ends the exception without showing a box, unlike the macro used above.
        EXC_END(e);
    }
    // The stream still exists but is no longer installed, so its text must be the same as before
    // the second throw.
    EXPECT_EQ(text, log.str());
    EXPECT_TRUE(kv_test::TakeRecordedBoxes().empty());
}

TEST_F(ExceptionRecord, RecordsOfManyThreadsDoNotInterleave) {
    std::ostringstream log;
    ScopedStreamMode mode(log, kv_test::kLogFlags);
    Exc_Exception::SetLogStream(&log);
    // Makes 400 records in all. Both are constants known at compile time, so the thread's lambda
    // can use kEach without capturing it.
    const int kThreads = 8, kEach = 50;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([] {
            for (int i = 0; i < kEach; ++i) {
                try {
                    EXC_THROW(new Exc_Bad_Data("object", "description"));
                } catch (CException* e) {
                    EXC_END(e);
                }
            }
        });
    // Every thread has to finish before the log is removed and its stream is read.
    for (auto& t : threads) t.join();
    Exc_Exception::SetLogStream(nullptr);

    // Every record is 13 lines in the same order; any interleaving breaks the pattern.
    std::istringstream in(log.str());
    std::string line;
    // Counts lines from 0 within a record: two lines of Exc_Bad_Data's own, then the base record's
    // eleven, starting with "Process" at 2 and ending with an empty line.
    int records = 0, lineInRecord = 0;
    while (std::getline(in, line)) {
        if (lineInRecord == 0) {
            ASSERT_EQ("Object            : object", line) << "record " << records;
        }
        if (lineInRecord == 2) {
            ASSERT_EQ(0u, line.find("Process "));
        }
        if (++lineInRecord == 13) {
            ASSERT_EQ("", line);
            lineInRecord = 0;
            ++records;
        }
    }
    // Finds lost records, which the line pattern alone would miss. A record cut short at the end
    // is not counted either.
    EXPECT_EQ(kThreads * kEach, records);
}

TEST_F(ExceptionRecord, ReadsBackARecordInTheDelimitedForm) {
    Exc_Exception written;
    Fix(written);
    written.SetThrowPlace("a.cpp", 10, "Worker");
    // Reading below uses the same two flags, since the line ends are part of the form.
    std::string text = Write(written, Stm_Flag_Delimiters | Stm_Flag_Lines);

    // Changed after writing, so that "Kestravon" in the record read back can come only from the
    // stream.
    Exc_Exception::SetProcessName("Other");
    Exc_Exception read;
    EXPECT_EQ(CString("Other"), read.GetRecordedProcessName());
    std::istringstream in(text);
    ScopedStreamMode mode(in, Stm_Flag_Delimiters | Stm_Flag_Lines);
    read.ReadFrom(in);
    ASSERT_FALSE(in.fail());
    // The record's process is the record's own: this program keeps its name.
    EXPECT_EQ(CString("Kestravon"), read.GetRecordedProcessName());
    EXPECT_EQ(CString("Other"), Exc_Exception::GetProcessName());
    // Writing the copy again must give identical text, which covers the fields not compared one by
    // one.
    EXPECT_EQ(text, Write(read, Stm_Flag_Delimiters | Stm_Flag_Lines));
    EXPECT_EQ(CString("Worker"), read.GetThreadName());
    EXPECT_EQ(CString("a.cpp"), read.GetThrowFile());
    EXPECT_EQ(10, read.GetThrowLine());
    EXPECT_TRUE(read.GetDate() == written.GetDate());
}

TEST_F(ExceptionRecord, AReadThatFailsRenamesNothing) {
    // Input that stops at three points: before anything, after the opening bracket, and after a
    // complete process name. The last shows that even a name already read does not become the
    // program's own.
    for (const char* input : {"", "(", "((5 ,0 ,Other)"}) {
        SCOPED_TRACE(input);
        Exc_Exception read;
        std::istringstream in(input);
        ScopedStreamMode mode(in, Stm_Flag_Delimiters);
        read.ReadFrom(in);
        EXPECT_TRUE(in.fail());
        EXPECT_EQ(CString("Kestravon"), Exc_Exception::GetProcessName());
    }
}

TEST_F(ExceptionRecord, ReadingIgnoresTheClassNameButFailsOnBadFraming) {
    Exc_Null_Ptr other;
    Fix(other);
    std::string text = Write(other, Stm_Flag_Delimiters);
    {
        Exc_Exception read;
        std::istringstream in(text);
        ScopedStreamMode mode(in, Stm_Flag_Delimiters);
        // The text names Exc_Null_Ptr but is read into a plain Exc_Exception, and the read still
        // succeeds.
        read.ReadFrom(in);
        EXPECT_FALSE(in.fail());
    }
    {
        std::string broken = text;
        // Swaps the blank and comma of the first separator; the length stays the same, so only the
        // framing is wrong.
        broken.replace(broken.find(" ,"), 2, ", ");
        Exc_Exception read;
        std::istringstream in(broken);
        ScopedStreamMode mode(in, Stm_Flag_Delimiters);
        read.ReadFrom(in);
        EXPECT_TRUE(in.fail());
    }
}

TEST_F(ExceptionRecord, LogRecordsWithBlanksDoNotReadBack) {
    // The log form is for people: "Main Thread" reads back only up to its blank.
    Exc_Exception e;
    // The date is left unfixed because the text is only read back, not compared.
    std::string text = Write(e, kv_test::kLogFlags);
    Exc_Exception read;
    std::istringstream in(text);
    ScopedStreamMode mode(in, kv_test::kLogFlags);
    read.ReadFrom(in);
    EXPECT_TRUE(in.fail());
}

TEST_F(ExceptionRecord, PendingStackWritesOursTopFirst) {
    Exc_Exception_Stack stack;
    auto* first = new Exc_Null_Ptr;
    auto* second = new Exc_Empty_Container;
    Fix(*first);
    Fix(*second);
    // The stack takes over the objects, so the test does not delete them itself.
    stack.Push(first);
    // TRUE marks the object as made on the heap, so its Delete frees it.
    stack.Push(new CException(TRUE));  // not one of ours: passed over
    stack.Push(second);
    std::ostringstream os;
    ScopedStreamMode mode(os, Stm_Flag_Lines);
    stack.WriteTo(os);
    std::string text = os.str();
    size_t empty = text.find("Exc_Empty_Container"), null = text.find("Exc_Null_Ptr");
    ASSERT_NE(std::string::npos, empty);
    ASSERT_NE(std::string::npos, null);
    // Exc_Empty_Container was pushed last and must be written first.
    EXPECT_LT(empty, null);
    EXPECT_EQ("0\n\n\n", text.substr(text.size() - 4));  // the record's two line ends, then one more

    // A stream without a buffer is already in the bad state before anything is written.
    std::ostream nowhere(nullptr);
    stack.WriteTo(nowhere);  // no buffer: the first failure stops writing
    EXPECT_TRUE(nowhere.bad());
    // Writing twice removed nothing, and the passed-over framework exception is still counted.
    EXPECT_EQ(3, stack.GetCount());  // the destructor deletes what is pending
}
