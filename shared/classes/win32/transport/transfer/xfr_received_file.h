// Xfr_Received_File: one file while the receiving side writes it. The data go to a temporary
// file beside the file's final place ("kvr<n>.tmp" in the same folder, always made new) and move to the final
// name only when the file closes complete, so an interrupted transfer never leaves a file
// under the final name that looks whole: a partial file that is kept takes the partial name
// (the final name with ".partial" added, Xfr_PartialPathOf), from which a later announcement
// of the file resumes it. A file that completes removes a partial file of its name. Received blocks pass the push
// chain: decompression when the announcement said so, the virus stage when one is given, then
// the file (gathered into large writes). The chain runs on two threads of its own behind the
// thread that writes the blocks (Xfr_Write_Behind): one decompresses (and scans), one writes
// the file, each at most a bounded amount behind the one before it. A failure on either comes
// out of the next Write or of Close, as the exception the stage threw; nothing after it is
// written.
//
// Closing with status s: a file closed as complete (3) that holds less than its announced
// length closes as the sender's error (9). When s is 13, or s is not 3 and partial files are
// not kept, or data came past the announced length, the data are deleted. Otherwise the file
// gets the announced modification time (or, for a complete file when the settings say so,
// the time it was completed); a complete file takes its place as the placement says, a
// partial one the partial name (replacing an older partial file; deleted when that name would
// not fit the longest path). A kept partial file so carries the sender's time, which a later
// resume requires.
//
// Owned by the thread that receives; destroyed while open, it closes as interrupted (7).
#pragma once

#include <afxdisp.h>

#include <atomic>
#include <memory>

#include "classes/base/gfc_uint64.h"
#include "classes/transport/datapath/ftr_block_filter.h"
#include "classes/win32/files/ftr_file_storage.h"

class Ftr_Compression_Filter;
class Ftr_PushFilter;
class Request_FileExchange_Data;
class Xfr_GeneralParameters;
class Xfr_Length_Limit;
class Xfr_Write_Behind;

class Xfr_Received_File {
public:
    // How a kept file takes its place when a file of its final name exists.
    enum class Placement {
        Replace,              // it replaces the existing file
        MoveExistingAside,    // the existing file moves to name<n>.ext
        MoveExistingDated,    // the existing file moves to name<MMDDnnn>.ext
        StoreAside,           // it is stored as name<n>.ext instead
        StoreAsideDated,      // it is stored as name<MMDDnnn>.ext instead
    };

    // The announced time becomes now when no file could carry it; the announced length
    // bounds the data written (see BuildChain).
    Xfr_Received_File(const CString& finalPath, Placement placement, const COleDateTime& announcedTime,
                      const Xfr_GeneralParameters& settings, const Gfc_uInt64& announcedLength);
    ~Xfr_Received_File();
    Xfr_Received_File(const Xfr_Received_File&) = delete;
    Xfr_Received_File& operator=(const Xfr_Received_File&) = delete;

    // A new, empty temporary file.
    void Create();
    // A new temporary file holding the first offset bytes of the copy held (the file at the
    // final path, or its partial file), continued from there. The copy is only read (never
    // written through, whatever it links to); it is replaced when the file takes its place. It
    // must still be the copy the resume was decided on: a plain file (Xfr_IsPlainFile) whose
    // resume check over the offset is the one sent to the peer; else Exc_Bad_Data, and nothing
    // is read from it.
    void Continue(const CString& heldCopy, const Gfc_uInt64& offset, WORD check);
    // The push chain over the open file: decompression in front when compressed, then the
    // announced-length limit (data beyond it throw Exc_Bad_Data before they are written),
    // the virus stage (not owned; its push next is set to the file and it is reset) when
    // given.
    void BuildChain(bool compressed, Ftr_PushFilter* virusStage);

    void Write(const Request_FileExchange_Data& block);
    // How Close ended the file: where it is now (empty when it was deleted) and the status it
    // ended with.
    struct Closed {
        CString path;
        int status;
    };
    // Flushes the chain (only when the file is kept, or to count it when the sender calls it
    // complete), closes and keeps or deletes the file. A file closed as complete with less
    // than its announced length ends as the sender's error (9) instead, under the rules of a
    // partial file. A failure of the flush or of the move propagates; the temporary file is
    // then left for Abandon.
    Closed Close(int status);
    // Closes without flushing the chain (after a failure; the bytes that passed it are written)
    // and keeps or deletes as Close does (an empty file is never kept), never throwing; returns where the file is now, empty when it was
    // deleted.
    CString Abandon(int status);

    const CString& GetFinalPath() const { return m_finalPath; }
    // The file's bytes so far (after decompression), counting those a resumed file started
    // with, and how many of them it started with.
    unsigned long long GetWritten() const;
    unsigned long long GetStartOffset() const { return m_written; }
    const CString& GetTemporaryPath() const { return m_temporaryPath; }
    bool IsOpen() const { return m_storage.IsOpen(); }

private:
    bool Keeps(int status) const;
    void OpenTemporary(const Gfc_uInt64& offset);
    // Moves the closed temporary file to its place (the partial name unless it is complete);
    // returns the path it took.
    CString TakePlace(bool complete);
    void DeleteTemporary();
    // Ends the stages' threads: the decompressing one drops what it holds; the writing one
    // writes what it holds when keepWritten is set, else drops it.
    void StopStages(bool keepWritten);

    const CString m_finalPath;
    const Placement m_placement;
    const COleDateTime m_announcedTime;
    const unsigned long long m_announcedLength;
    unsigned long long m_written = 0;  // the bytes a resumed file starts with
    std::atomic<bool> m_exceeded{false};  // data came past the announced length
    const bool m_keepPartial;
    const bool m_useReceivedTime;
    CString m_temporaryPath;
    Ftr_File_Storage_Filter m_storage;
    // The received bytes reach the file in large writes (blocks of a few KB, and the
    // decompressor's output in pieces of 1,000 bytes, would cost a system call each).
    Ftr_Block_Filter m_gather;
    std::unique_ptr<Ftr_Compression_Filter> m_decompression;
    std::unique_ptr<Xfr_Length_Limit> m_limit;
    Ftr_PushFilter* m_head;  // where received blocks are written
    // The stages' threads (declared last: they end before the stages they drive go).
    std::unique_ptr<Xfr_Write_Behind> m_writing;   // between the gathering and the file
    std::unique_ptr<Xfr_Write_Behind> m_decoding;  // in front of the chain
};

// Where a partial file of finalPath is kept: the final name with ".partial" added.
CString Xfr_PartialPathOf(const CString& finalPath);

// Removes what transfers that never closed (the program was killed, the PC went down) left in
// a receive folder and the folders below it: temporary files of the receiving side
// ("kvr<1 to 4 hex digits>.tmp"), whose final names nobody knows any more. Links to folders
// are not followed; at most 32 levels are searched. Returns how many files went.
int Xfr_RemoveOrphanedTemporaries(const CString& folder);

// A file that is only itself: one link, not a reparse point (a symbolic link, a junction,
// as Xfr_AttributesOf shows it). False when it cannot be looked at.
bool Xfr_IsPlainFile(const CString& path);
// The name a file would be stored under (or the existing file moved to) with a renaming
// placement fits the longest path; true for the other placements.
bool Xfr_RenamedNameFits(const CString& finalPath, Xfr_Received_File::Placement placement);
