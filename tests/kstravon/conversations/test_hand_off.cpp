// The connection hand-off: an empty record refuses to attach or end anything; a socket nobody
// took over is closed when the answer fails; copies share one connection.
#include <gtest/gtest.h>

#include <sstream>

#include "classes/base/exc_logic.h"
#include "classes/win32/transport/device/comm/comm.h"
#include "conversation_test_support.h"
#include "conversations/utl_hand_off.h"

namespace kv_test {
namespace {

TEST(UtlHandOff, AnEmptyRecordIsUndefined) {
    Utl_HandOff empty;
    EXPECT_FALSE(empty.IsSet());
    for (int operation = 0; operation < 2; ++operation) {
        SCOPED_TRACE(operation);
        try {
            Comm comm;
            if (operation == 0) empty.AttachToComm(comm);
            if (operation == 1) empty.Disconnect();
            ADD_FAILURE() << "an empty hand-off did something";
        } catch (Exc_Invalid_State* e) {
            std::ostringstream record;
            e->WriteTo(record);
            EXPECT_NE(record.str().find("The internal data is undefined."), std::string::npos) << record.str();
            e->Delete();
        }
    }
}

TEST(UtlHandOff, CopiesCarryTheSameConnectionAndTheFirstTick) {
    Utl_HandOff original;
    original.Set(1234, Utl_HandOff::DirectorySocket);
    Utl_HandOff copy(original);
    Utl_HandOff assigned;
    assigned = original;
    for (const Utl_HandOff* each : {&copy, &assigned}) {
        EXPECT_EQ(each->GetObject(), 1234u);
        EXPECT_EQ(each->GetKind(), Utl_HandOff::DirectorySocket);
        EXPECT_EQ(each->GetCreationTick(), original.GetCreationTick());
    }
}

// A socket nobody took over would stay open for the life of answer mode: ending the hand-off
// closes it, and the caller sees the close.
TEST(UtlHandOff, DisconnectClosesASocketNobodyTook) {
    Loopback_Listener listener;
    SOCKET caller = ConnectLoopback(listener.Port());
    ASSERT_NE(caller, INVALID_SOCKET);
    SOCKET accepted = listener.Accept();
    ASSERT_NE(accepted, INVALID_SOCKET);
    Utl_HandOff handOff;
    handOff.Set(static_cast<std::uintptr_t>(accepted), Utl_HandOff::ListenSocket);
    handOff.Disconnect();
    EXPECT_FALSE(handOff.IsSet());
    char byte = 0;
    fd_set readable;
    FD_ZERO(&readable);
    FD_SET(caller, &readable);
    timeval wait = {10, 0};
    ASSERT_EQ(::select(0, &readable, nullptr, nullptr, &wait), 1);
    EXPECT_EQ(::recv(caller, &byte, 1, 0), 0);  // the peer closed
    ::closesocket(caller);
}

}  // namespace
}  // namespace kv_test
