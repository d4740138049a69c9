/*
 * Supplies the files and folders through which two test processes share state: a root folder
 * passed in an environment variable, one settings file per channel, and a text copy of the
 * deliveries log. The record containers find their folder through a callback that returns a
 * process-wide string, so UseDataFolder has to run before the log or queue is cleared or read.
 */
#include "fileexchange_test_ends.h"

#include <fstream>
#include <sstream>

#include "classes/records/filfixif.h"
#include "events/aps_event_container.h"
#include "queue/aps_send_entry_container.h"

namespace kv_test {

namespace {
const char kRootVariable[] = "KV_FX_ROOT";
CString g_dataFolder;
CString DataFolder() { return g_dataFolder; }
}  // namespace

CString FxRoot() {
    char buffer[MAX_PATH] = {};
    const DWORD length = ::GetEnvironmentVariableA(kRootVariable, buffer, MAX_PATH);
    // An unset variable gives length 0, and a value too long for the buffer gives the size it
    // would need, at least MAX_PATH; both yield an empty root.
    return length > 0 && length < MAX_PATH ? CString(buffer) : CString();
}

void SetFxRoot(const CString& root) { ::SetEnvironmentVariableA(kRootVariable, root); }

CString SendingDataFolder() {
    char temp[MAX_PATH] = {};
    ::GetTempPathA(MAX_PATH, temp);
    CString folder;
    // GetTempPathA ends its result with a backslash, so the name follows directly; process 1234
    // gets "kv_fx_sending_1234\".
    folder.Format("%skv_fx_sending_%lu\\", temp, ::GetCurrentProcessId());
    return folder;
}

void ClearDataFiles() {
    Aps_Event_Container log;
    // Removing the first record each time lowers the count until it reaches 0, so no position has
    // to survive a removal.
    while (log.GetCount() > 0) {
        log.GetFirst();
        log.RemoveCurrent();
    }
    Aps_Send_Entry_Container queue;
    queue.SetQualifier(kFxEntry);
    while (queue.GetCount() > 0) {
        queue.GetFirst();
        queue.RemoveCurrent();
    }
}
CString ReceivingDataFolder() { return FxRoot() + "receiving\\"; }

void UseDataFolder(const CString& folder) {
    ::CreateDirectoryA(folder, nullptr);
    g_dataFolder = folder;
    Fil_Fixed_Len_Interface::SetDefaultDirectorySource(&DataFolder);
}

CString TestSignatureFile() { return CString("Z:") + KV_TEST_DATA_DIR + "/CORVAL.DAT"; }

bool WriteReceiveSettings(const CString& channel, const Xfr_GeneralParameters& settings, const std::string& cancelAt) {
    std::ofstream out(std::string(FxRoot() + channel + ".settings"), std::ios::binary);
    out << settings.m_receiveFolder << '\n'
        << settings.m_existingFile << ' ' << settings.m_keepPartialFile << ' ' << settings.m_virusFilter << ' '
        << settings.m_useReceivedFileTime << ' ' << settings.m_duplicateFolders << '\n'
        << cancelAt << '\n';
    return static_cast<bool>(out);
}

bool ReadReceiveSettings(const CString& channel, Xfr_GeneralParameters& settings, std::string& cancelAt) {
    std::ifstream in(std::string(FxRoot() + channel + ".settings"), std::ios::binary);
    std::string folder;
    // The folder is read as a whole line because it may contain spaces, which >> would split on.
    if (!std::getline(in, folder)) return false;
    settings.m_receiveFolder = folder.c_str();
    in >> settings.m_existingFile >> settings.m_keepPartialFile >> settings.m_virusFilter >>
        settings.m_useReceivedFileTime >> settings.m_duplicateFolders;
    if (!in) return false;
    // Extraction stops before the newline that ends the figures; unless it is skipped, getline
    // would return an empty cancelAt.
    in.ignore(1);
    std::getline(in, cancelAt);
    return true;
}

std::vector<Fx_Logged> ReadDeliveriesLog() {
    std::vector<Fx_Logged> log;
    Aps_Event_Container container;
    const int count = container.GetCount();
    for (int i = 0; i < count; ++i) {
        Aps_Event* event = i == 0 ? container.GetFirst() : container.GetNext();
        if (event) log.push_back({std::string(event->getEventText()), std::string(event->getFileName())});
    }
    return log;
}

CString PeerLogCopy() { return FxRoot() + "peer-log.txt"; }

bool WriteLogCopy(const CString& path, const std::vector<Fx_Logged>& log) {
    std::ofstream out(std::string(path), std::ios::binary);
    for (const Fx_Logged& logged : log) out << logged.event << '|' << logged.file << '\n';
    return static_cast<bool>(out);
}

std::vector<Fx_Logged> ReadLogCopy(const CString& path) {
    std::vector<Fx_Logged> log;
    std::ifstream in(std::string(path), std::ios::binary);
    std::string line;
    while (std::getline(in, line)) {
        // Splits at the first bar: "Sent file|a.txt" gives event "Sent file" and file "a.txt".
        // Lines without a bar are dropped.
        const size_t bar = line.find('|');
        if (bar != std::string::npos) log.push_back({line.substr(0, bar), line.substr(bar + 1)});
    }
    return log;
}

}  // namespace kv_test
