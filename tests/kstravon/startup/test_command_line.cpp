// The program's command line: how the application base's splitter and the program's switches
// read a line, and which start mode each line selects.
#include <gtest/gtest.h>

#include <windows.h>

#include <fstream>
#include <string>

#include "classes/win32/gui/base/app_base.h"
#include "startup/aps_kestravon_thread_starter.h"
#include "startup/kv_command_line_info.h"

namespace {

using Starter = Aps_Kestravon_Thread_Starter;

KV_CCommandLineInfo Parsed(const std::string& line) {
    KV_CCommandLineInfo info;
    EXPECT_TRUE(App_Base::ParseCommandLine(info, line.c_str())) << line;
    return info;
}

// The switches a parsed line holds, as letters in the order of the table, "e=" and "d=" with
// their texts; "-show" when the window is not to be shown; "f=" the framework's file name.
std::string Summary(const KV_CCommandLineInfo& info) {
    std::string s;
    if (info.GetAnswer()) s += "a";
    if (info.GetPhonebook()) s += "b";
    if (info.GetDeliveriesLog()) s += "d=" + std::string(info.GetDeliveriesLogArgument()) + ";";
    if (!info.GetEntry().IsEmpty()) s += "e=" + std::string(info.GetEntry()) + ";";
    if (info.GetChat()) s += "h";
    if (info.GetInstantDelivery()) s += "i";
    if (info.GetTrayMenu()) s += "m";
    if (info.GetNewEntry()) s += "n";
    if (info.GetPickUp()) s += "p";
    if (info.GetRegisterOnly()) s += "r";
    if (info.GetSendNote()) s += "s";
    if (info.GetTray()) s += "t";
    if (info.GetDeliverQueued()) s += "v";
    if (!info.GetShowWindow()) s += "-show";
    if (!info.m_strFileName.IsEmpty()) s += "f=" + std::string(info.m_strFileName) + ";";
    return s;
}

TEST(ProgramCommandLine, SwitchesAndModes) {
    struct Case {
        const char* line;
        const char* switches;
        int mode;
    } cases[] = {
        {"", "", Starter::Tray},
        {"/a", "a", Starter::AnswerMode},
        {"/A", "a", Starter::AnswerMode},            // whole words ignore case
        {"-a", "a", Starter::AnswerMode},
        {"/answer", "", Starter::Tray},              // "a" is a whole word only
        {"/a /b", "ab", Starter::AnswerMode},        // the first row of the table wins
        {"/b", "b", Starter::Phonebook},
        {"/bogus", "b", Starter::Phonebook},         // first letters match whole words
        {"/B", "", Starter::Tray},                   // first letters only in lower case
        {"/eAnn", "e=Ann;", Starter::Entry},
        {"/EAnn", "", Starter::Tray},
        {"/n /eAnn", "e=Ann;n", Starter::NewEntry},
        {"/dC:\\Logs\\kv.log", "d=C:\\Logs\\kv.log;", Starter::DeliveriesLog},
        {"/d", "d=;", Starter::DeliveriesLog},
        {"/eAnn /h", "e=Ann;h", Starter::Entry},
        {"/eAnn /H", "e=Ann;h", Starter::Entry},
        {"/eAnn /hx", "e=Ann;", Starter::Entry},     // "h" is a whole word only
        {"/eAnn /i", "e=Ann;i-show", Starter::Entry},
        {"/eAnn /instant", "e=Ann;i-show", Starter::Entry},
        {"/eAnn /p /s", "e=Ann;ps", Starter::Entry},
        {"/eAnn /v", "e=Ann;v-show", Starter::Entry},
        {"/eAnn /V", "e=Ann;v-show", Starter::Entry},
        {"/r", "r", Starter::Tray},
        {"/t", "t", Starter::Tray},
        {"/t /m", "mt", Starter::Tray},
        {"/t /eAnn", "e=Ann;t", Starter::Entry},
        {"\"/eAnn Smith\" /v", "e=Ann Smith;v-show", Starter::Entry},
        {"/eAnn Bob", "e=Ann;", Starter::Entry},     // a bare word after a token is passed over
        {"/eAnn  /v", "e=Ann;v-show", Starter::Entry},  // a second blank makes an empty token
        {"notes.txt", "f=notes.txt;", Starter::Tray},  // a file name selects no mode
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        const KV_CCommandLineInfo info = Parsed(c.line);
        EXPECT_EQ(c.switches, Summary(info));
        EXPECT_EQ(c.mode, Starter::ModeOf(info));
        Starter starter;
        starter.selectMode(info);
        EXPECT_EQ(c.mode, starter.getMode());
        EXPECT_EQ(std::string(info.GetEntry()), std::string(starter.getArgument()));
    }
}

TEST(ProgramCommandLine, AnswerModeAndAHandOffComeBeforeEverythingElse) {
    KV_CCommandLineInfo info = Parsed("/n /b /eAnn");
    Utl_HandOff handOff;
    handOff.Set(7, Utl_HandOff::ListenSocket);
    info.SetHandOff(handOff);
    EXPECT_EQ(Starter::HandOff, Starter::ModeOf(info));
    KV_CCommandLineInfo answer = Parsed("/a /n");
    answer.SetHandOff(handOff);
    EXPECT_EQ(Starter::AnswerMode, Starter::ModeOf(answer));
}

TEST(ProgramCommandLine, ACopyKeepsTheProgramsFieldsOnly) {
    KV_CCommandLineInfo info = Parsed("/eAnn /v \"notes.txt\"");
    ASSERT_FALSE(info.m_strFileName.IsEmpty());
    const KV_CCommandLineInfo copy(info);
    EXPECT_EQ("e=Ann;v-show", Summary(copy));
}

class EntryFileSwitch : public ::testing::Test {
protected:
    void SetUp() override {
        char temp[MAX_PATH];
        ::GetTempPathA(MAX_PATH, temp);
        m_folder = std::string(temp) + "kv entry switch " + std::to_string(::GetCurrentProcessId());
        ::CreateDirectoryA(m_folder.c_str(), nullptr);
    }
    void TearDown() override {
        for (const std::string& file : m_files) ::DeleteFileA(file.c_str());
        ::RemoveDirectoryA(m_folder.c_str());
    }
    std::string Write(const std::string& name, const std::string& bytes) {
        const std::string path = m_folder + "\\" + name;
        std::ofstream(path, std::ios::binary) << bytes;
        m_files.push_back(path);
        return path;
    }
    std::string m_folder;
    std::vector<std::string> m_files;
};

TEST_F(EntryFileSwitch, ReadsTheNameOfAnEntryFileAndRefusesADamagedOne) {
    const std::string good = Write("Ann.kvl", "((3 ,0 ,Ann) ,2)");
    const std::string damaged = Write("Bob.kvl", "((3 ,0 ,Bo");
    const std::string notAnEntryFile = Write("Carol.txt", "((5 ,0 ,Carol) ,2)");
    struct Case {
        std::string line;
        const char* entry;
        std::string refused;
    } cases[] = {
        {"\"/e" + good + "\" /v", "Ann", ""},
        {"\"/e" + damaged + "\"", "", damaged},
        // Only a path to an existing ".kvl" names a file: any other text is the name itself.
        {"\"/e" + notAnEntryFile + "\"", nullptr, ""},
        {"\"/e" + m_folder + "\\Missing.kvl\"", nullptr, ""},
        {"/eAnn.kvl", "Ann.kvl", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        const KV_CCommandLineInfo info = Parsed(c.line);
        const std::string expected = c.entry ? c.entry : c.line.substr(3, c.line.size() - 4);
        EXPECT_EQ(expected, std::string(info.GetEntry()));
        EXPECT_EQ(c.refused, std::string(info.GetRefusedEntryFile()));
    }
}

}  // namespace
