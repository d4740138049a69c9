#include "classes/win32/transport/transfer/xfr_received_file.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <vector>

#include "classes/win32/transport/transfer/xfr_open_modes.h"
#include "classes/win32/transport/transfer/xfr_receive_path.h"
#include "kv_scoped_handle.h"

#include "classes/base/exc_base.h"
#include "classes/base/exc_runtime.h"
#include "classes/transport/datapath/ftr_compression_filter.h"
#include "classes/transport/transfer/request_fileexchange_data.h"
#include "classes/win32/transport/transfer/xfr_file_check.h"
#include "classes/files/fil_obj.h"
#include "classes/win32/base/gfc_time.h"
#include "classes/win32/files/osc_file.h"
#include "classes/win32/platform/osc_last_error.h"
#include "classes/transport/transfer/xfr_general_parameters.h"
#include "classes/transport/transfer/xfr_status.h"
#include "classes/transport/transfer/xfr_write_behind.h"

namespace {

// The temporary files of received data are "kvr<n>.tmp".
const char kTemporaryPrefix[] = "kvr";

// Written, not truncated (the temporary file exists already), others may read.
const UINT kOpenForWriting = CFile::modeWrite | CFile::shareDenyWrite | CFile::typeBinary;

CString FolderOf(const CString& path) { return path.Left(path.ReverseFind('\\')); }

bool Exists(const CString& path) {
    DWORD attributes = 0;
    return Osc_GetFileAttributes(path, attributes);
}

void Move(const CString& from, const CString& to, DWORD flags) {
    if (!MoveFileExA(from, to, flags)) OSC_THROW_LAST_ERROR();
}

// Copies of a resumed file's first bytes move in pieces of this size.
constexpr size_t kCopyChunk = 64 * 1024;

// A time a file can carry; any other (before 1601, say) becomes now, as an unusable one does.
COleDateTime UsableTime(const COleDateTime& time) {
    if (time.GetStatus() == COleDateTime::valid && time.GetYear() >= 1601) {
        try {
            const FILETIME local = Gfc_DateToFileTime(time);
            FILETIME universal;
            if (::LocalFileTimeToFileTime(&local, &universal)) return time;
        } catch (CException* e) {
            e->Delete();
        }
    }
    return COleDateTime::GetCurrentTime();
}

}  // namespace

// Passes on the received bytes while they stay within the announced length; one byte beyond
// ends the file as a receiver error (Exc_Bad_Data), before it is written, and marks it
// exceeded.
class Xfr_Length_Limit : public Ftr_PushFilter {
public:
    Xfr_Length_Limit(Ftr_PushFilter* next, unsigned long long limit, unsigned long long written,
                     std::atomic<bool>& exceeded)
        : Ftr_PushFilter(next), m_limit(limit), m_written(written), m_exceeded(exceeded) {}
    int Write(const void* data, int length) override {
        if (length <= 0) return 0;
        if (m_written > m_limit || static_cast<unsigned long long>(length) > m_limit - m_written) {
            m_exceeded = true;
            EXC_THROW(new Exc_Bad_Data("Xfr_Received_File", "More data than the announced length"));
        }
        m_written += static_cast<unsigned long long>(length);
        return GetPushNext()->Write(data, length);
    }
    // What passed so far, counting the bytes a resumed file started with.
    unsigned long long Written() const { return m_written; }
    void Reset(const int& propagate) override {
        if (propagate) GetPushNext()->Reset(propagate);
    }
    void Flush(const int& commit, const int& propagate) override {
        if (propagate) GetPushNext()->Flush(commit, propagate);
    }

private:
    const unsigned long long m_limit;
    // Written by the decompressing thread, read by the progress display's.
    std::atomic<unsigned long long> m_written;
    std::atomic<bool>& m_exceeded;
};

Xfr_Received_File::Xfr_Received_File(const CString& finalPath, Placement placement, const COleDateTime& announcedTime,
                                     const Xfr_GeneralParameters& settings, const Gfc_uInt64& announcedLength)
    : m_finalPath(finalPath), m_placement(placement), m_announcedTime(UsableTime(announcedTime)),
      m_announcedLength(announcedLength.GetValue()),
      m_keepPartial(settings.m_keepPartialFile), m_useReceivedTime(settings.m_useReceivedFileTime),
      m_storage(Ftr_File_Storage_Filter::Mapping::Plain, Ftr_File_Storage_Filter::Buffering::Unbuffered),
      m_gather(static_cast<Ftr_PushFilter*>(&m_storage)), m_head(&m_gather) {}

