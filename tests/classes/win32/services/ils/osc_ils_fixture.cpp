/*
 * Drives directory clients from the test's own thread: their results arrive as window messages, so
 * nothing reaches a recording client unless this thread pumps. One pass empties the queue, notes
 * each directory message of the listed clients and then dispatches it, which lets the client's
 * callbacks add to its results. The waiting functions repeat that pass until a condition holds or
 * a minute is over. For a look-up from outside, a second program is run and its output is read
 * back through a pipe.
 */
#include "osc_ils_fixture.h"

#include "classes/win32/services/osc_ils_messages.h"
#include "directory_environment.h"

namespace kv_test {

// Built during static initialisation, so it is registered before the tests run; GoogleTest owns
// the object and deletes it.
static ::testing::Environment* const g_environment =
    ::testing::AddGlobalTestEnvironment(new Directory_Environment);

void PrintTo(const Ils_Result& r, std::ostream* os) {
    // Indexed by the enum value, so the order must stay that of Ils_Result::Kind.
    static const char* const kinds[] = {"Register", "Unregister", "Resolve"};
    char code[16];
    std::snprintf(code, sizeof code, "0x%08lX", static_cast<unsigned long>(r.result));
    *os << kinds[r.kind] << "(" << r.requestId << ", " << code << ")";
}

void Recording_Ils_Services::OnRegisterResult(ULONG uReqID, HRESULT hResult) {
    results.push_back({Ils_Result::Register, uReqID, hResult});
}
void Recording_Ils_Services::OnUnregisterResult(ULONG uReqID, HRESULT hResult) {
    results.push_back({Ils_Result::Unregister, uReqID, hResult});
}
void Recording_Ils_Services::OnResolveResult(ULONG uReqID, HRESULT hResult) {
    results.push_back({Ils_Result::Resolve, uReqID, hResult});
}

void PumpQueuedIlsMessages(const std::vector<Recording_Ils_Services*>& clients) {
    MSG msg;
    // A null window takes the messages of every window of this thread, so clients missing from the
    // list are still served, only not recorded.
    while (::PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        if (msg.message >= OSC_ILS_WM_REGISTRATION_RESULT && msg.message <= OSC_ILS_WM_RESOLVE_FAILED) {
            // The copy is made before the dispatch, because handling a found user's message
            // releases the object its lParam points to.
            for (Recording_Ils_Services* client : clients)
                if (client->Window() == msg.hwnd) client->messages.push_back({msg.message, msg.wParam, msg.lParam});
        }
        ::DispatchMessageA(&msg);
    }
}

bool PumpIlsMessagesUntil(const std::vector<Recording_Ils_Services*>& clients, const std::function<bool()>& done) {
    const ULONGLONG deadline = ::GetTickCount64() + 60000;
    for (;;) {
        PumpQueuedIlsMessages(clients);
        if (done()) return true;
        // Checked after done(), so a result that came in with the last pass still counts. The wait
        // below lasts 100 ms at most, so done() is asked again even when no message arrives.
        if (::GetTickCount64() >= deadline) return false;
        ::MsgWaitForMultipleObjects(0, nullptr, FALSE, 100, QS_ALLINPUT);
    }
}

bool WaitForResults(Recording_Ils_Services& client, size_t n) {
    return PumpIlsMessagesUntil({&client}, [&] { return client.results.size() >= n; });
}

std::string RunPeer(const std::string& server, const std::string& name) {
    char path[MAX_PATH] = "";
    ::GetModuleFileNameA(nullptr, path, MAX_PATH);
    std::string program = path;
    // Swaps the file name for the peer's: "C:\out\tests.exe" becomes "C:\out\ils_peer.exe".
    program = program.substr(0, program.find_last_of('\\') + 1) + "ils_peer.exe";
    std::string commandLine = "\"" + program + "\" \"" + server + "\" \"" + name + "\"";

    // Makes both pipe ends inheritable; the read end is then taken out again, since only the write
    // end is meant for the child.
    SECURITY_ATTRIBUTES inherit = {sizeof(inherit), nullptr, TRUE};
    HANDLE readEnd = nullptr;
    HANDLE writeEnd = nullptr;
    if (!::CreatePipe(&readEnd, &writeEnd, &inherit, 0)) return "<no pipe>";
    ::SetHandleInformation(readEnd, HANDLE_FLAG_INHERIT, 0);
    STARTUPINFOA startup = {};
    startup.cb = sizeof(startup);
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdOutput = writeEnd;
    startup.hStdError = writeEnd;
    startup.hStdInput = ::GetStdHandle(STD_INPUT_HANDLE);
    PROCESS_INFORMATION process = {};
    // The own copy of the write end is closed right after this call; while it stayed open, the
    // read loop would never see the end of the output.
    const BOOL started = ::CreateProcessA(nullptr, &commandLine[0], nullptr, nullptr, TRUE, 0, nullptr, nullptr,
                                          &startup, &process);
    ::CloseHandle(writeEnd);
    std::string output;
    if (started) {
        char buffer[256];
        DWORD read = 0;
        while (::ReadFile(readEnd, buffer, sizeof buffer, &read, nullptr) && read > 0) output.append(buffer, read);
        ::WaitForSingleObject(process.hProcess, 60000);
        ::CloseHandle(process.hThread);
        ::CloseHandle(process.hProcess);
    } else {
        output = "<cannot start " + program + ">";
    }
    ::CloseHandle(readEnd);
    while (!output.empty() && (output.back() == '\n' || output.back() == '\r')) output.pop_back();
    return output;
}

}  // namespace kv_test
