#include <gtest/gtest.h>

#include <climits>
#include <sstream>
#include <string>
#include <vector>

#include "classes/base/exc_runtime.h"
#include "classes/base/exc_base.h"
#include "classes/base/ftr_filter.h"
#include "classes/base/stm_iofilter.h"

namespace {

// An end stage over a string: reads hand out the source in pieces of at most what is asked
// for; writes and flushes are noted as they arrive.
class StringStage : public Ftr_Filter {
public:
    std::string source;
    std::vector<int> readMaxima;
    std::vector<void*> readTargets;
    // The most one read hands out, as a connection hands over only what has come.
    int readPiece = INT_MAX;
    std::vector<std::string> writes;
    std::vector<std::string> flushes;
    bool failReads = false;
    bool failWrites = false;
    bool failFlushes = false;
    bool stopRequested = false;

    int Read(void* buffer, int maximum) override {
        readMaxima.push_back(maximum);
        readTargets.push_back(buffer);
        if (stopRequested) EXC_THROW(new ExcThreadShutdown);
        if (failReads) EXC_THROW(new Exc_Communication_Error(ERROR_BROKEN_PIPE));
        int count = static_cast<int>(std::min<std::size_t>(source.size() - m_position, std::min(maximum, readPiece)));
        source.copy(static_cast<char*>(buffer), count, m_position);
        m_position += count;
        return count;
    }
    int Write(const void* data, int length) override {
        if (stopRequested) EXC_THROW(new ExcThreadShutdown);
        if (failWrites) EXC_THROW(new Exc_Null_Ptr);
        writes.emplace_back(static_cast<const char*>(data), length);
        return length;
    }
    void Flush(const int& commit, const int& propagate) override {
        if (stopRequested) EXC_THROW(new ExcThreadShutdown);
        if (failFlushes) EXC_THROW(new Exc_Bad_System_Call(ERROR_ACCESS_DENIED, 0));
        flushes.push_back(std::to_string(commit) + std::to_string(propagate));
    }

private:
    std::size_t m_position = 0;
};

class StageStream : public Stm_IOFilter {
public:
    explicit StageStream(int mode) : Stm_IOFilter(mode) { SetFilter(&stage); }
    ~StageStream() override { SetFilter(nullptr); }
    StringStage stage;
};

const int kReadWrite = Stm_Filter_Streambuf::Readable | Stm_Filter_Streambuf::Writable;

std::string ReadAll(std::istream& is) {
    std::ostringstream all;
    all << is.rdbuf();
    return all.str();
}

// Switches the exception log to a string for one test.
class CapturedLog {
public:
    CapturedLog() { m_previous = Exc_Exception::SetLogStream(&m_log); }
    ~CapturedLog() { Exc_Exception::SetLogStream(m_previous); }
    std::string Text() const { return m_log.str(); }

private:
    std::ostringstream m_log;
    std::ostream* m_previous;
};

}  // namespace

TEST(StmFilterStreambuf, ReadsPullAtMost1024BytesEachUntilTheStageIsEmpty) {
    StageStream stream(kReadWrite);
    std::string data(2500, '\0');
    for (std::size_t i = 0; i < data.size(); ++i) data[i] = static_cast<char>(i % 251);
    stream.stage.source = data;

    EXPECT_EQ(data, ReadAll(stream));
    // Three pulls for the data, and the one that found the end.
    EXPECT_EQ((std::vector<int>{1024, 1024, 1024, 1024}), stream.stage.readMaxima);
    EXPECT_EQ(EOF, stream.get());
    EXPECT_TRUE(stream.eof());
}

TEST(StmFilterStreambuf, AnotherBufferSizeChangesThePulls) {
    StageStream stream(kReadWrite);
    stream.stage.source = "abcdefghij";
    stream.GetStreambuf().SetBufferSize(4);
    EXPECT_EQ(4, stream.GetStreambuf().GetBufferSize());
    EXPECT_EQ("abcdefghij", ReadAll(stream));
    EXPECT_EQ((std::vector<int>{4, 4, 4, 4}), stream.stage.readMaxima);
}

TEST(StmFilterStreambuf, AnotherBufferSizeKeepsWhatWasPulledButNotRead) {
    const struct {
        int first, second;
    } cases[] = {{8, 4}, {8, 2}, {4, 16}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.first) + " then " + std::to_string(c.second));
        StageStream stream(kReadWrite);
        stream.stage.source = "abcdefghijklmnopqrst";
        stream.GetStreambuf().SetBufferSize(c.first);
        EXPECT_EQ('a', stream.get());
        stream.GetStreambuf().SetBufferSize(c.second);
        EXPECT_EQ(c.second, stream.GetStreambuf().GetBufferSize());
        EXPECT_EQ("bcdefghijklmnopqrst", ReadAll(stream));
        // The first pull was of the first size; every later one of the second.
        ASSERT_LE(2u, stream.stage.readMaxima.size());
        EXPECT_EQ(c.first, stream.stage.readMaxima[0]);
        for (std::size_t i = 1; i < stream.stage.readMaxima.size(); ++i)
            EXPECT_EQ(c.second, stream.stage.readMaxima[i]);
    }
}

