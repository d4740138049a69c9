/*
 * Keeps margins, a font and two printer blocks, and converts the blocks between global memory
 * handles, byte buffers and a text stream. The constructor copies the dialog's blocks while they
 * are locked and keeps only those that pass the checks. Read and the setters store blocks without
 * these checks, so the two handle makers test them again before allocating. Read collects all
 * fields in locals and assigns them only once the whole text has been read without failure.
 */
#include "classes/gui/gui_page_setup_settings.h"

#include <cstddef>
#include <cstring>

#include "classes/base/gfccast.h"
#include "classes/base/stm_manip.h"
#include "classes/base/stm_number.h"

namespace {

// The public part of a DEVMODE a block must hold: up to and with dmFields.
constexpr int kMinDevModeSize = static_cast<int>(offsetof(DEVMODEA, dmFields) + sizeof(DWORD));
// The four offsets of a DEVNAMES block.
constexpr int kDevNamesHeader = static_cast<int>(sizeof(DEVNAMES));

// Low byte first: the bytes 0x08 0x01 give 264. Nothing is checked here, so the caller must know
// that offset + 1 lies inside the block.
WORD WordAt(const unsigned char* block, int offset) {
    return static_cast<WORD>(block[offset] | (block[offset + 1] << 8));
}

// The length of the zero-ended string at offset, or -1 when no zero ends it before length.
int StringLength(const unsigned char* block, int offset, int length) {
    // An offset below 8 would point into the header itself, and one at length or beyond would lie
    // outside the block.
    if (offset < kDevNamesHeader || offset >= length) return -1;
    // The search is limited to the bytes left in the block, so a string without a zero ends the
    // search at the block's end.
    const void* zero = std::memchr(block + offset, 0, static_cast<size_t>(length - offset));
    return zero ? static_cast<int>(static_cast<const unsigned char*>(zero) - (block + offset)) : -1;
}

// A block's bytes in a fresh moveable zero-filled global block; null when empty.
HGLOBAL NewHandle(const Gfc_Buffer& block) {
    // Callers must handle null: it stands for an empty block as well as for a failed allocation or
    // lock.
    if (block.GetLength() <= 0) return nullptr;
    HGLOBAL handle = ::GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, static_cast<SIZE_T>(block.GetLength()));
    if (!handle) return nullptr;
    if (void* bytes = ::GlobalLock(handle)) {
        std::memcpy(bytes, block.GetData(), static_cast<size_t>(block.GetLength()));
        ::GlobalUnlock(handle);
        return handle;
    }
    ::GlobalFree(handle);
    return nullptr;
}

// The bytes of a global block: at most its size; empty when the handle is null or unlockable.
class Locked_Block {
public:
    // Holds the lock for the object's lifetime, so bytes() must not be used after it is gone. The
    // handle itself stays the caller's and is not freed.
    explicit Locked_Block(HGLOBAL handle) : m_handle(handle) {
        if (!handle) return;
        m_bytes = static_cast<const unsigned char*>(::GlobalLock(handle));
        if (m_bytes) m_size = static_cast<SIZE_T>(::GlobalSize(handle));
    }
    ~Locked_Block() {
        // Unlocks only what was locked, so the lock count stays balanced when GlobalLock failed.
        if (m_bytes) ::GlobalUnlock(m_handle);
    }
    // A copy would unlock the same handle a second time.
    Locked_Block(const Locked_Block&) = delete;
    Locked_Block& operator=(const Locked_Block&) = delete;
    const unsigned char* bytes() const { return m_bytes; }
    // Capped at the largest int, because the callers compare and calculate in int.
    int size() const { return m_size > 0x7fffffff ? 0x7fffffff : static_cast<int>(m_size); }

private:
    HGLOBAL m_handle;
    const unsigned char* m_bytes = nullptr;
    SIZE_T m_size = 0;
};

}  // namespace

bool Gui_Page_Setup_Settings::isSoundDevMode(const void* block, int length) {
    if (!block || length < kMinDevModeSize || length > kMaxDevModeLength) return false;
    // Only the first kMinDevModeSize bytes are filled in, so only the fields up to and with
    // dmFields may be read from head.
    DEVMODEA head;
    std::memcpy(&head, block, static_cast<size_t>(kMinDevModeSize));
    // With dmSize 156 and dmDriverExtra 100, only a length of 256 passes. Both fields are 16 bits
    // wide, so their sum cannot overflow an int.
    return head.dmSize >= kMinDevModeSize && static_cast<int>(head.dmSize) + head.dmDriverExtra == length;
}

bool Gui_Page_Setup_Settings::isSoundDevNames(const void* block, int length) {
    if (!block || length < kDevNamesHeader || length > kMaxDevNamesLength) return false;
    const unsigned char* bytes = static_cast<const unsigned char*>(block);
    // The offsets of the driver, device and output names are the words at bytes 0, 2 and 4; the
    // fourth word is a flag field and is not tested.
    for (int field = 0; field < 3; ++field)
        if (StringLength(bytes, WordAt(bytes, field * 2), length) < 0) return false;
    return true;
}

