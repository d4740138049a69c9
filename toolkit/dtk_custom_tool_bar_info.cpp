// The customisable toolbar's saved title and buttons, in the profile and in an archive.
#include "dtk_custom_tool_bar_info.h"

#include "dtk_profile_bytes.h"

namespace {

// Keeps a toolbar's title and buttons as one state that can go to the profile or to an archive.
// Both storing paths cut a record's data at 255 bytes because its length travels in one byte. Both
// loading paths collect the records in a local list and hand it over only once the whole state has
// been read. m_bLeavesButtons is cleared at the start of a load and set when the state read must
// not replace the bar's own buttons.
const char kTitleKey[] = "Title";
const char kButtonsKey[] = "Buttons";
const size_t kRecordHead = 5;  // id (4) and length (1)

}  // namespace

// An id of 0x8001 with data AA BB becomes 01 80 00 00 02 AA BB: the id low byte first, the length,
// then the data.
std::vector<BYTE> DTKCustomToolBarInfoEx::ButtonsBytes() const {
    std::vector<BYTE> bytes;
    for (const Record& record : m_records) {
        for (int shift = 0; shift < 32; shift += 8) bytes.push_back(static_cast<BYTE>(record.nID >> shift));
        // Without the cap, 256 bytes would be stored with length 0, and ParseButtons would take
        // the data for the head of the next record.
        const size_t n = record.data.size() > 255 ? 255 : record.data.size();
        bytes.push_back(static_cast<BYTE>(n));
        bytes.insert(bytes.end(), record.data.begin(), record.data.begin() + static_cast<long>(n));
    }
    return bytes;
}

// Empty input is a valid state of no buttons: the loop never runs, pData is not read and the
// result is TRUE.
BOOL DTKCustomToolBarInfoEx::ParseButtons(const BYTE* pData, size_t cbData, std::vector<Record>& records) {
    records.clear();
    std::vector<Record> parsed;
    size_t pos = 0;
    while (pos < cbData) {
        // Comparing what is left, rather than pos plus a size, cannot wrap, since pos never passes
        // cbData. Four leftover bytes are refused, and so is a 1025th record.
        if (cbData - pos < kRecordHead || parsed.size() >= kMaxButtons) return FALSE;
        Record record;
        record.nID = static_cast<UINT>(pData[pos]) | static_cast<UINT>(pData[pos + 1]) << 8 |
                     static_cast<UINT>(pData[pos + 2]) << 16 | static_cast<UINT>(pData[pos + 3]) << 24;
        const size_t nLength = pData[pos + 4];
        pos += kRecordHead;
        if (cbData - pos < nLength) return FALSE;
        record.data.assign(pData + pos, pData + pos + nLength);
        pos += nLength;
        parsed.push_back(std::move(record));
    }
    records.swap(parsed);
    return TRUE;
}

BOOL DTKCustomToolBarInfoEx::SaveState(LPCTSTR lpszSection) {
    KvProfileSection section(lpszSection);
    if (!m_strTitle.IsEmpty()) section.WriteString(kTitleKey, m_strTitle);
    const std::vector<BYTE> bytes = ButtonsBytes();
    dtk_profile::WriteBytes(lpszSection, kButtonsKey, bytes.data(), bytes.size());
    return TRUE;
}

BOOL DTKCustomToolBarInfoEx::LoadState(LPCTSTR lpszSection, DTKDockState*) {
    const KvProfileSection section(lpszSection);
    m_records.clear();
    m_strTitle = section.ReadString(kTitleKey);
    m_bLeavesButtons = FALSE;
    std::vector<BYTE> bytes;
    const dtk_profile::BytesRead read = dtk_profile::ReadBytes(lpszSection, kButtonsKey, bytes, kMaxButtonsBytes);
    const bool bMissing = read == dtk_profile::BytesRead::Missing;
    // The order matters: the bytes are parsed only when the title fits and the read was not
    // refused.
    if (m_strTitle.GetLength() > kMaxTitle || read == dtk_profile::BytesRead::Refused ||
        !ParseButtons(bytes.data(), bytes.size(), m_records)) {
        m_strTitle.Empty();
        m_records.clear();
        m_bLeavesButtons = TRUE;
        return FALSE;
    }
    // No "Buttons" value at all (not written by a bar): the bar keeps its buttons.
    if (bMissing) m_bLeavesButtons = TRUE;
    return TRUE;
}

void DTKCustomToolBarInfoEx::Serialize(CArchive& ar, DTKDockState*) {
    if (ar.IsStoring()) {
        ar << m_strTitle;
        ar << static_cast<DWORD>(m_records.size());
        for (const Record& record : m_records) {
            const size_t n = record.data.size() > 255 ? 255 : record.data.size();
            ar << static_cast<DWORD>(record.nID) << static_cast<BYTE>(n);
            // An empty vector may give a null data pointer, so nothing is written for it.
            if (n) ar.Write(record.data.data(), static_cast<UINT>(n));
        }
        return;
    }
    m_records.clear();
    m_bLeavesButtons = FALSE;
    CString title;
    ar >> title;
    DWORD nCount = 0;
    ar >> nCount;
    // Checked before the vector is sized, so a damaged count cannot ask for a huge allocation.
    if (title.GetLength() > kMaxTitle || nCount > kMaxButtons) {
        m_bLeavesButtons = TRUE;
        AfxThrowArchiveException(CArchiveException::badIndex);
    }
    std::vector<Record> records(nCount);
    for (Record& record : records) {
        DWORD nID = 0;
        BYTE nLength = 0;
        ar >> nID >> nLength;
        record.nID = nID;
        record.data.resize(nLength);
        // CArchive::Read reports a short read by its count and does not throw, hence the
        // comparison. The flag is set first because the throw does not return.
        if (nLength && ar.Read(record.data.data(), nLength) != nLength) {
            m_bLeavesButtons = TRUE;
            AfxThrowArchiveException(CArchiveException::endOfFile);
        }
    }
    m_strTitle = title;
    m_records.swap(records);
}
