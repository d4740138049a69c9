// A small virus scan made by hand for the scanner's tests: a plain pattern, a pattern with a
// gap and one that must lie at the entry offset, each with its signature.
#pragma once

#include <sstream>
#include <string>

#include "classes/base/exc_runtime.h"
#include "classes/transport/datapath/ftr_virus_scan.h"
#include "search_test_buffers.h"

namespace kv_test {

// The search looks for inverted bytes.
inline Gfc_Buffer InvertedOf(const std::string& bytes) {
    Gfc_Buffer buffer;
    for (unsigned char c : bytes) buffer += static_cast<unsigned char>(~c);
    return buffer;
}

inline void AddHandMadeSignatures(Ftr_Virus_Scan& scan) {
    using Rule = Utl_WildCard_Search_Rule;
    scan.AddPattern(InvertedOf("virus"));
    scan.AddSignature(Ftr_Virus_Signature(InvertedOf("virus"), "Plain.Virus", 7));
    Utl_WildCard_Search_Node gap(InvertedOf("XY"), BufferOf("gap rule"));
    gap.AddRule(Rule(InvertedOf("AB"), 0, 3));
    scan.AddRuleNode(gap);
    scan.AddSignature(Ftr_Virus_Signature(BufferOf("gap rule"), "Gap.Virus", 8));
    Utl_WildCard_Search_Node entry(InvertedOf("EP"), BufferOf("entry rule"));
    entry.AddRule(Rule(Gfc_Buffer(), 0, 0, Rule::kPosition));
    scan.AddRuleNode(entry);
    scan.AddSignature(Ftr_Virus_Signature(BufferOf("entry rule"), "Entry.Virus", 9));
}

// The name of the virus the scan reports in the bytes, by single bytes or by one block; empty
// when none.
inline std::string VirusIn(Ftr_Virus_Scan& scan, const std::string& bytes, bool byBlock) {
    scan.Reset();
    try {
        const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
        if (byBlock)
            scan.ScanBlock(data, static_cast<int>(bytes.size()));
        else
            for (unsigned char c : bytes) scan.Scan(c);
    } catch (Exc_Virus_Found* e) {
        const std::string name = static_cast<LPCTSTR>(e->GetVirusName());
        e->Delete();
        return name;
    }
    return std::string();
}

inline std::string StoredScan(const Ftr_Virus_Scan& scan) {
    std::ostringstream os;
    scan.Write(os);
    return os.str();
}

inline bool ReadScan(Ftr_Virus_Scan& scan, const std::string& bytes) {
    std::istringstream is(bytes);
    return scan.Read(is);
}

}  // namespace kv_test
