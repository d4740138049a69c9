/*
 * Loads virus signatures and runs written bytes through the scan before handing them to the next
 * stage. Load fills the search, Reset prepares scan and header check for a new file, and Write
 * feeds both. While the header check runs, bytes go singly so that it can move the scan's base
 * offset in time.
 */
#include "classes/win32/transport/datapath/ftr_virus_filter.h"

#include <atomic>

#include "classes/base/exc_runtime.h"
#include "classes/base/exc_base.h"
#include "classes/win32/transport/datapath/stm_decompression_stream.h"

namespace {

std::atomic<bool> g_unloadedNoted{false};

// Once per process: a receive chain scans with an empty search.
void NoteUnloadedFilter() {
    // The exchange sets the flag and returns its old value in one step, so of several threads
    // arriving together just one writes the note.
    if (g_unloadedNoted.exchange(true)) return;
    EXC_END(new Exc_Bad_Data("Ftr_Virus_Filter",
                             "No virus signatures are loaded: received files are not scanned for viruses"));
}

}  // namespace

void Ftr_Virus_Filter::ForgetUnloadedNote() { g_unloadedNoted = false; }

int Ftr_Virus_Filter::Load(const char* path, const Utl_Pattern_Search::Progress& progress) {
    // A failed or cancelled load leaves the result at 0, so a later call tries again.
    if (m_loadResult) return m_loadResult;
    Stm_Decompression_Stream is(path);
    if (!is.good()) EXC_THROW(new Exc_File_Error(CFileException::fileNotFound, path, -1));
    m_scan.SetProgress(progress);
    const bool loaded = m_scan.Read(is);
    // The callback serves this load only and is taken out before the outcome is examined.
    m_scan.SetProgress(Utl_Pattern_Search::Progress());
    if (loaded) {
        m_loadResult = 1;
        return m_loadResult;
    }
    if (is.bad() && !is.IsDamaged()) return 0;  // cancelled
    // The decompressor's own finding comes first: what the reader then saw was a cut stream.
    const CString reason = is.IsDamaged() ? CString("the compressed data are damaged") : m_scan.GetLoadError();
    EXC_THROW(new Exc_Bad_Data(CString("Virus signature file ") + path, reason));
}

void Ftr_Virus_Filter::Reset(const int& propagate) {
    if (!GetBypass()) {
        if (!m_loadResult) NoteUnloadedFilter();
        m_scan.Reset();
        m_header.Reset();
    }
    if (propagate && GetPushNext()) GetPushNext()->Reset(propagate);
}

void Ftr_Virus_Filter::Flush(const int& commit, const int& propagate) {
    if (propagate && GetPushNext()) GetPushNext()->Flush(commit, propagate);
}

int Ftr_Virus_Filter::Write(const void* data, int length) {
    if (!GetBypass() && length > 0) {
        const unsigned char* bytes = static_cast<const unsigned char*>(data);
        int done = 0;
        // If the header check ends after 200 bytes of a 1000-byte write, this loop scans those 200
        // and ScanBlock the other 800. Once the check is over, whole writes go to ScanBlock.
        for (; done < length && m_header.IsChecking(); ++done) {
            std::uint32_t entry = 0;
            // Set before the scan of the same byte, so that this byte is already matched against
            // the new base.
            if (m_header.Step(bytes[done], entry)) m_scan.SetEntryOffset(entry);
            m_scan.Scan(bytes[done]);
        }
        m_scan.ScanBlock(bytes + done, length - done);
    }
    return GetPushNext() ? GetPushNext()->Write(data, length) : length;
}
