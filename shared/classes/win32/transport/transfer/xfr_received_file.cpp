#include "classes/win32/transport/transfer/xfr_received_file.h"

#include "classes/transport/datapath/ftr_compression_filter.h"
#include "classes/transport/transfer/request_fileexchange_data.h"
#include "classes/win32/files/osc_file.h"
#include "classes/win32/platform/osc_last_error.h"
#include "classes/transport/transfer/xfr_general_parameters.h"
#include "classes/transport/transfer/xfr_status.h"

namespace {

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

}  // namespace

Xfr_Received_File::Xfr_Received_File(const CString& finalPath, Placement placement, const COleDateTime& announcedTime,
                                     const Xfr_GeneralParameters& settings)
    : m_finalPath(finalPath), m_placement(placement), m_announcedTime(announcedTime),
      m_keepPartial(settings.m_keepPartialFile), m_useReceivedTime(settings.m_useReceivedFileTime),
      m_storage(Ftr_File_Storage_Filter::Mapping::Plain, Ftr_File_Storage_Filter::Buffering::Unbuffered),
      m_head(&m_storage) {}

Xfr_Received_File::~Xfr_Received_File() {
    if (!m_temporaryPath.IsEmpty()) Abandon(Xfr_Status::LostConnection);
}

void Xfr_Received_File::Create() {
    Osc_GetTempFileName(FolderOf(m_finalPath), "kvr", 0, m_temporaryPath);
    OpenTemporary(0);
}

void Xfr_Received_File::Continue(const Gfc_uInt64& offset) {
    CString temporary;
    Osc_GetTempFileName(FolderOf(m_finalPath), "kvr", 0, temporary);
    try {
        Move(m_finalPath, temporary, MOVEFILE_REPLACE_EXISTING);
    } catch (CException*) {
        DeleteFileA(temporary);
        throw;
    }
    m_temporaryPath = temporary;
    OpenTemporary(offset);
}

void Xfr_Received_File::OpenTemporary(const Gfc_uInt64& offset) {
    m_storage.Open(m_temporaryPath, kOpenForWriting);
    m_storage.SetLength(offset);
}

void Xfr_Received_File::BuildChain(bool compressed, Ftr_PushFilter* virusStage) {
    m_head = &m_storage;
    if (virusStage) {
        virusStage->SetPushNext(m_head);
        virusStage->Reset(0);
        m_head = virusStage;
    }
    m_decompression.reset();
    if (compressed) {
        m_decompression.reset(new Ftr_Compression_Filter(Ftr_Compression_Filter::eDecompress, m_head));
        m_head = m_decompression.get();
    }
}

void Xfr_Received_File::Write(const Request_FileExchange_Data& block) { block.WriteTo(*m_head); }

bool Xfr_Received_File::Keeps(int status) const {
    return status != Xfr_Status::VirusDetected && (status == Xfr_Status::Complete || m_keepPartial);
}

CString Xfr_Received_File::Close(int status) {
    if (!Keeps(status)) {
        m_storage.Close();
        DeleteTemporary();
        return CString();
    }
    m_head->Flush(1, 1);
    const bool completedNow = status == Xfr_Status::Complete && !m_useReceivedTime;
    m_storage.GetFile().SetFileTimes(completedNow ? COleDateTime::GetCurrentTime() : m_announcedTime);
    m_storage.Close();
    return TakePlace();
}

CString Xfr_Received_File::Abandon(int status) {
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
        return TakePlace();
    } catch (CException* e) {
        // The data stay whole under the temporary name.
        e->Delete();
        return m_temporaryPath;
    }
}

CString Xfr_Received_File::TakePlace() {
    CString target = m_finalPath;
    DWORD replace = MOVEFILE_REPLACE_EXISTING;
    switch (m_placement) {
    case Placement::Replace:
        break;
    case Placement::MoveExistingAside:
    case Placement::MoveExistingDated:
        if (Exists(m_finalPath))
            Move(m_finalPath,
                 m_placement == Placement::MoveExistingAside ? Osc_MakeUniqueFileName(m_finalPath)
                                                             : Osc_MakeDatedUniqueFileName(m_finalPath),
                 0);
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
    Move(m_temporaryPath, target, replace);
    m_temporaryPath.Empty();
    return target;
}

void Xfr_Received_File::DeleteTemporary() {
    DeleteFileA(m_temporaryPath);
    m_temporaryPath.Empty();
}