Xfr_Received_File::~Xfr_Received_File() {
    if (!m_temporaryPath.IsEmpty()) Abandon(Xfr_Status::LostConnection);
}

void Xfr_Received_File::Create() {
    Osc_GetTempFileName(FolderOf(m_finalPath), kTemporaryPrefix, 0, m_temporaryPath);
    OpenTemporary(0);
}

void Xfr_Received_File::Continue(const CString& heldCopy, const Gfc_uInt64& offset, WORD check) {
    // The copy here is only ever read: its first bytes go into a new temporary file, which
    // the rest then follows, and the kept file later takes the name's place. Whatever the
    // name stands for (a link to a file elsewhere, say), nothing is written through it.
    Fil_File local;
    Exc_File_Error failure;
    if (!local.Open(heldCopy, Xfr_Open_For_Reading, &failure)) EXC_THROW(new Exc_File_Error(failure));
    // The name may have changed hands while the peer took its time to re-announce: a link
    // put in the copy's place would carry a file from elsewhere into the received one (and,
    // through the check, tell the peer about it). Only the copy the resume was decided on
    // is read; the open copy can no longer be written meanwhile.
    if (!Xfr_IsPlainFile(heldCopy))
        EXC_THROW(new Exc_Bad_Data("Xfr_Received_File", "The copy to resume is no longer a plain file"));
    if (local.GetLength64() < offset) EXC_THROW(new Exc_Bad_Data("Xfr_Received_File", "The copy to resume is shorter than the offset"));
    if (Xfr_FileCheck(local, offset) != check)
        EXC_THROW(new Exc_Bad_Data("Xfr_Received_File", "The copy to resume changed since the resume was offered"));
    Create();
    try {
        std::vector<BYTE> chunk(kCopyChunk);
        for (unsigned long long left = offset.GetValue(); left > 0;) {
            const UINT wanted = static_cast<UINT>(std::min<unsigned long long>(left, chunk.size()));
            const UINT read = local.Read(chunk.data(), wanted);
            if (read != wanted) EXC_THROW(new Exc_Bad_Data("Xfr_Received_File", "The copy to resume ended early"));
            m_storage.Write(chunk.data(), static_cast<int>(read));
            left -= read;
        }
    } catch (CException*) {
        m_storage.Close();
        DeleteTemporary();
        throw;
    }
    m_written = offset.GetValue();
}

void Xfr_Received_File::OpenTemporary(const Gfc_uInt64& offset) {
    m_storage.Open(m_temporaryPath, kOpenForWriting);
    m_storage.SetLength(offset);
}

void Xfr_Received_File::BuildChain(bool compressed, Ftr_PushFilter* virusStage) {
    m_decoding.reset();
    m_writing.reset();
    m_writing.reset(new Xfr_Write_Behind(&m_storage));
    m_gather.SetPushNext(m_writing.get());
    m_gather.Reset(0);
    m_head = &m_gather;
    if (virusStage) {
        virusStage->SetPushNext(m_head);
        virusStage->Reset(0);
        m_head = virusStage;
    }
    m_decompression.reset();
    m_limit.reset();
    if (compressed) {
        // The announced length bounds what is written, counted after decompression, on the
        // decompressing thread.
        m_limit.reset(new Xfr_Length_Limit(m_head, m_announcedLength, m_written, m_exceeded));
        m_decompression.reset(new Ftr_Compression_Filter(Ftr_Compression_Filter::eDecompress, m_limit.get()));
        m_decoding.reset(new Xfr_Write_Behind(m_decompression.get()));
        m_head = m_decoding.get();
    } else {
        // Plain data are counted as they are handed in: data past the length are refused by
        // the write that brings them, and the amount moved is known at once.
        m_decoding.reset(new Xfr_Write_Behind(m_head));
        m_limit.reset(new Xfr_Length_Limit(m_decoding.get(), m_announcedLength, m_written, m_exceeded));
        m_head = m_limit.get();
    }
}

void Xfr_Received_File::StopStages(bool keepWritten) {
    if (m_decoding) m_decoding->Stop(false);
    if (m_writing) m_writing->Stop(keepWritten);
}