TEST(StmFilterStreambuf, ResetBufferDiscardsWhatWasPulledButNotRead) {
    StageStream stream(kReadWrite);
    stream.stage.source = std::string(1024, 'a') + "bc";
    EXPECT_EQ('a', stream.get());
    stream.GetStreambuf().ResetBuffer();
    EXPECT_EQ("bc", ReadAll(stream));
}

TEST(StmFilterStreambuf, EveryWriteReachesTheStageAtOnce) {
    StageStream stream(kReadWrite);
    stream << 'x';
    EXPECT_EQ((std::vector<std::string>{"x"}), stream.stage.writes);
    stream << "yz" << 42;
    std::string written;
    for (const auto& w : stream.stage.writes) written += w;
    EXPECT_EQ("xyz42", written);
    EXPECT_TRUE(stream.stage.flushes.empty());

    // A flush asks the chain to pass on what it holds, without forcing it to the medium.
    stream.flush();
    EXPECT_EQ((std::vector<std::string>{"01"}), stream.stage.flushes);
    EXPECT_TRUE(stream.good());
}

TEST(StmFilterStreambuf, TheModeAllowsOnlyItsOwnDirections) {
    StageStream readOnly(Stm_Filter_Streambuf::Readable);
    readOnly.stage.source = "r";
    readOnly << 'w';
    EXPECT_TRUE(readOnly.bad());
    EXPECT_TRUE(readOnly.stage.writes.empty());

    StageStream writeOnly(Stm_Filter_Streambuf::Writable);
    writeOnly.stage.source = "r";
    EXPECT_EQ(EOF, writeOnly.get());
    EXPECT_TRUE(writeOnly.stage.readMaxima.empty());
}

TEST(StmFilterStreambuf, StageFailuresBecomeStreamFailuresAndAreLogged) {
    CapturedLog log;
    {
        StageStream stream(kReadWrite);
        stream.stage.failReads = true;
        int value = 7;
        stream >> value;
        EXPECT_TRUE(stream.fail());
        EXPECT_TRUE(stream.eof());
    }
    EXPECT_NE(std::string::npos, log.Text().find("Exc_Communication_Error"));
    {
        StageStream stream(kReadWrite);
        stream.stage.failWrites = true;
        stream << "abc";
        EXPECT_TRUE(stream.bad());
        stream.clear();
        stream.put('d');
        EXPECT_TRUE(stream.bad());
    }
    EXPECT_NE(std::string::npos, log.Text().find("Exc_Null_Ptr"));
    {
        StageStream stream(kReadWrite);
        stream.stage.failFlushes = true;
        stream << 'a';
        stream.flush();
        EXPECT_TRUE(stream.bad());
    }
    EXPECT_NE(std::string::npos, log.Text().find("Exc_Bad_System_Call"));
    // Each record names the buffer as the place that caught it.
    EXPECT_NE(std::string::npos, log.Text().find("stm_filter_streambuf.cpp"));
}

TEST(StmFilterStreambuf, WithoutAStageNothingIsReadOrWritten) {
    Stm_IOFilter stream(kReadWrite);
    EXPECT_EQ(EOF, stream.get());
    stream.clear();
    stream << 'a';
    EXPECT_TRUE(stream.bad());
    stream.clear();
    stream.flush();
    EXPECT_TRUE(stream.bad());
}

// A request to end the thread met inside the chain must reach the thread's loop, whichever
// stream operation met it; afterwards the stream reports nothing new by throwing.
TEST(StmFilterStreambuf, AStopRequestPassesThroughEveryOperation) {
    struct Case {
        const char* what;
        void (*operation)(std::iostream&);
    };
    const Case cases[] = {
        {"extract", [](std::iostream& s) { int value; s >> value; }},
        {"get", [](std::iostream& s) { s.get(); }},
        {"read", [](std::iostream& s) { char b[4]; s.read(b, 4); }},
        {"put", [](std::iostream& s) { s.put('x'); }},
        {"insert", [](std::iostream& s) { s << "text" << 12; }},
        {"flush", [](std::iostream& s) { s.flush(); }},
    };
    CapturedLog log;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        StageStream stream(kReadWrite);
        stream.stage.source = "123";
        stream.stage.stopRequested = true;
        bool stopped = false;
        try {
            c.operation(stream);
        } catch (ExcThreadShutdown* e) {
            e->Delete();
            stopped = true;
        }
        EXPECT_TRUE(stopped);
        EXPECT_TRUE(stream.bad());
        // Once the buffer is reset the stream reports failures by its state again.
        stream.GetStreambuf().ResetBuffer();
        EXPECT_EQ(std::ios_base::goodbit, stream.exceptions());
        stream.stage.stopRequested = false;
        stream.stage.failReads = true;
        stream.clear();
        EXPECT_EQ(EOF, stream.get());
        EXPECT_TRUE(stream.fail());
    }
    // A stop request is no failure: nothing of it is logged.
    EXPECT_EQ(std::string::npos, log.Text().find("ExcThreadShutdown"));
}

