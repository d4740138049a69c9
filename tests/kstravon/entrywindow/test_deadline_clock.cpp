// The clock deliveries' deadlines go by, as the program's start installs it: the system's, or
// one a test's copy runs ahead by the seconds a file holds.
#include <gtest/gtest.h>
#include <windows.h>

#include <afxdisp.h>

#include <cstdio>
#include <random>
#include <string>

#include "entrywindow/entry_deadline_clock.h"
#include "entrywindow/entry_delivery_deadline.h"

namespace {

constexpr double kSecond = 1.0 / (24 * 60 * 60);

// Puts the environment variable back as it was, and the system's clock with it.
struct Clock_Environment {
    Clock_Environment() { Set(nullptr); }
    ~Clock_Environment() {
        Set(nullptr);
        Entry_Deadline_Clock::Install();
    }
    static void Set(const char* value) { ::SetEnvironmentVariableA(Entry_Deadline_Clock::kFileVariable, value); }
};

std::string ScratchFile() {
    char folder[MAX_PATH] = "";
    ::GetTempPathA(sizeof folder, folder);
    return std::string(folder) + "kv-deadline-clock.txt";
}

void Write(const std::string& path, const std::string& text) {
    FILE* f = std::fopen(path.c_str(), "wb");
    ASSERT_NE(nullptr, f);
    std::fwrite(text.data(), 1, text.size(), f);
    std::fclose(f);
}

// The clock's time less the system's, in whole seconds (the two read a moment apart).
long long SecondsAhead() {
    const double before = COleDateTime::GetCurrentTime().m_dt;
    const double now = Req_Delivery_Deadline::Now().m_dt;
    const double after = COleDateTime::GetCurrentTime().m_dt;
    const double ahead = now - (before + after) / 2;
    return static_cast<long long>(ahead / kSecond + (ahead < 0 ? -0.5 : 0.5));
}

}  // namespace

// The start installs the system's clock over whatever was set before; a copy started with the
// variable runs ahead by the file's seconds, read at each question, and by none while the file
// is missing or says nothing usable.
TEST(DeadlineClock, TheStartInstallsTheSystemsClockUnlessTheEnvironmentNamesAClockFile) {
    Clock_Environment environment;
    Req_Delivery_Deadline::SetClock([] { return COleDateTime(2001, 1, 1, 0, 0, 0); });
    EXPECT_FALSE(Entry_Deadline_Clock::Install());
    EXPECT_EQ(0, SecondsAhead()) << "the system's clock";

    const std::string file = ScratchFile();
    ::DeleteFileA(file.c_str());
    Clock_Environment::Set(file.c_str());
    EXPECT_TRUE(Entry_Deadline_Clock::Install());
    EXPECT_EQ(0, SecondsAhead()) << "no file yet";
    struct Case {
        std::string text;
        long long ahead;
    } cases[] = {{"1860\n", 1860},   {"-60", -60}, {"half an hour", 0}, {"90000\r\n", 90000},
                 {"60" + std::string(40, ' '), 0},  // longer than the clock reads
                 {"", 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        ASSERT_NO_FATAL_FAILURE(Write(file, c.text));
        EXPECT_EQ(c.ahead, SecondsAhead());
    }
    ::DeleteFileA(file.c_str());
    EXPECT_EQ(0, SecondsAhead()) << "the file removed";
}

TEST(DeadlineClock, TheFileSaysWholeSecondsWithinBounds) {
    const long long most = Entry_Deadline_Clock::kMostSeconds;
    struct Case {
        std::string text;
        long long seconds;
    } cases[] = {
        {"0", 0},
        {"1800", 1800},
        {"  1800 \r\n", 1800},
        {"-1800", -1800},
        {std::to_string(most), most},
        {std::to_string(most + 1), 0},
        {"-" + std::to_string(most + 1), 0},
        {"99999999999999999999999999", 0},
        {"-", 0},
        {"", 0},
        {"18 00", 0},
        {"1800s", 0},
        {"+1800", 0},
        {"0x10", 0},
        {std::string("18\0" "00", 5), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(c.seconds, Entry_Deadline_Clock::SecondsAheadIn(c.text));
    }
}

// Seeded mutations of good texts: whatever the bytes, the answer stays within the bounds.
TEST(DeadlineClock, MutatedFileTextsStayWithinTheBounds) {
    std::mt19937 random(20261215);
    const std::string seeds[] = {"1860\n", "-60", "315000000", "  7 \r\n"};
    for (int round = 0; round < 2000; ++round) {
        std::string text = seeds[round % 4];
        const int edits = 1 + static_cast<int>(random() % 4);
        for (int e = 0; e < edits; ++e) {
            const size_t at = text.empty() ? 0 : random() % (text.size() + 1);
            const char byte = static_cast<char>(random() % 256);
            switch (random() % 3) {
            case 0:
                text.insert(at, 1, byte);
                break;
            case 1:
                if (at < text.size()) text.erase(at, 1);
                break;
            default:
                if (at < text.size()) text[at] = byte;
                break;
            }
        }
        const long long seconds = Entry_Deadline_Clock::SecondsAheadIn(text);
        ASSERT_LE(seconds, Entry_Deadline_Clock::kMostSeconds) << round;
        ASSERT_GE(seconds, -Entry_Deadline_Clock::kMostSeconds) << round;
    }
}
