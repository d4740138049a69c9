// Ftr_Virus_Filter: the push stage of a receive chain that scans every byte written through it
// for virus signatures before passing the bytes on unchanged. A hit throws Exc_Virus_Found
// out of Write, before the bytes that completed the pattern reach the next stage, which ends
// the transfer.
//
// The filter is loaded once from the signature file, then Reset before each file: the reset
// starts the executable-header check, which moves the scan's base offset to a program's entry
// offset as soon as the header gives it. A filter that was never loaded scans with an empty
// search and finds nothing; the first such filter reset in the process writes a note to the
// exception log, so that a missing signature file does not switch scanning off unnoticed.
#pragma once

#include "classes/transport/datapath/ftr_exe_header.h"
#include "classes/base/ftr_filter.h"
#include "classes/transport/datapath/ftr_virus_scan.h"

class Ftr_Virus_Filter : public Ftr_PushFilter {
public:
    Ftr_Virus_Filter() = default;
    explicit Ftr_Virus_Filter(Ftr_PushFilter* pushNext) : Ftr_PushFilter(pushNext) {}

    // Loads the signature file (an LZW stream, see ftr_virus_scan.h for its content) unless a
    // load has already succeeded, and returns the load result: 1 once loaded, 0 when the
    // progress callback cancelled. A file that cannot be opened throws Exc_File_Error with
    // the cause file-not-found and the path; a damaged file throws Exc_Bad_Data naming the
    // path and what is wrong. A failed load leaves the filter unloaded.
    int Load(const char* path, const Utl_Pattern_Search::Progress& progress = Utl_Pattern_Search::Progress());
    int GetLoadResult() const { return m_loadResult; }

    // Unless bypassed: the scan's reset and a fresh header check. With propagate set, the
    // push next is reset as well.
    void Reset(const int& propagate) override;
    // Passes the flush on to the push next when propagate is set.
    void Flush(const int& commit, const int& propagate) override;
    // Unless bypassed, scans the bytes in order (each through the header check while that
    // runs); then writes them unchanged to the push next and returns its result (all of them
    // count as taken when there is none).
    int Write(const void* data, int length) override;
    using Ftr_PushFilter::Write;

    const Ftr_Virus_Scan& GetScan() const { return m_scan; }

    // Lets the next reset of an unloaded filter write its note again (for tests).
    static void ForgetUnloadedNote();

private:
    Ftr_Virus_Scan m_scan;
    int m_loadResult = 0;
    Ftr_Executable_Header m_header;
};
