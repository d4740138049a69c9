#include "fileexchange/fileexchange_virus_cache.h"

#include <memory>

#include "classes/base/exc_base.h"
#include "classes/base/osc_sync.h"
#include "classes/win32/transport/datapath/ftr_virus_filter.h"

namespace {

Osc_CriticalSection& CacheLock() {
    static Osc_CriticalSection lock;
    return lock;
}

struct Cache {
    Ftr_Virus_Filter* slot = nullptr;
    CString signatureFile;
    int loads = 0;
};

Cache& TheCache() {
    static Cache cache;
    return cache;
}

CString ProgramSignatureFile() {
    char path[MAX_PATH] = {};
    const DWORD length = ::GetModuleFileNameA(nullptr, path, MAX_PATH);
    CString folder(path, length < MAX_PATH ? static_cast<int>(length) : 0);
    const int slash = folder.ReverseFind('\\');
    return (slash >= 0 ? folder.Left(slash + 1) : CString()) + "CORVAL.DAT";
}

}  // namespace

Ftr_Virus_Filter* FileExchange_GetVirusFilter() {
    Osc_Lock hold(CacheLock());
    Cache& cache = TheCache();
    if (Ftr_Virus_Filter* cached = cache.slot) {
        cache.slot = nullptr;
        cached->Reset(0);
        return cached;
    }
    std::unique_ptr<Ftr_Virus_Filter> filter(new Ftr_Virus_Filter);
    const CString path = cache.signatureFile.IsEmpty() ? ProgramSignatureFile() : cache.signatureFile;
    ++cache.loads;
    try {
        filter->Load(path);
    } catch (CException* e) {
        // An unloaded filter scans nothing and says so in the log at its first reset; the
        // file is still received.
        Exc_EndException(e, __FILE__, __LINE__);
    }
    return filter.release();
}

void FileExchange_ReleaseVirusFilter(Ftr_Virus_Filter* filter) {
    if (!filter) return;
    Osc_Lock hold(CacheLock());
    Cache& cache = TheCache();
    if (!cache.slot && filter->GetLoadResult() == 1) {
        filter->SetPushNext(nullptr);
        cache.slot = filter;
    } else {
        delete filter;
    }
}

void FileExchange_SetSignatureFile(const CString& path) {
    Osc_Lock hold(CacheLock());
    TheCache().signatureFile = path;
}

int FileExchange_GetSignatureLoadCount() {
    Osc_Lock hold(CacheLock());
    return TheCache().loads;
}

void FileExchange_DropVirusCache() {
    Osc_Lock hold(CacheLock());
    delete TheCache().slot;
    TheCache().slot = nullptr;
}
