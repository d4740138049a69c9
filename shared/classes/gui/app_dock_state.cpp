// App_DockState: a docking layout as a registry record.
#include "classes/gui/app_dock_state.h"

#include "classes/base/gfccast.h"
#include "classes/base/stm_manip.h"

namespace {

// Archive bytes go through memory files that grow in steps of this.
constexpr UINT kGrowBytes = 1024;
constexpr UINT kChunk = 1024;

}  // namespace

App_Archive::App_Archive(CFile* file, Direction direction)
    : CArchive(file, direction == Direction::Load ? CArchive::load : CArchive::store, 4096) {}

App_DockState::App_DockState(const App_DockState& other)
    : DTKDockState(other.m_pManager), Gfc_Contained(other), Gfc_Registry_Interface(other), m_name(other.m_name) {
    // Goes through bytes because the layout's content is reached only through the toolkit's
    // Serialize.
    LoadBytes(other.StoreBytes());
}

App_DockState& App_DockState::operator=(const App_DockState& other) {
    if (this == &other) return *this;
    Gfc_Contained::operator=(other);
    Gfc_Registry_Interface::operator=(other);
    m_name = other.m_name;
    m_pManager = other.m_pManager;
    const Gfc_Buffer bytes = other.StoreBytes();
    // LoadBytes returns at once on empty bytes, so without Clear an empty source would leave the
    // old layout in place.
    Clear();
    LoadBytes(bytes);
    return *this;
}

// Serializes the layout into a memory file, then reads that file back in chunks through a loading
// archive.
Gfc_Buffer App_DockState::StoreBytes() const {
    CMemFile file(kGrowBytes);
    {
        App_Archive archive(&file, App_Archive::Direction::Store);
        // Storing reads the layout only.
        const_cast<App_DockState*>(this)->DTKDockState::Serialize(archive);
        // Close flushes the archive's buffer into the file; this has to happen before the file is
        // rewound and read.
        archive.Close();
    }
    file.SeekToBegin();
    Gfc_Buffer bytes;
    App_Archive archive(&file, App_Archive::Direction::Load);
    unsigned char chunk[kChunk];
    for (;;) {
        const UINT nRead = archive.Read(chunk, kChunk);
        if (nRead > 0) bytes.Append(chunk, static_cast<int>(nRead));
        // A short read marks the end: 2500 bytes arrive as 1024, 1024 and 452, while 2048 bytes
        // take a third read that returns 0.
        if (nRead < kChunk) break;
    }
    return bytes;
}

// The way back from StoreBytes: the bytes fill a memory file from which the base class loads
// itself. Nothing is cleared here, so operator= and Read call Clear beforehand.
void App_DockState::LoadBytes(const Gfc_Buffer& bytes) {
    if (bytes.GetLength() == 0) return;
    CMemFile file(kGrowBytes);
    {
        App_Archive archive(&file, App_Archive::Direction::Store);
        archive.Write(bytes.GetData(), static_cast<UINT>(bytes.GetLength()));
        archive.Close();
    }
    file.SeekToBegin();
    App_Archive archive(&file, App_Archive::Direction::Load);
    DTKDockState::Serialize(archive);
}

std::ostream& App_DockState::Write(std::ostream& os) const {
    // No field follows the separator after the buffer, but Read expects it there, so it belongs to
    // the stored form.
    return os << Stm_OutVersion(kVersion) << Stm_OutOpen << StoreBytes() << Stm_OutSeparator << Stm_OutClose
              << Stm_OutLineEnd;
}

std::istream& App_DockState::Read(std::istream& is) {
    Gfc_Buffer bytes;
    is >> Stm_InKnownVersion(kVersion) >> Stm_InOpen >> bytes;
    if (!is) return is;
    // Damaged archive bytes, or records no frame writes, fail the stream and leave the layout
    // as it was.
    try {
        // The bytes are first loaded into a scratch object with the same manager, so an exception
        // or a failed IsConsistent comes before Clear has touched this layout.
        App_DockState loaded(m_name);
        loaded.m_pManager = m_pManager;
        loaded.LoadBytes(bytes);
        if (!loaded.IsConsistent()) {
            is.setstate(std::ios::failbit);
            return is;
        }
        Clear();
        LoadBytes(bytes);
    } catch (CException* e) {
        // MFC exceptions caught by pointer are released with Delete.
        e->Delete();
        is.setstate(std::ios::failbit);
        return is;
    }
    return is >> Stm_InSeparator >> Stm_InClose >> Stm_InLineEnd;
}

// The layout takes no part, and the result tells only equal from different, so it gives no order
// to sort by.
int App_DockState::Compare(const Gfc_Contained& other) const {
    return m_name == Gfc_Reference_Cast<const App_DockState>(other).m_name ? 0 : 1;
}

Gfc_Contained* App_DockState::Clone(bool copyContents) const {
    return copyContents ? new App_DockState(*this) : new App_DockState;
}

void App_DockState::Assign(const Gfc_Contained& other) { *this = Gfc_Reference_Cast<const App_DockState>(other); }

// Built at the first call and then kept. Copying and assignment do not carry m_tableKey over, so a
// copy builds its own.
const CString& App_DockState::GetTableKey() {
    if (m_tableKey.IsEmpty()) m_tableKey = BuildTableKey("\\DockState");
    return m_tableKey;
}
