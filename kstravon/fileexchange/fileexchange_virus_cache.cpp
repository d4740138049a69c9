#include "fileexchange/fileexchange_virus_cache.h"

#include <memory>

#include "classes/base/exc_base.h"
#include "classes/base/osc_hook.h"
#include "classes/base/osc_sync.h"
#include "classes/win32/transport/datapath/ftr_virus_filter.h"

namespace {

// One loaded signature set kept for the next transfer, under its lock; never destroyed, as
// transfer threads may still hand theirs back while the process ends.
struct Cache {
    Osc_CriticalSection lock;
    Ftr_Virus_Filter* slot OSC_GUARDED_BY(lock) = nullptr;
    CString signatureFile OSC_GUARDED_BY(lock);
    int loads OSC_GUARDED_BY(lock) = 0;
};

Cache& TheCache() { return Osc_Process_Wide<Cache>(); }

CString ProgramSignatureFile() {
    char path[MAX_PATH] = {};
    const DWORD length = ::GetModuleFileNameA(nullptr, path, MAX_PATH);
    CString folder(path, length < MAX_PATH ? static_cast<int>(length) : 0);
    const int slash = folder.ReverseFind('\\');
    return (slash >= 0 ? folder.Left(slash + 1) : CString()) + "CORVAL.DAT";
}

}  // namespace

Ftr_Virus_Filter* FileExchange_GetVirusFilter() {
    Cache& cache = TheCache();
    Osc_Lock hold(cache.lock);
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
    Cache& cache = TheCache();
    Osc_Lock hold(cache.lock);
    if (!cache.slot && filter->GetLoadResult() == 1) {
        filter->SetPushNext(nullptr);
        cache.slot = filter;
    } else {
        delete filter;
    }
}

void FileExchange_SetSignatureFile(const CString& path) {
    Cache& cache = TheCache();
    Osc_Lock hold(cache.lock);
    cache.signatureFile = path;
}

int FileExchange_GetSignatureLoadCount() {
    Cache& cache = TheCache();
    Osc_Lock hold(cache.lock);
    return cache.loads;
}

void FileExchange_DropVirusCache() {
    Cache& cache = TheCache();
    Osc_Lock hold(cache.lock);
    delete cache.slot;
    cache.slot = nullptr;
}
