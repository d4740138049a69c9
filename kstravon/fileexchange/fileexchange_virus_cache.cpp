#include "fileexchange/fileexchange_virus_cache.h"

#include <memory>

#include "classes/base/exc_base.h"
#include "classes/base/osc_hook.h"
#include "classes/base/osc_sync.h"
#include "classes/win32/gui/virus/thd_vsigload.h"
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

Ftr_Virus_Filter* FileExchange_GetVirusFilter(CString* problem) {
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
    CString told;
    Thd_VSigLoad loader(filter.get(), nullptr);
    loader.SetSignatureFile(path);
    // The receive tells its user itself, once a call: a box on the loader's thread would
    // hold the receive until someone closes it.
    loader.SetTellsProblem(false);
    if (loader.CreateThreadUnderCaller()) {
        loader.WaitForDeath(INFINITE);
        told = loader.GetProblem();
    } else {
        try {
            if (!filter->Load(path))
                told.FormatMessage("Loading the Virus Signature file %1 was cancelled; received files are not scanned for viruses.",
                                   static_cast<LPCTSTR>(path));
        } catch (CException* e) {
            // An unloaded filter scans nothing; the receive says so.
            told.FormatMessage("Kestravon cannot find the Virus Signature file, %1.", static_cast<LPCTSTR>(path));
            Exc_EndException(e, __FILE__, __LINE__);
        }
    }
    if (problem) *problem = filter->GetLoadResult() == 1 ? CString() : told;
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
