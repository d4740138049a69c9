/*
 * Runs single file transfers between two ends of a link channel and gathers what came of them.
 * Test_Sending_End::Run puts a new sender in hand, sends the other end a Test_Start_Receiving
 * request, then calls Send with a Test_List that feeds it the files. At the other end the
 * request's Run calls Test_Receiving_End::Start, which puts a receiver in hand. File-exchange
 * requests arriving at either end are handled under that end's lock.
 */
#include "xfr_test_sides.h"

#include <map>

#include "classes/base/exc_base.h"
#include "classes/base/exc_logic.h"
#include "classes/base/exc_runtime.h"
#include "classes/transport/transfer/request_fileexchange_file.h"
#include "classes/base/stm_manip.h"

namespace kv_test {

namespace {

const bool registered =
    (Request_Link_Channel::RegisterLinkRequest(Test_Start_Receiving::Id, new Test_Start_Receiving), true);

// The sender with what the tests make it do beyond the settings, and the progress it reports.
class Test_Sender : public Xfr_File_Sender {
public:
    Test_Sender(const Test_Transfer& transfer, Request_Channel& channel)
        : Xfr_File_Sender(transfer.sending, channel), m_compression(transfer.compression),
          m_announceAs(transfer.announceAs) {}

    std::vector<Test_File_Progress> progress;  // read once Send has returned

protected:
    // The compression goes in first, so that the copy made for a renamed file takes it over
    // through GetCompression.
    void BeforeAnnouncing(Request_FileExchange_File& announcement) override {
        if (m_compression >= 0) announcement.SetCompression(m_compression);
        const auto named = m_announceAs.find(announcement.GetFileStatus().m_fullName);
        if (named != m_announceAs.end()) {
            Fil_File_Status status = announcement.GetFileStatus();
            status.m_fullName = named->second;
            Request_FileExchange_File renamed(status, announcement.IsReplyWanted(), announcement.IsWithFolders(),
                                              announcement.GetCompression());
            // The constructor does not take the resume fields; without this the renamed copy would
            // lose them.
            renamed.SetResumeFields(announcement.GetResumeCheck(), announcement.GetResumeOffset());
            announcement = renamed;
        }
    }
    // Called on the sending thread only, as the data of each file begin (at their start) and
    // after each block.
    void OnFileProgress(const Gfc_uInt64& startOffset, const Gfc_uInt64& position, const Gfc_uInt64& size) override {
        const unsigned long long start = startOffset.GetValue(), at = position.GetValue(), of = size.GetValue();
        // A position equal to the start opens a new record: a file of 100 bytes resumed at 40 and
        // reported at 40, 70 and 100 leaves one record with start 40 and last 100.
        if (at == start) progress.push_back({start, at, of, true});
        if (progress.empty()) return;
        Test_File_Progress& file = progress.back();
        // Once false, inOrder stays false for the file: of the positions 40, 70, 60, 100 the 60
        // fails, and the 100 does not mend it.
        file.inOrder = file.inOrder && at >= file.last && at <= of && file.start == start && file.size == of;
        file.last = at;
    }

private:
    const int m_compression;
    const std::map<CString, CString> m_announceAs;
};

// The files in order; the user cancels, or more files are reported, after the given numbers
// of blocks (the sender asks for the totals once at the start and once after each block).
// Their sizes are read once, as the program's list keeps them with its queue: a look at the
// disk for every block would be the larger part of a fast sender's work.
class Test_List : public Xfr_Send_List {
public:
    Test_List(const Test_Transfer& transfer, Xfr_File_Sender& sender)
        : m_files(transfer.files), m_cancelAfter(transfer.cancelAfterBlocks),
          m_moreAfter(transfer.moreFilesAfterBlocks), m_sender(sender) {
        for (const Xfr_Send_Item& item : m_files) {
            WIN32_FILE_ATTRIBUTE_DATA data;
            // A file whose attributes cannot be read stays in the list but adds nothing to the
            // total. The high half is widened before the shift by 32: high 1 and low 5 give
            // 4294967301.
            if (GetFileAttributesExA(item.path, GetFileExInfoStandard, &data))
                m_totalBytes += (static_cast<unsigned long long>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
        }
    }
    bool Next(Xfr_Send_Item& item) override {
        if (m_next >= m_files.size()) return false;
        item = m_files[m_next++];
        return true;
    }
    void GetTotals(int& fileCount, Gfc_uInt64& totalBytes) override {
        // Counts from 0, so with m_cancelAfter at 3 the fourth call cancels, after three blocks.
        // The cancel matches one call only, while the added files stay in every later count.
        const int asked = m_asked++;
        if (m_cancelAfter >= 0 && asked == m_cancelAfter) m_sender.Cancel();
        fileCount = static_cast<int>(m_files.size());
        if (m_moreAfter >= 0 && asked >= m_moreAfter) fileCount += Test_Transfer::AddedFiles;
        totalBytes = m_totalBytes;
    }

private:
    const std::vector<Xfr_Send_Item> m_files;
    size_t m_next = 0;
    const int m_cancelAfter;
    const int m_moreAfter;
    int m_asked = 0;
    Xfr_File_Sender& m_sender;
    Gfc_uInt64 m_totalBytes = 0;
};

}  // namespace

Request_Base* Test_Start_Receiving::Clone(bool copy) const {
    return copy ? new Test_Start_Receiving(*this) : new Test_Start_Receiving;
}

// Read takes the fields back in this same order, the base class's last, so a change here needs its
// match there.
std::ostream& Test_Start_Receiving::Write(std::ostream& os) const {
    os << Stm_OutVersion(1) << m_hangUp << Stm_OutSeparator;
    m_settings.Write(os);
    os << Stm_OutSeparator;
    return Request_Link_Channel::Write(os);
}

std::istream& Test_Start_Receiving::Read(std::istream& is) {
    int version = 1;
    is >> Stm_InVersion(version) >> m_hangUp >> Stm_InSeparator;
    m_settings.Read(is);
    is >> Stm_InSeparator;
    return Request_Link_Channel::Read(is);
}

bool Test_Start_Receiving::Run() {
    auto* end = dynamic_cast<Test_Receiving_End*>(GetLinkDeployer());
    if (!end) EXC_THROW(new Exc_Bad_Cast("dynamic_cast", "Deploy_Link_Channel_Interface *", "Test_Receiving_End *"));
    end->Start(m_settings, m_hangUp);
    return true;
}

void Test_Receiving_End::Start(const Xfr_GeneralParameters& settings, bool hangUp) {
    CSingleLock hold(&m_lock, TRUE);
    // The outgoing receiver's file count is saved before it is destroyed: three calls of Start
    // leave two counts.
    if (m_receiver) {
        int fileCount = 0;
        Gfc_uInt64 totalBytes;
        m_receiver->GetTotals(fileCount, totalBytes);
        m_fileCounts.push_back(fileCount);
    }
    m_receiver.reset(new Xfr_File_Receiver(settings, *this));
    m_hangUp = hangUp;
}

std::vector<int> Test_Receiving_End::FileCounts() {
    CSingleLock hold(&m_lock, TRUE);
    return m_fileCounts;
}

// Call with m_lock held and use the pointer only while holding it, since Start destroys the
// receiver it replaces.
Xfr_File_Receiver* Test_Receiving_End::Current() {
    if (!m_receiver) EXC_THROW(new Exc_Invalid_State("Test_Receiving_End", "No transfer was started"));
    return m_receiver.get();
}

void Test_Receiving_End::OnFile(const Request_FileExchange_File& request) {
    CSingleLock hold(&m_lock, TRUE);
    if (m_hangUp) {
        m_hangUpAsked = true;
        return;
    }
    Current()->OnFile(request);
}

void Test_Receiving_End::OnStatus(const Request_FileExchange_Status& request) {
    CSingleLock hold(&m_lock, TRUE);
    Current()->OnStatus(request);
}

void Test_Receiving_End::OnData(const Request_FileExchange_Data& request) {
    CSingleLock hold(&m_lock, TRUE);
    Current()->OnData(request);
}

void Test_Receiving_End::OnConfirmation(const Request_FileExchange_Confirmation& request) {
    CSingleLock hold(&m_lock, TRUE);
    Current()->OnConfirmation(request);
}

void Test_Receiving_End::ConnectionLost() {
    CSingleLock hold(&m_lock, TRUE);
    // The link may go before any Start, so the pointer is tested here; Current would throw.
    if (m_receiver) m_receiver->ConnectionLost();
}

Test_Transfer_Outcome Test_Sending_End::Run(const Test_Transfer& transfer) {
    auto sender = std::make_shared<Test_Sender>(transfer, *this);
    {
        // The sender is in hand before the first request goes out, so that replies find it. The
        // lock is let go before Send, because the handlers need it to pass those replies on.
        CSingleLock hold(&m_lock, TRUE);
        m_sender = sender;
    }
    Test_List list(transfer, *sender);
    const DWORD start = GetTickCount();
    SendRequest(Test_Start_Receiving(transfer.receiving, transfer.receiverHangsUp));
    Test_Transfer_Outcome outcome;
    outcome.state = sender->Send(list);
    // The unsigned subtraction stays right when the tick count wraps once: from 0xFFFFFFF0 to 0x10
    // gives 32.
    outcome.milliseconds = GetTickCount() - start;
    outcome.receiverState = sender->GetReceiverState();
    outcome.files = sender->GetResults();
    outcome.progress = sender->progress;
    return outcome;
}

// Call with m_lock held: the next Run replaces the sender under the same lock.
Xfr_File_Sender* Test_Sending_End::Current() {
    if (!m_sender) EXC_THROW(new Exc_Invalid_State("Test_Sending_End", "No transfer was started"));
    return m_sender.get();
}

void Test_Sending_End::OnFile(const Request_FileExchange_File& request) {
    CSingleLock hold(&m_lock, TRUE);
    Current()->OnFile(request);
}

void Test_Sending_End::OnStatus(const Request_FileExchange_Status& request) {
    CSingleLock hold(&m_lock, TRUE);
    Current()->OnStatus(request);
}

void Test_Sending_End::OnData(const Request_FileExchange_Data& request) {
    CSingleLock hold(&m_lock, TRUE);
    Current()->OnData(request);
}

void Test_Sending_End::OnConfirmation(const Request_FileExchange_Confirmation& request) {
    CSingleLock hold(&m_lock, TRUE);
    Current()->OnConfirmation(request);
}

}  // namespace kv_test