// A reader with blocks of its own (the link's) pulls pieces of at least the buffer size
// straight into its block; the bytes already in the read area come first, alone, and smaller
// pulls go through the read area as reads of the stream do. Whatever the mix, the bytes come
// exactly in order.
TEST(StmFilterStreambuf, PullIntoTakesTheReadAreaFirstThenReadsLargePiecesStraightIntoTheCallersBuffer) {
    const struct {
        const char* name;
        int readPiece;    // the most one read of the stage hands out
        int takenBefore;  // bytes read with get() first (the read area pulled then)
        std::vector<int> pulls;
        std::vector<int> counts;
        std::vector<int> readMaxima;
        int readsIntoTheCaller;
    } cases[] = {
        {"large pulls, read area empty", INT_MAX, 0, {16, 16, 16}, {16, 4, 0}, {16, 16, 16}, 3},
        {"a pull of the buffer size", INT_MAX, 0, {8, 8, 8, 8}, {8, 8, 4, 0}, {8, 8, 8, 8}, 4},
        {"short reads from the stage", 5, 0, {16, 16, 16, 16, 16}, {5, 5, 5, 5, 0}, {16, 16, 16, 16, 16}, 5},
        {"the read area, then a straight read", INT_MAX, 1, {16, 16, 16}, {7, 12, 0}, {8, 16, 16}, 2},
        {"the read area in two pulls, then a straight read", 6, 1, {3, 16, 16, 16, 16, 16}, {3, 2, 6, 6, 2, 0},
         {8, 16, 16, 16, 16}, 4},
        {"small pulls through the read area", INT_MAX, 0, {3, 3, 3, 16, 16}, {3, 3, 2, 12, 0}, {8, 16, 16}, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CapturedLog log;
        StageStream stream(kReadWrite);
        std::string data(20, '\0');
        for (std::size_t i = 0; i < data.size(); ++i) data[i] = static_cast<char>('a' + i);
        stream.stage.source = data;
        stream.stage.readPiece = c.readPiece;
        stream.GetStreambuf().SetBufferSize(8);
        std::string got;
        for (int i = 0; i < c.takenBefore; ++i) got += static_cast<char>(stream.get());

        char into[32];
        std::vector<int> counts;
        for (int pull : c.pulls) {
            const int count = stream.GetStreambuf().PullInto(into, pull);
            counts.push_back(count);
            got.append(into, count);
        }
        EXPECT_EQ(c.counts, counts);
        EXPECT_EQ(data, got);
        EXPECT_EQ(c.readMaxima, stream.stage.readMaxima);
        int readsIntoTheCaller = 0;
        for (void* target : stream.stage.readTargets)
            if (target == into) ++readsIntoTheCaller;
        EXPECT_EQ(c.readsIntoTheCaller, readsIntoTheCaller);
        EXPECT_EQ("", log.Text()) << "the end of the data is no failure";
    }
}

TEST(StmFilterStreambuf, PullIntoAfterAFailureOfTheStageFindsNothingAndLogsItAndAStopRequestPassesThrough) {
    CapturedLog log;
    char into[16];
    for (int pull : {4, 16}) {
        SCOPED_TRACE(pull);
        StageStream stream(kReadWrite);
        stream.GetStreambuf().SetBufferSize(8);
        stream.stage.source = "abc";
        stream.stage.failReads = true;
        EXPECT_EQ(0, stream.GetStreambuf().PullInto(into, pull));

        stream.stage.failReads = false;
        stream.stage.stopRequested = true;
        bool stopped = false;
        try {
            stream.GetStreambuf().PullInto(into, pull);
        } catch (ExcThreadShutdown* e) {
            e->Delete();
            stopped = true;
        }
        EXPECT_TRUE(stopped);
    }
    EXPECT_EQ(2, [&] {
        int count = 0;
        const std::string text = log.Text();
        for (std::size_t at = text.find("Exc_Communication_Error"); at != std::string::npos;
             at = text.find("Exc_Communication_Error", at + 1))
            ++count;
        return count;
    }());
    EXPECT_EQ(std::string::npos, log.Text().find("ExcThreadShutdown"));
}
