// An entry's window class: what other processes look for ("Kestravon_" first), and never the
// class of one of the program's own windows, whatever the entry's name.
#include <gtest/gtest.h>

#include <string>

#include "entries/aps_entry_windows.h"
#include "recording_window.h"

namespace {

// The program's own window classes beginning with "Kestravon_" (answer mode's window, the
// hidden helper windows of an entry's thread).
const char* const kProgramClasses[] = {"Kestravon_Doorman", "Kestravon_Entry_Notes", "Kestravon_Connection_Timers"};

const char* const kNames[] = {"Ann", "Doorman", "doorman", "Entry_Notes", "Connection_Timers", "Answer Settings"};

TEST(EntryWindowClass, TheClassIsThePrefixTheMarkerAndTheName) {
    for (const char* name : kNames) {
        SCOPED_TRACE(name);
        const std::string windowClass(Aps_EntryWindowClass(name));
        EXPECT_EQ(std::string("Kestravon_Entry:") + name, windowClass);
        // Window classes are compared without regard to case.
        for (const char* own : kProgramClasses) EXPECT_NE(0, _stricmp(own, windowClass.c_str())) << own;
    }
}

TEST(EntryWindowClass, AProgramWindowIsNeverFoundAsAnEntrysWindow) {
    for (const char* own : kProgramClasses) {
        SCOPED_TRACE(own);
        kv_test::Recording_Window window(own);
        ASSERT_NE(nullptr, window.Handle());
        const std::string name(own + std::string("Kestravon_").size());
        EXPECT_EQ(nullptr, Aps_FindEntryWindow(name.c_str()));
    }
    kv_test::Recording_Window ann("Kestravon_Entry:Ann");
    EXPECT_EQ(ann.Handle(), Aps_FindEntryWindow("Ann"));
}

}  // namespace
