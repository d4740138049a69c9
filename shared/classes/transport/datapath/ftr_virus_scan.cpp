/*
 * Runs file bytes through the inherited wild-card search and turns a hit into an Exc_Virus_Found
 * that carries the signature's name. The name comes from a binary search of m_signatures by
 * pattern, so that table must be in pattern order; Read sorts it. Read builds the new table aside
 * and installs it only once the search has loaded as well.
 */
#include "classes/base/exc_logic.h"
#include "classes/transport/datapath/ftr_virus_scan.h"

#include <algorithm>
#include <vector>

#include "classes/base/exc_runtime.h"
#include "classes/transport/datapath/utl_search_stored_io.h"

const char* const Ftr_Virus_Scan::kUnknownVirusName = "Unknown virus";

// Starts with an empty table rather than a null pointer, because the other methods use
// m_signatures unchecked.
Ftr_Virus_Scan::Ftr_Virus_Scan() : m_signatures(std::make_unique<Gfc_SdynArray<Ftr_Virus_Signature>>(0, 16)) {}

Ftr_Virus_Scan::~Ftr_Virus_Scan() = default;

void Ftr_Virus_Scan::ScanBlock(const unsigned char* data, int length) {
    while (length > 0) {
        int stepped = 0;
        // StepBlock reports in stepped how far it got, and the loop resumes from there. A hit
        // leaves by the exception, so the bytes after it are not searched.
        if (StepBlock(data, length, stepped)) ThrowFound();
        data += stepped;
        length -= stepped;
    }
}

bool Ftr_Virus_Scan::Reset() {
    // Keeps one file's entry offset from carrying over to the next.
    m_baseOffset = 1;
    return Utl_WildCard_Search::Reset();
}

// The offset may be any 32-bit value taken from a file: the sum wraps instead of overflowing.
void Ftr_Virus_Scan::SetEntryOffset(std::uint32_t entry) { m_baseOffset = static_cast<int>(entry + 1u); }

void Ftr_Virus_Scan::AddSignature(const Ftr_Virus_Signature& signature) {
    // Checked before the insert: signature 65,536 is still taken, the next one throws.
    if (static_cast<std::uint32_t>(m_signatures->GetCount()) >= kLargestSignatureCount)
        EXC_THROW(new Exc_Bad_Parameter("Ftr_Virus_Scan", "AddSignature", "signature",
                                        "more signatures than a signature file can hold"));
    m_signatures->Insert(signature);
}

int Ftr_Virus_Scan::FindSignature(const Gfc_Buffer& pattern) const {
    int low = 0;
    int high = m_signatures->GetCount();
    // Entries below low sort before the pattern, and those from high on do not. The loop thus ends
    // at the first entry not less than the pattern, which is the first of any duplicates; an empty
    // table gives -1.
    while (low < high) {
        const int mid = low + (high - low) / 2;
        if (m_signatures->GetAt(mid).pattern.Compare(pattern) < 0)
            low = mid + 1;
        else
            high = mid;
    }
    return low < m_signatures->GetCount() && m_signatures->GetAt(low).pattern.Compare(pattern) == 0 ? low : -1;
}

// A hit is a virus whether or not the table names it: a file the search found is never let
// through as clean because its name is missing.
void Ftr_Virus_Scan::ThrowFound() const {
    const int index = FindSignature(GetLastMatchResult());
    EXC_THROW(new Exc_Virus_Found(index >= 0 ? m_signatures->GetAt(index).name : CString(kUnknownVirusName)));
}

bool Ftr_Virus_Scan::Read(std::istream& is) {
    CString error;
    Utl_Search_Reader in(is, error);
    std::uint32_t count = 0;
    std::vector<Ftr_Virus_Signature> signatures;
    bool read = is ? in.Count(count, kLargestSignatureCount, "signature count")
                   : in.Refuse("the stream had failed before the signatures were read");
    for (std::uint32_t index = 0; read && index < count; ++index) {
        CString place;
        place.Format("signature %lu", static_cast<unsigned long>(index));
        in.At(place);
        // The table grows as signatures arrive: a damaged count costs no more than the data.
        signatures.emplace_back();
        read = signatures.back().Read(is, in);
        if (read && index % kSignaturesPerProgressStep == 0 && Cancelled(index, count)) read = in.Cancel();
    }
    in.At("");
    // Sent even when count is 0, so that a load without signatures still closes this phase of the
    // progress display.
    if (read && Cancelled(count, 0)) read = in.Cancel();
    if (!read) {
        SetLoadError(error);
        return false;
    }
    is >> static_cast<Utl_WildCard_Search&>(*this);
    if (!is) return false;  // the search has said why
    // Both parts have loaded; until here the old table was untouched. The stable sort keeps
    // signatures with equal patterns in file order, so FindSignature returns the one stored first.
    std::stable_sort(signatures.begin(), signatures.end());
    auto table = std::make_unique<Gfc_SdynArray<Ftr_Virus_Signature>>(static_cast<int>(signatures.size()), 16);
    for (std::size_t i = 0; i < signatures.size(); ++i) (*table)[static_cast<int>(i)] = std::move(signatures[i]);
    m_signatures = std::move(table);
    // Any match in progress belonged to the old search, so scanning starts afresh.
    Reset();
    return true;
}

// Must keep the order Read expects: count, signatures, search. After a Read the signatures go out
// sorted, which may differ from their order in the source.
void Ftr_Virus_Scan::Write(std::ostream& os) const {
    const int count = m_signatures->GetCount();
    Utl_Search_WriteU32(os, static_cast<std::uint32_t>(count));
    for (int i = 0; i < count; ++i) m_signatures->GetAt(i).Write(os);
    os << static_cast<const Utl_WildCard_Search&>(*this);
}
