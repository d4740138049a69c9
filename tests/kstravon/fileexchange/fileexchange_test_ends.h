// The two ends of the file-exchange tests. This program sends: it queues files in the
// entry's send queue and runs a file-send task per batch; a second copy of it (a disabled peer
// test) receives through the sync channel's opener, with the receive settings the sending end
// wrote for that channel. Both ends share this machine's disk under one root folder (named to
// the peer by an environment variable), each keeping its own deliveries log there.
#pragma once

#include <afx.h>

#include <ostream>
#include <string>
#include <vector>

#include "classes/transport/transfer/xfr_general_parameters.h"

namespace kv_test {

constexpr char kFxEntry[] = "Ann Peer";
// The channel whose sync request ends the peer.
constexpr char kFxDoneChannel[] = "FxDone";

// The root both ends use ("\"-terminated); the sending end sets it, the peer reads it.
CString FxRoot();
void SetFxRoot(const CString& root);
// Where each end keeps its data files (deliveries log, send queue): the sending end in one
// folder for its whole process (a process keeps the folder of each table it opened), the
// receiving end under the root.
CString SendingDataFolder();
CString ReceivingDataFolder();
// The program's data files of this process go to the folder.
void UseDataFolder(const CString& folder);

// The receive settings of one channel, as the sending end hands them to the peer, and the
// file whose arrival makes the receiving user cancel (empty: none).
bool WriteReceiveSettings(const CString& channel, const Xfr_GeneralParameters& settings,
                          const std::string& cancelAt = std::string());
bool ReadReceiveSettings(const CString& channel, Xfr_GeneralParameters& settings, std::string& cancelAt);

// The signature file of the tests' virus set (EICAR among them).
CString TestSignatureFile();

// One event of a deliveries log: its event text and its file column.
struct Fx_Logged {
    std::string event;
    std::string file;
    bool operator==(const Fx_Logged& other) const { return event == other.event && file == other.file; }
};
inline std::ostream& operator<<(std::ostream& os, const Fx_Logged& logged) {
    return os << "{" << logged.event << " | " << logged.file << "}";
}
// Empties the deliveries log and the entry's send queue of the data folder in use.
void ClearDataFiles();
// The deliveries log of the data folder in use, oldest first.
std::vector<Fx_Logged> ReadDeliveriesLog();
// The peer writes its log here at its end, one "event|file" line each.
CString PeerLogCopy();
bool WriteLogCopy(const CString& path, const std::vector<Fx_Logged>& log);
std::vector<Fx_Logged> ReadLogCopy(const CString& path);

}  // namespace kv_test
