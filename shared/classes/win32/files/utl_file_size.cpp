/*
 * Keeps a byte count and renders it on request. GetText picks the formatter by mode, and the
 * formatters build their result in m_text, taking the unit through LoadUnit and m_unitText. Both
 * strings belong to the object, so a returned reference shows new content after the next call.
 * Streams carry only the size, not the mode or the zero flag.
 */
#include "classes/win32/files/utl_file_size.h"

#include <cstring>

#include "classes/base/gfc_string_util.h"
#include "classes/base/stm_manip.h"

// Only the size changes; mode and zero flag stay, whereas copy assignment takes them over from the
// other object.
Utl_File_Size& Utl_File_Size::operator=(DWORD size) {
    m_size = static_cast<unsigned long long>(size);
    return *this;
}

Utl_File_Size& Utl_File_Size::operator=(const WIN32_FIND_DATAA& found) {
    if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
        m_size = 0ULL;
    else
        m_size = Gfc_uInt64(found.nFileSizeLow, found.nFileSizeHigh);
    return *this;
}

Utl_File_Size& Utl_File_Size::operator+=(const Utl_File_Size& other) {
    m_size += other.m_size;
    return *this;
}

std::istream& Utl_File_Size::Read(std::istream& is) {
    std::istream::sentry ok(is);
    if (!ok) return is;
    // Parsed into a local, so a failed read leaves the old size in place.
    Gfc_uInt64 size;
    is >> Stm_InOpen >> size >> Stm_InClose;
    if (is) m_size = size;
    return is;
}

std::ostream& Utl_File_Size::Write(std::ostream& os) const {
    std::ostream::sentry ok(os);
    if (!ok) return os;
    os << Stm_OutOpen << m_size << Stm_OutClose;
    if (os.flags() & std::ios::unitbuf) os.flush();
    return os;
}

int Utl_File_Size::Compare(const Utl_File_Size& other) const { return m_size.Compare(other.m_size); }

const CString& Utl_File_Size::LoadUnit(UINT id, const char* builtIn) {
    if (!m_unitText.LoadString(id)) m_unitText = builtIn;
    return m_unitText;
}

const CString& Utl_File_Size::GetText() {
    m_text.Empty();
    if (m_skipZero && m_size.GetValue() == 0) return m_text;
    switch (m_mode) {
    case modeReadable:
        FormatReadable();
        break;
    case modeGrouped:
        m_text = Gfc_FormatNumberGrouped(m_size);
        break;
    case modeKilobytes:
        FormatKilobytes();
        break;
    default:
        break;
    }
    return m_text;
}

void Utl_File_Size::FormatReadable() {
    static const struct {
        UINT id;
        const char* builtIn;
    } units[] = {
        {idsKilobytes, "KB"}, {idsMegabytes, "MB"}, {idsGigabytes, "GB"},
        {idsTerabytes, "TB"}, {idsPetabytes, "PB"}, {idsExabytes, "EB"},
    };
    const unsigned long long size = m_size.GetValue();
    unsigned long long quotient = size;
    // Keeps the value from before the last division, which still holds the fraction that the
    // integer quotient loses.
    unsigned long long previous = size;
    int steps = 0;  // each step is a factor of 1024
    // Exactly 1024 takes no step and shows as "1024 bytes". For 1536 there is one step, previous
    // stays 1536 and the value becomes 1.5, shown as "1.50KB".
    while (quotient > 1024) {
        previous = quotient;
        quotient /= 1024;
        ++steps;
    }
    if (steps == 0) {
        // Without a step the size is at most 1024, so it fits an int.
        m_text.Format("%d", static_cast<int>(size));
        m_text += size == 1 ? LoadUnit(idsByte, " byte") : LoadUnit(idsBytes, " bytes");
        return;
    }
    // previous is below 1025 * 1024, so the value lies below 1025 in the unit of the step.
    float value = static_cast<float>(previous) / 1024.0f;
    if (value >= 1000.0f) {
        // "1000KB" is shown as "0.97MB": never more than three digits before the point.
        value /= 1024.0f;
        ++steps;
    }
    CString digits;
    // The six decimals of %f leave enough characters to cut: 1.500000 gives "1.50" and 12.345
    // gives "12.3", while 512.7 gives "512" because a fourth character would be a bare point.
    digits.Format("%f", static_cast<double>(value));
    // Cut, not rounded: 1.999 shows as 1.99, never as 2.00.
    m_text = digits.Left(value < 100.0f ? 4 : 3);
    // The largest 64-bit size takes six steps, so the index ends at the exabytes entry.
    m_text += LoadUnit(units[steps - 1].id, units[steps - 1].builtIn);
}

void Utl_File_Size::FormatKilobytes() {
    const unsigned long long size = m_size.GetValue();
    // Any part of a kilobyte counts as a whole one, even at an exact multiple.
    const unsigned long long kilobytes = size == 0 ? 0 : size / 1024 + 1;
    m_text = Gfc_FormatNumberGrouped(Gfc_uInt64(kilobytes));
    m_text += LoadUnit(idsKilobytes, "KB");
}