int Gui_Page_Setup_Settings::storedDevNamesLength(const void* block, int available) {
    // Looks no further than the largest length allowed, so a bigger global block still passes if
    // its names end within that range.
    if (!isSoundDevNames(block, available > kMaxDevNamesLength ? kMaxDevNamesLength : available)) return 0;
    const unsigned char* bytes = static_cast<const unsigned char*>(block);
    const int last = WordAt(bytes, 0) > WordAt(bytes, 2) ? WordAt(bytes, 0) : WordAt(bytes, 2);
    const int largest = last > WordAt(bytes, 4) ? last : WordAt(bytes, 4);
    // With offsets 8, 17 and 30 and "LPT1:" at 30, this gives 30 + 5 + 1 + 8 = 44. The check above
    // has already found a zero for this string, so StringLength cannot return -1 here.
    const int length = largest + StringLength(bytes, largest, available) + 1 + kDevNamesHeader;
    return length > kMaxDevNamesLength ? 0 : length;
}

Gui_Page_Setup_Settings::Gui_Page_Setup_Settings(const PAGESETUPDLGA& data, const LOGFONTA& font)
    : m_left(data.rtMargin.left),
      m_top(data.rtMargin.top),
      m_right(data.rtMargin.right),
      m_bottom(data.rtMargin.bottom),
      m_font(font) {
    {
        Locked_Block devMode(data.hDevMode);
        if (devMode.size() >= kMinDevModeSize) {
            DEVMODEA head;
            std::memcpy(&head, devMode.bytes(), static_cast<size_t>(kMinDevModeSize));
            // The length comes from the header, not from GlobalSize, which may be larger than the
            // size that was asked for.
            const int length = head.dmSize + head.dmDriverExtra;
            // The comparison with the locked size comes first, so that Assign cannot read past the
            // global block.
            if (length <= devMode.size() && isSoundDevMode(devMode.bytes(), length))
                m_devMode.Assign(devMode.bytes(), length);
        }
    }
    Locked_Block devNames(data.hDevNames);
    // A null or unlockable handle arrives here as null bytes and size 0, gives length 0, and
    // leaves m_devNames empty.
    if (const int length = storedDevNamesLength(devNames.bytes(), devNames.size())) {
        // The stored length runs past the names; the bytes beyond the system's block are zeros.
        Gfc_Buffer block(static_cast<unsigned char>(0), length);
        // If the global block has 36 bytes and the length is 44, 36 are copied and the last 8 stay
        // zero.
        std::memcpy(block.GetBuffer(length), devNames.bytes(),
                    static_cast<size_t>(length < devNames.size() ? length : devNames.size()));
        m_devNames = block;
    }
}

RECT Gui_Page_Setup_Settings::getMargins() const { return RECT{m_left, m_top, m_right, m_bottom}; }

void Gui_Page_Setup_Settings::setMargins(const RECT& margins) {
    m_left = margins.left;
    m_top = margins.top;
    m_right = margins.right;
    m_bottom = margins.bottom;
}

HGLOBAL Gui_Page_Setup_Settings::newDevModeHandle() const {
    if (!isSoundDevMode(m_devMode.GetData(), m_devMode.GetLength())) return nullptr;
    return NewHandle(m_devMode);
}

HGLOBAL Gui_Page_Setup_Settings::newDevNamesHandle() const {
    if (!isSoundDevNames(m_devNames.GetData(), m_devNames.GetLength())) return nullptr;
    return NewHandle(m_devNames);
}

std::ostream& Gui_Page_Setup_Settings::Write(std::ostream& os) const {
    os << Stm_OutVersion(m_version) << Stm_OutOpen << m_font << Stm_OutSeparator;
    // The order is top, bottom, left, right, unlike that of RECT, and the loop in Read must match
    // it.
    for (int margin : {m_top, m_bottom, m_left, m_right}) os << margin << Stm_OutSeparator;
    return os << m_devMode << Stm_OutSeparator << m_devNames << Stm_OutClose;
}

std::istream& Gui_Page_Setup_Settings::Read(std::istream& is) {
    int version = kVersion;
    is >> Stm_InVersion(version) >> Stm_InOpen;
    if (!is) return is;
    // The locals start with the present values, so a record below version 1 changes nothing but
    // m_version.
    Gfc_LogFont font = m_font;
    int top = m_top, bottom = m_bottom, left = m_left, right = m_right;
    Gfc_Buffer devMode = m_devMode;
    Gfc_Buffer devNames = m_devNames;
    if (version >= 1) {
        is >> font >> Stm_InSeparator;
        for (int* margin : {&top, &bottom, &left, &right}) is >> Stm_InNumber(*margin) >> Stm_InSeparator;
        Gfc_ReadBuffer(is, devMode, kMaxDevModeLength) >> Stm_InSeparator;
        Gfc_ReadBuffer(is, devNames, kMaxDevNamesLength);
    }
    is >> Stm_InClose;
    // A failure in any field or at the closing mark ends here, before the first member is changed.
    if (!is) return is;
    m_version = version;
    m_font = font;
    m_top = top;
    m_bottom = bottom;
    m_left = left;
    m_right = right;
    m_devMode = devMode;
    m_devNames = devNames;
    return is;
}

int Gui_Page_Setup_Settings::Compare(const Gfc_Contained&) const { return 0; }

Gfc_Contained* Gui_Page_Setup_Settings::Clone(bool copyContents) const {
    return copyContents ? new Gui_Page_Setup_Settings(*this) : new Gui_Page_Setup_Settings;
}

void Gui_Page_Setup_Settings::Assign(const Gfc_Contained& other) {
    *this = Gfc_Reference_Cast<const Gui_Page_Setup_Settings>(other);
}

const CString& Gui_Page_Setup_Settings::GetTableKey() {
    // Built on the first call and kept for later ones.
    if (m_tableKey.IsEmpty()) m_tableKey = BuildTableKey(kTableName);
    return m_tableKey;
}
