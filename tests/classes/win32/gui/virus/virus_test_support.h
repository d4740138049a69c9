// Signature files for the virus tests: the shipped test set, and files written by the
// signature-file tool from a list given in the test.
#pragma once

#include <gtest/gtest.h>

#include <afx.h>

#include <sstream>
#include <string>

#include "classes/base/exc_runtime.h"
#include "classes/win32/transport/datapath/ftr_virus_filter.h"
#include "tools/sigfile/sig_list.h"

namespace kv_test {

// The standard anti-virus test file, 68 bytes.
inline const std::string& EicarText() {
    static const std::string text = "X5O!P%@AP[4\\PZX54(P^)7CC)7}$EICAR-STANDARD-ANTIVIRUS-TEST-FILE!$H+H*";
    return text;
}

// A file of the source tree under its Windows name.
inline CString SourceDataPath(const char* name) { return CString("Z:") + KV_TEST_DATA_DIR + "/" + name; }

// The shipped test signature file.
inline CString ShippedSignatureFile() { return SourceDataPath("CORVAL.DAT"); }

// Writes a signature file from the list text; fails with the tool's reason when it refuses
// the list or cannot write the file.
[[nodiscard]] inline ::testing::AssertionResult WriteSignatureFile(const std::string& list, const CString& path) {
    std::istringstream text(list);
    Ftr_Virus_Scan scan;
    std::string error;
    if (!Sig_ReadList(text, scan, error)) return ::testing::AssertionFailure() << "the list is refused: " << error;
    if (!Sig_WriteSignatureFile(scan, path, error))
        return ::testing::AssertionFailure() << "the file is not written: " << error;
    return ::testing::AssertionSuccess();
}

// The name of the virus the filter reports for the bytes written in pieces of the given
// size, or "" when they pass; written: what reached the next stage.
inline std::string PushThrough(Ftr_Virus_Filter& filter, const std::string& bytes, std::size_t piece) {
    filter.Reset(1);
    try {
        for (std::size_t at = 0; at < bytes.size(); at += piece) {
            const std::size_t length = std::min(piece, bytes.size() - at);
            filter.Write(bytes.data() + at, static_cast<int>(length));
        }
    } catch (Exc_Virus_Found* e) {
        const std::string name = static_cast<LPCTSTR>(e->GetVirusName());
        e->Delete();
        return name;
    }
    return std::string();
}

}  // namespace kv_test
