// Xfr_File_Sender: the sending side of a file transfer. Send runs the whole dialogue on the
// calling thread: the start status, then for each file of the list its announcement, the
// receiver's reply when one was asked for (files above 4000 bytes), the resume decided from
// it, the data blocks (compressed when the settings say so), the end block and the receiver's
// confirmation, and at the end the final status exchange. The answers of the receiver arrive
// on the channel's reading thread through the four request handlers. A file's data are read
// (and compressed) on a thread of their own, a few blocks ahead of the ones sent.
//
// Every wait for the receiver lasts until the answer comes, the sender is stopped (by Stop or
// by the receiver's phase 3), its user cancels, or the link is lost (the channel closed):
// then the file, and the transfer, end with 7. The wait for the receiver's final status lasts
// at most 10000 ms. A file's outcome and the sender's state are those of Xfr_Status; a 5 from
// the receiver is recorded as 6. A failed channel ends the transfer with 7, any other failure
// (a file that cannot be read) with 9; the failure is logged.
//
// Each file is announced by its full name here (drive or share, folders, file name); the
// settings' "send folders" marks the announcement, and a receiver that reproduces folders
// then keeps the folders below the drive or share. A receiver that does not, or an
// announcement without folders, keeps only the file name.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "classes/base/osc_sync.h"
#include "classes/base/gfc_uint64.h"
#include "classes/transport/transfer/request_fileexchange.h"
#include "classes/transport/transfer/request_fileexchange_confirmation.h"
#include "classes/transport/transfer/request_fileexchange_file.h"
#include "classes/transport/transfer/xfr_general_parameters.h"

class Fil_File;
class Ftr_Block_Filter;
class Ftr_PullFilter;
class LinkChannel;
class Request_Channel;

// One file to send: where it is here, and the name the user is shown for it.
struct Xfr_Send_Item {
    CString path;
    CString name;
};

// Where the sender takes its files from, and the totals it reports: the delivery task's list.
class Xfr_Send_List {
public:
    virtual ~Xfr_Send_List() = default;
    // The next file; false when the list is exhausted.
    virtual bool Next(Xfr_Send_Item& item) = 0;
    // The files and bytes of the whole transfer as known now (asked again after every block).
    virtual void GetTotals(int& fileCount, Gfc_uInt64& totalBytes) = 0;
};

class Xfr_File_Sender : public Deploy_FileExchange_Interface {
public:
    // A file above this size is announced with a reply wanted and a check of its first
    // ResumeCheckBytes; a file of this size or less with the check of all of it.
    static constexpr unsigned long long ReplyThreshold = 4000;
    static constexpr unsigned long ResumeCheckBytes = 1024;
    // How often a wait looks at the stop flags and the link.
    static constexpr DWORD PollMs = 250;
    static constexpr DWORD FinalStatusWaitMs = 10000;

    // What became of one file.
    struct File_Result {
        CString name;        // as announced: its full name (the path until it was opened)
        int status = 0;
        CString detail;
        int reply = -1;      // the receiver's reply (its decision), -1 when none was asked for
        Gfc_uInt64 startOffset;  // where its data started (a resume starts further on)
        Gfc_uInt64 bytesSent;    // data bytes sent (compressed bytes when compressing)
    };

    // Requests go out on the channel; the channel's link tells whether the peer can still answer.
    Xfr_File_Sender(const Xfr_GeneralParameters& settings, Request_Channel& channel);
    // Requests go out through the peer (written before SendRequest returns); channel gives
    // the channel they travel on, whose state tells whether the peer can still answer.
    Xfr_File_Sender(const Xfr_GeneralParameters& settings, Deploy_Link_Channel_Interface& peer,
                    std::function<LinkChannel*()> channel);

    // Runs the transfer; returns the final state: 3 when the list was exhausted, 5 when the
    // user cancelled or the sender was stopped, 7, 9, or the receiver's status that stopped it.
    // A file that cannot be read ends with 8 and the next file goes (the receiver, when it
    // had the file open, is told by its end block).
    int Send(Xfr_Send_List& list);

