// Ftr_Virus_Scan: the wild-card search over the signature file's patterns, fed the bytes of a
// received file. The search works on inverted bytes (the automaton's patterns, anchors and
// rule bytes hold the bitwise NOT of what is looked for), and its position rules count from
// the base offset: 1 for any file, the entry offset + 1 once the executable header has given
// one, so that a rule can place a pattern at a program's entry point.
//
// A hit names its signature by the match's result buffer, which equals the signature's
// pattern. Stored form (the decompressed content of the signature file; integers
// little-endian):
//   u32 signature count N (at most kLargestSignatureCount; together at most
//     kLargestSignatureBytes),
//   N signatures in the form of Ftr_Virus_Signature,
//   the wild-card search in the stored form of Utl_WildCard_Search.
// The signatures are sorted by pattern after loading. A stored form that cannot be loaded
// fails the stream, leaves the scan as it was and says why in GetLoadError.
#pragma once

#include <cstdint>
#include <istream>
#include <memory>
#include <ostream>

#include "classes/transport/datapath/ftr_virus_signature.h"
#include "classes/base/gfcsrtar.h"
#include "classes/transport/datapath/utl_wildcard_search.h"

class Ftr_Virus_Scan : public Utl_WildCard_Search {
public:
    static constexpr std::uint32_t kLargestSignatureCount = 1u << 16;
    // What the loaded signatures may take at most: their patterns and names, and
    // kSignatureOverhead for each; a file that would build more is refused as it is read.
    static constexpr std::uint64_t kLargestSignatureBytes = 16u << 20;
    static constexpr std::uint64_t kSignatureOverhead = 64;
    // Signatures loaded between two calls of the progress callback.
    static constexpr unsigned long kSignaturesPerProgressStep = 400;
    // The name a hit reports when the signature file has no signature for what was found.
    static const char* const kUnknownVirusName;

    Ftr_Virus_Scan();
    ~Ftr_Virus_Scan() override;

    // Feeds the inverted byte to the search; a hit throws Exc_Virus_Found with the name of the
    // signature found.
    void Scan(unsigned char c) {
        if (Step(static_cast<unsigned char>(~c))) ThrowFound();
    }
    // Scan of each byte in order, without a call per byte.
    void ScanBlock(const unsigned char* data, int length);

    // The base offset back to 1, and the search's reset.
    bool Reset() override;
    // Position rules count from the entry offset from now on.
    void SetEntryOffset(std::uint32_t entry);
    unsigned char ByteTransform(unsigned char c) const override { return static_cast<unsigned char>(~c); }
    int BaseOffset() const override { return m_baseOffset; }

    // Adds a signature to the table (the writer of the signature file makes scans this way).
    void AddSignature(const Ftr_Virus_Signature& signature);
    int GetSignatureCount() const { return m_signatures->GetCount(); }
    const Ftr_Virus_Signature& GetSignature(int index) const { return m_signatures->GetAt(index); }
    // The index of a signature with this pattern, or -1.
    int FindSignature(const Gfc_Buffer& pattern) const;

    // The stored form. Reading reports progress through the search's callback: (index, N)
    // after signatures 0, 400, 800 ..., (N, 0) after the last, then the search's own calls; a
    // non-zero answer cancels the load (badbit).
    bool Read(std::istream& is);
    void Write(std::ostream& os) const;

private:
    [[noreturn]] void ThrowFound() const;

    int m_baseOffset = 1;
    std::unique_ptr<Gfc_SdynArray<Ftr_Virus_Signature>> m_signatures;
};
