// Shared by the mailslot tests of one process and of two: slot names of this process, the
// messages that cross the slot, and reading one message as a string.
#pragma once

#include <string>
#include <vector>

#include "classes/win32/base/oscmbxcl.h"
#include "classes/win32/base/oscmbxsv.h"
#include "support/sync_probe.h"

namespace kv_test {

// Mailslot names are seen by every process of the prefix: each test takes its own.
inline CString UniqueSlotName(const char* what) {
    static int counter = 0;
    const std::string name = "\\\\.\\mailslot\\" + UniqueObjectName(what) + "-" + std::to_string(++counter);
    return CString(name.c_str());
}

// Messages whose boundaries must survive the slot: text, bytes that are not text, an empty
// message (taken and skipped by a reader), one byte, and a long one.
inline std::vector<std::string> BoundaryMessages() {
    return {"first",
            "",
            std::string("\0binary\r\n\xff", 10),
            "x",
            std::string(3000, 'L') + "end",
            "last"};
}

// The messages a reader returns from BoundaryMessages(): all but the empty ones, in order.
inline std::vector<std::string> DeliveredMessages() {
    std::vector<std::string> delivered;
    for (const auto& message : BoundaryMessages())
        if (!message.empty()) delivered.push_back(message);
    return delivered;
}

inline void WriteMessage(Osc_Mail_Box_Client& client, const std::string& message) {
    client.Write(message.data(), static_cast<DWORD>(message.size()));
}

// One Read into a buffer of the given size; the message as a string ("" when none came).
inline std::string ReadMessage(Osc_Mail_Box_Server& server, DWORD bufferSize = 8192) {
    std::vector<char> buffer(bufferSize);
    const DWORD length = server.Read(buffer.data(), bufferSize);
    return std::string(buffer.data(), length);
}

}  // namespace kv_test