    // A reply to an announcement.
    void OnFile(const Request_FileExchange_File& request) override;
    // Phase 3 only: the receiver's state, which stops the sender. Other phases throw
    // Exc_Bad_Data.
    void OnStatus(const Request_FileExchange_Status& request) override;
    // Throws Exc_Bad_Data: a sender takes no data.
    void OnData(const Request_FileExchange_Data& request) override;
    void OnConfirmation(const Request_FileExchange_Confirmation& request) override;

    // From any thread: the transfer ends at the next block or wait.
    void Stop();
    void Cancel();
    // The channel's reading ended (its thread calls this): unless the receiver had ended its
    // side already, the peer can no longer answer, and the transfer ends with 7.
    void ReadingEnded();

    int GetState() const;
    // 2 until the receiver reports its end.
    int GetReceiverState() const;
    std::vector<File_Result> GetResults() const;

    // The announcement of a file (kind 1) by its status, whose full name is the name to
    // announce: a reply wanted above ReplyThreshold bytes, the resume check over
    // ResumeCheckBytes or the whole file.
    static Request_FileExchange_File MakeAnnouncement(Fil_File& file, const Fil_File_Status& status,
                                                      bool withFolders, bool compress);

protected:
    // Called with each announcement before it is sent (a seam for tests that need a sender
    // saying what this one never says).
    virtual void BeforeAnnouncing(Request_FileExchange_File& announcement);
    // Asked after every block and on every turn of a wait: true when the user cancelled
    // somewhere this sender does not hear of otherwise (a progress window).
    virtual bool IsCancelRequested() { return false; }
    // Where the file in hand stands: its data began at startOffset (a resume), position bytes
    // of it are read, of size. Called when its data begin and after every block.
    virtual void OnFileProgress(const Gfc_uInt64& startOffset, const Gfc_uInt64& position, const Gfc_uInt64& size) {}

private:
    enum class Wait_End { Arrived, Stopped, Lost, TimedOut };

    // SendOne; a file that cannot be read ends with 8 instead of ending the transfer.
    void SendOneOrSkip(const Xfr_Send_Item& item, Xfr_Send_List& list, File_Result& result);
    void SendOne(const Xfr_Send_Item& item, Xfr_Send_List& list, File_Result& result);
    // The outcome of the file's data: 3 when all were sent, else why they stopped.
    // The file's position after each block is where the read-ahead stage stands.
    int SendData(Ftr_PullFilter& source, const Ftr_Block_Filter& readAhead, Xfr_Send_List& list,
                 File_Result& result, const Gfc_uInt64& size);
    void SendFinalStatus(int state);
    void Record(const File_Result& result);
    // Waits until arrived() holds (asked under the lock), the link is lost, the limit passes
    // or, when haltable, the sender is halted (HaltStatus).
    Wait_End WaitFor(const std::function<bool()>& arrived, DWORD limitMs, bool haltable = true);
    // The status of a file or a transfer that a halt ended, 0 while nothing halted it.
    int HaltStatus();
    bool IsLinkAlive() const;

    const Xfr_GeneralParameters m_settings;
    Deploy_Link_Channel_Interface& m_channel;
    const std::function<LinkChannel*()> m_channelOf;
    // The sending thread's own: the current file's announcement went out.
    bool m_announced = false;
    Osc_Event m_wake;  // auto-reset: an answer, a stop or a cancel

    mutable Osc_CriticalSection m_lock;
    bool m_stopped OSC_GUARDED_BY(m_lock) = false;
    bool m_cancelled OSC_GUARDED_BY(m_lock) = false;
    bool m_lost OSC_GUARDED_BY(m_lock) = false;
    bool m_finishing OSC_GUARDED_BY(m_lock) = false;  // the final phase 3 is sent: the receiver's is its answer
    bool m_receiverEnded OSC_GUARDED_BY(m_lock) = false;
    int m_state OSC_GUARDED_BY(m_lock) = 0;
    int m_receiverState OSC_GUARDED_BY(m_lock) = 0;
    std::unique_ptr<Request_FileExchange_File> m_reply OSC_GUARDED_BY(m_lock);
    std::unique_ptr<Request_FileExchange_Confirmation> m_confirmation OSC_GUARDED_BY(m_lock);
    std::vector<File_Result> m_results OSC_GUARDED_BY(m_lock);

    // The totals last reported to the receiver (the sending thread's own).
    int m_reportedFileCount = 0;
    Gfc_uInt64 m_reportedTotalBytes;
};
