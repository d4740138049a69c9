/*
 * Turns raw counts into the progress window's texts and bar positions. The functions keep no state
 * between calls. A size pair takes its unit from the total, so both numbers share it, and bar
 * positions go through Xfr_MulDiv because a large count times 65535 can exceed 64 bits.
 */
#include "xfrprogress/xfr_progress_texts.h"

namespace {

constexpr std::uint64_t kKilobyte = 1024;
constexpr std::uint64_t kMegabyte = 1024 * 1024;

// Rounds up without adding 1023 first, which could overflow: 1024 bytes give 1, 1025 give 2.
std::uint64_t WholeKilobytes(std::uint64_t bytes) { return bytes / kKilobyte + (bytes % kKilobyte ? 1 : 0); }

}  // namespace

std::uint64_t Xfr_MulDiv(std::uint64_t value, std::uint32_t multiplier, std::uint64_t divisor) {
    if (divisor == 0) return 0;
    // The product as 96 bits (high 32, low 64), then long division bit by bit.
    const std::uint64_t lowPart = (value & 0xFFFFFFFFu) * multiplier;
    const std::uint64_t highPart = (value >> 32) * multiplier;
    std::uint64_t low = lowPart + (highPart << 32);
    // The sum is smaller than lowPart exactly when it wrapped, and that carry belongs in the high
    // half.
    std::uint64_t high = (highPart >> 32) + (low < lowPart ? 1 : 0);
    std::uint64_t quotient = 0, remainder = 0;
    for (int bit = 127; bit >= 0; --bit) {
        const std::uint64_t next = bit >= 64 ? (high >> (bit - 64)) & 1 : (low >> bit) & 1;
        // Saved before the shift drops it. With the carry the true remainder exceeds 64 bits and
        // so the divisor, and the wrapping subtraction still leaves the right value.
        const bool carry = (remainder >> 63) != 0;
        remainder = (remainder << 1) | next;
        if (carry || remainder >= divisor) {
            remainder -= divisor;
            if (bit < 64) quotient |= std::uint64_t(1) << bit;
        }
    }
    return quotient;
}

int Xfr_BarPosition(std::uint64_t done, std::uint64_t size) {
    if (size == 0) return 0;
    if (done >= size) return kXfr_ProgressBarMaximum;
    // Rounds down, so 512 of 1024 gives 32767 and the full 65535 appears only when done reaches
    // size.
    return static_cast<int>(Xfr_MulDiv(done, kXfr_ProgressBarMaximum, size));
}

CString Xfr_SizeText(std::uint64_t done, std::uint64_t size, const Xfr_Progress_Formats& formats) {
    CString text;
    if (size < kKilobyte) {
        text.Format(formats.bytes, static_cast<int>(done < size ? done : size), static_cast<int>(size));
    } else if (size < kMegabyte) {
        // 1536 of 4096 bytes reads "2k of 4k". The done count is not held to the size here, only
        // to what an int can take.
        const std::uint64_t shownDone = WholeKilobytes(done);
        text.Format(formats.kilobytes, static_cast<int>(shownDone > 0x7FFFFFFF ? 0x7FFFFFFF : shownDone),
                    static_cast<int>(WholeKilobytes(size)));
    } else {
        text.Format(formats.megabytes, static_cast<double>(done) / kMegabyte, static_cast<double>(size) / kMegabyte);
    }
    return text;
}

CString Xfr_FileCountText(unsigned current, unsigned count, const Xfr_Progress_Formats& formats) {
    CString text;
    text.Format(formats.files, static_cast<int>(current), static_cast<int>(count));
    return text;
}

CString Xfr_SecondsText(std::uint64_t seconds) {
    CString text;
    const std::uint64_t hours = seconds / 3600;
    // Hours are capped to fit the 32-bit field and widen past two digits; 3725 seconds give
    // 01:02:05.
    text.Format("%02lu:%02u:%02u", static_cast<unsigned long>(hours > 0xFFFFFFFFu ? 0xFFFFFFFFu : hours),
                static_cast<unsigned>((seconds / 60) % 60), static_cast<unsigned>(seconds % 60));
    return text;
}

CString Xfr_ThroughputText(std::uint64_t hundredthsOfKbps) {
    CString text;
    // 2880 hundredths read "28.8".
    text.Format("%.1f", static_cast<double>(hundredthsOfKbps) * 0.01);
    return text;
}