void Xfr_Received_File::Write(const Request_FileExchange_Data& block) { block.WriteTo(*m_head); }

unsigned long long Xfr_Received_File::GetWritten() const { return m_limit ? m_limit->Written() : m_written; }

bool Xfr_Received_File::Keeps(int status) const {
    // Data past the announced length: the sender's file is not what it announced, so no part
    // of it is worth resuming from.
    if (m_exceeded) return false;
    return status != Xfr_Status::VirusDetected && (status == Xfr_Status::Complete || m_keepPartial);
}

Xfr_Received_File::Closed Xfr_Received_File::Close(int status) {
    // A file that goes whatever the stages hold needs nothing of them. Otherwise the
    // decompressing stage is waited for first: a failure there (data past the announced
    // length among them) comes out here as it would have out of a later write.
    if (status != Xfr_Status::Complete && !Keeps(status))
        StopStages(false);
    else if (m_decoding)
        m_decoding->Flush(0, 0);
    bool flushed = false;
    if (status == Xfr_Status::Complete && !m_exceeded) {
        // The sender says that all its data came: only the announced length makes the file
        // whole. A shorter one (its file shrank, or the sender lies) ends as the sender's
        // error, a partial file like any other. The flush waits for the stages' threads.
        m_head->Flush(1, 1);
        flushed = true;
        if (m_limit && m_limit->Written() != m_announcedLength) status = Xfr_Status::SenderError;
    }
    if (!Keeps(status)) {
        StopStages(false);
        m_storage.Close();
        DeleteTemporary();
        return Closed{CString(), status};
    }
    if (!flushed) m_head->Flush(1, 1);
    StopStages(true);
    const bool completedNow = status == Xfr_Status::Complete && !m_useReceivedTime;
    m_storage.GetFile().SetFileTimes(completedNow ? COleDateTime::GetCurrentTime() : m_announcedTime);
    m_storage.Close();
    return Closed{TakePlace(status == Xfr_Status::Complete), status};
}

CString Xfr_Received_File::Abandon(int status) {
    // What the stages hold follows on from what the file holds: a file that is kept gets it
    // (at most their bounds), one that goes drops it.
    if (m_decoding) m_decoding->Stop(Keeps(status));
    if (m_writing) m_writing->Stop(Keeps(status));
    try {
        // What passed the chain is the file's, as it would have been without the gathering.
        if (Keeps(status) && m_storage.IsOpen()) m_gather.WritePending();
    } catch (CException* e) {
        e->Delete();
    }
    try {
        if (Keeps(status) && m_storage.IsOpen()) m_storage.GetFile().SetFileTimes(m_announcedTime);
    } catch (CException* e) {
        e->Delete();
    }
    try {
        m_storage.Close();
    } catch (CException* e) {
        e->Delete();
    }
    if (m_temporaryPath.IsEmpty()) return CString();
    // Nothing received (it failed before the first byte): nothing worth keeping.
    Fil_File_Status held;
    if (!Keeps(status) || !Fil_File::GetStatus(m_temporaryPath, held) || held.m_size == 0) {
        DeleteTemporary();
        return CString();
    }
    try {
        return TakePlace(false);
    } catch (CException* e) {
        // The data stay whole under the temporary name.
        e->Delete();
        return m_temporaryPath;
    }
}

