// The entry thread of the caller: only a thread of an entry's family has one.
#include <gtest/gtest.h>

#include <windows.h>

#include <sstream>
#include <string>
#include <thread>

#include "entrywindow/thd_kestravon.h"
#include "classes/base/exc_logic.h"

namespace {

// The record of the Exc_Invalid_State that the call threw (as the log keeps it), or "<none>".
template <class Call>
std::string InvalidStateOf(Call call) {
    try {
        call();
    } catch (Exc_Invalid_State* e) {
        std::ostringstream record;
        e->WriteTo(record);
        const std::string text = record.str();
        e->Delete();
        return text;
    } catch (CException* e) {
        e->Delete();
        return "<another failure>";
    }
    return "<none>";
}

TEST(EntryThreadContext, NoEntryThreadOutsideAnEntrysFamily) {
    const auto getThread = [] { Thd_Kestravon::GetCallerThread(); };
    const auto getKey = [] { Thd_Kestravon::GetCallerEntryKey(); };
    for (const std::string& text : {InvalidStateOf(getThread), InvalidStateOf(getKey)}) {
        EXPECT_NE(std::string::npos, text.find("Called from wrong thread context")) << text;
        EXPECT_NE(std::string::npos, text.find("Thd_Kestravon::GetCallerThread()")) << text;
    }
    // A thread that is none of the framework's is no entry's either.
    std::string onOtherThread;
    std::thread([&] { onOtherThread = InvalidStateOf(getThread); }).join();
    EXPECT_NE(std::string::npos, onOtherThread.find("Called from wrong thread context")) << onOtherThread;
}

}  // namespace
