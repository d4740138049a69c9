// The serial device's error: codes and texts, the failure a port's state shows, and its
// record form.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "classes/transport/device/commserl_error.h"
#include "classes/base/exc_runtime.h"
#include "classes/scoped_stream_mode.h"

using kv_test::ScopedStreamMode;

// The position in this table is the code, so the order of the texts is part of the check. Code 16
// is both the last entry and the value for anything the class can't place, including an error
// built without arguments.
TEST(CommSerialError, CodesAndTexts) {
    const char* const texts[] = {
        "Requested mode not supported", "Break condition", "Framing error", "Overrun", "Receive overrun",
        "Parity error", "Transmit buffer full", "General I/O error", "Invalid comm handle", "Carrier lost",
        "SetupComm failed", "SetTimeouts failed", "GetCommModemStatus failed",
        "Port does not support read/write timeouts", "Call to GetCommProperties failed", "Already attached to port",
        "Unclassified error"};
    for (long code = 0; code <= 16; ++code) {
        SCOPED_TRACE(code);
        Comm_Serial_Error e(code);
        EXPECT_EQ(code, e.GetErrorCode());
        EXPECT_EQ(CString(texts[code]), e.GetErrorText());
    }
    // One value just below the range 0 to 16, one just above it and one far outside. The code
    // itself is replaced, not only the text: an error built with 17 answers 16.
    for (long code : {-1L, 17L, 1000L}) {
        Comm_Serial_Error e(code);
        EXPECT_EQ(Comm_Serial_Error::kUnclassified, e.GetErrorCode());
        EXPECT_EQ(CString("Unclassified error"), e.GetErrorText());
    }
    Comm_Serial_Error e;
    EXPECT_EQ(16, e.GetErrorCode());
    EXPECT_TRUE(e.IsKindOf(RUNTIME_CLASS(Exc_Communication_Error)));
    EXPECT_STREQ("Comm_Serial_Error", e.GetClassName());
}

TEST(CommSerialError, WhatThePortStateShows) {
    using State = Comm_Serial_Error::Port_State;
    // The queue counts are set to 12 and 34 even when errorsRead is false, so a row with
    // unreadable errors shows whether the constructor ignores them.
    auto state = [](bool errorsRead, DWORD errors, bool modemRead, DWORD modem) {
        State s;
        s.errorsRead = errorsRead;
        s.errors = errors;
        s.inputQueue = 12;
        s.outputQueue = 34;
        s.modemStatusRead = modemRead;
        s.modemStatus = modem;
        return s;
    };
    // The rows pin down which finding wins when several apply. Unreadable errors come before a
    // missing carrier, and a missing carrier before any error bit; it counts only if the modem
    // status was read and lacks MS_RLSD_ON. Among the bits the lowest code wins: CE_IOE, CE_MODE
    // and CE_BREAK together give 0, the code for the mode.
    const struct {
        const char* what;
        State port;
        long code;
    } cases[] = {
        {"errors unreadable", state(false, CE_FRAME, true, 0), 8},
        {"carrier off", state(true, CE_FRAME, true, MS_CTS_ON), 9},
        {"carrier on, framing", state(true, CE_FRAME, true, MS_RLSD_ON), 2},
        {"no modem status, framing", state(true, CE_FRAME, false, 0), 2},
        {"mode first", state(true, CE_IOE | CE_MODE | CE_BREAK, false, 0), 0},
        {"break before framing", state(true, CE_FRAME | CE_BREAK, false, 0), 1},
        {"overrun", state(true, CE_OVERRUN | CE_RXOVER, false, 0), 3},
        {"receive overrun", state(true, CE_RXOVER | CE_RXPARITY, false, 0), 4},
        {"parity", state(true, CE_RXPARITY | CE_TXFULL, false, 0), 5},
        {"transmit full", state(true, CE_TXFULL | CE_IOE, false, 0), 6},
        {"I/O", state(true, CE_IOE, false, 0), 7},
        {"nothing set", state(true, 0, true, MS_RLSD_ON), 16},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Comm_Serial_Error e(c.port, 5);
        EXPECT_EQ(c.code, e.GetErrorCode());
        // Queue counts are reported only together with readable errors; otherwise both are 0.
        EXPECT_EQ(c.port.errorsRead ? 12 : 0, e.GetInputQueue());
        EXPECT_EQ(c.port.errorsRead ? 34 : 0, e.GetOutputQueue());
        EXPECT_EQ(5, e.GetPrimaryError());
    }
}

TEST(CommSerialError, RecordFormWritesAndReadsItsFields) {
    Comm_Serial_Error::Port_State port;
    port.errorsRead = true;
    port.errors = CE_RXPARITY;
    port.inputQueue = 7;
    port.outputQueue = 300;
    const Comm_Serial_Error written(port, 0);
    std::ostringstream os;
    {
        ScopedStreamMode mode(os, kv_test::kLogFlags);
        written.WriteTo(os);
    }
    // Position 0 means the text starts with these lines. Whatever follows them is not compared.
    EXPECT_EQ(0u, os.str().find("Error Code            : 5\nDescription           : Parity error\n"
                                "Bytes in input queue  : 7\nBytes in output queue : 300\n"))
        << os.str();

    std::ostringstream framed;
    {
        ScopedStreamMode mode(framed, Stm_Flag_Delimiters);
        written.WriteTo(framed);
    }
    // The record nests a group with the error's text between the code and the two queue counts,
    // and a second group opens right behind. Only this prefix is fixed here.
    EXPECT_EQ(0u, framed.str().find("(5 ,(12 ,0 ,Parity error) ,7 ,300)(")) << framed.str();
    std::istringstream is(framed.str());
    ScopedStreamMode mode(is, Stm_Flag_Delimiters);
    // Starts out as code 16, so the 5 and the parity text found below must come from the record.
    Comm_Serial_Error read;
    read.ReadFrom(is);
    EXPECT_FALSE(is.fail());
    EXPECT_EQ(5, read.GetErrorCode());
    EXPECT_EQ(CString("Parity error"), read.GetErrorText());
    EXPECT_EQ(7, read.GetInputQueue());
    EXPECT_EQ(300, read.GetOutputQueue());
}