CString Xfr_Received_File::TakePlace(bool complete) {
    const CString partial = Xfr_PartialPathOf(m_finalPath);
    if (!complete) {
        // Never under the final name: only the sender's complete file may look like one.
        if (partial.GetLength() >= Fil_MaxPathLength) {
            DeleteTemporary();
            return CString();
        }
        Move(m_temporaryPath, partial, MOVEFILE_REPLACE_EXISTING);
        m_temporaryPath.Empty();
        return partial;
    }
    CString target = m_finalPath;
    DWORD replace = MOVEFILE_REPLACE_EXISTING;
    switch (m_placement) {
    case Placement::Replace:
        break;
    case Placement::MoveExistingAside:
    case Placement::MoveExistingDated:
        if (Exists(m_finalPath)) {
            const CString aside = m_placement == Placement::MoveExistingAside ? Osc_MakeUniqueFileName(m_finalPath)
                                                                              : Osc_MakeDatedUniqueFileName(m_finalPath);
            if (aside.GetLength() >= Fil_MaxPathLength)
                EXC_THROW(new Exc_Bad_Data("Xfr_Received_File", "The renamed name is longer than the longest path"));
            Move(m_finalPath, aside, 0);
        }
        break;
    case Placement::StoreAside:
        target = Osc_MakeUniqueFileName(m_finalPath);
        replace = 0;
        break;
    case Placement::StoreAsideDated:
        target = Osc_MakeDatedUniqueFileName(m_finalPath);
        replace = 0;
        break;
    }
    // The renamings add to a name: what they made is checked again (the folder may have
    // changed since the decision).
    if (target.GetLength() >= Fil_MaxPathLength)
        EXC_THROW(new Exc_Bad_Data("Xfr_Received_File", "The renamed name is longer than the longest path"));
    Move(m_temporaryPath, target, replace);
    m_temporaryPath.Empty();
    // The file is whole: a partial file of its name (resumed from, or an older one) is done.
    if (partial.GetLength() < Fil_MaxPathLength) DeleteFileA(partial);
    return target;
}

CString Xfr_PartialPathOf(const CString& finalPath) { return finalPath + ".partial"; }

namespace {

// "kvr", one to four hexadecimal digits, ".tmp": the names Osc_GetTempFileName makes with
// the receiving side's prefix.
bool IsReceivingTemporaryName(const char* name) {
    if (_strnicmp(name, kTemporaryPrefix, 3) != 0) return false;
    int digits = 0;
    const char* at = name + 3;
    for (; isxdigit(static_cast<unsigned char>(*at)); ++at) ++digits;
    return digits >= 1 && digits <= 4 && _stricmp(at, ".tmp") == 0;
}

int RemoveOrphansBelow(const CString& folder, int levelsLeft) {
    CString pattern = folder;
    if (pattern.IsEmpty() || pattern[pattern.GetLength() - 1] != '\\') pattern += '\\';
    const CString prefix = pattern;
    pattern += '*';
    WIN32_FIND_DATAA found;
    HANDLE search = ::FindFirstFileA(pattern, &found);
    if (search == INVALID_HANDLE_VALUE) return 0;
    int removed = 0;
    std::vector<CString> below;
    do {
        const CString path = prefix + found.cFileName;
        if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
            if (std::strcmp(found.cFileName, ".") != 0 && std::strcmp(found.cFileName, "..") != 0 &&
                !(found.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) && path.GetLength() < Fil_MaxPathLength)
                below.push_back(path);
        } else if (IsReceivingTemporaryName(found.cFileName) && ::DeleteFileA(path)) {
            ++removed;
        }
    } while (::FindNextFileA(search, &found));
    ::FindClose(search);
    if (levelsLeft > 0)
        for (const CString& sub : below) removed += RemoveOrphansBelow(sub, levelsLeft - 1);
    return removed;
}

}  // namespace

int Xfr_RemoveOrphanedTemporaries(const CString& folder) { return RemoveOrphansBelow(folder, 31); }

void Xfr_Received_File::DeleteTemporary() {
    DeleteFileA(m_temporaryPath);
    m_temporaryPath.Empty();
}

bool Xfr_IsPlainFile(const CString& path) {
    DWORD attributes = 0;
    if (!Xfr_AttributesOf(path, attributes) || (attributes & FILE_ATTRIBUTE_REPARSE_POINT)) return false;
    KvScopedHandle file(::CreateFileA(path, FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                      nullptr, OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
    if (!file) return false;
    BY_HANDLE_FILE_INFORMATION information = {};
    if (!::GetFileInformationByHandle(file.Get(), &information)) return false;
    return information.nNumberOfLinks == 1 && (information.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) == 0;
}

bool Xfr_RenamedNameFits(const CString& finalPath, Xfr_Received_File::Placement placement) {
    using Placement = Xfr_Received_File::Placement;
    CString renamed;
    switch (placement) {
    case Placement::Replace:
        return true;
    case Placement::MoveExistingAside:
    case Placement::StoreAside:
        renamed = Osc_MakeUniqueFileName(finalPath);
        break;
    case Placement::MoveExistingDated:
    case Placement::StoreAsideDated:
        renamed = Osc_MakeDatedUniqueFileName(finalPath);
        break;
    }
    return renamed.GetLength() < Fil_MaxPathLength;
}
