// The figures of the transfer progress window as texts and bar positions, in exact 64-bit
// arithmetic (a file or a batch may be far larger than 4 GB):
//   - a size pair by the size: below 1024 "%d of %d" in bytes; below 1048576 "%dk of %dk" with
//     each number in whole kilobytes rounded up (0 stays 0k); above "%.2fM of %.2fM";
//   - a bar position from 0 to 65535 for done of size (0 for an empty file, 65535 when done);
//   - seconds as "HH:MM:SS"; hundredths of kbps as "%.1f"; "%d of %d" files.
#pragma once

#include <afx.h>

#include <cstdint>

struct Xfr_Progress_Formats {
    CString files = "%d of %d";
    CString bytes = "%d of %d";
    CString kilobytes = "%dk of %dk";
    CString megabytes = "%.2fM of %.2fM";
};

constexpr int kXfr_ProgressBarMaximum = 65535;

// floor(value * multiplier / divisor) without overflow; divisor 0 gives 0.
std::uint64_t Xfr_MulDiv(std::uint64_t value, std::uint32_t multiplier, std::uint64_t divisor);
// done of size on a 0..65535 bar (a done count above the size fills it).
int Xfr_BarPosition(std::uint64_t done, std::uint64_t size);
CString Xfr_SizeText(std::uint64_t done, std::uint64_t size, const Xfr_Progress_Formats& formats = Xfr_Progress_Formats());
CString Xfr_FileCountText(unsigned current, unsigned count, const Xfr_Progress_Formats& formats = Xfr_Progress_Formats());
CString Xfr_SecondsText(std::uint64_t seconds);
CString Xfr_ThroughputText(std::uint64_t hundredthsOfKbps);
// The batch's done count as shown: never above a known total.
inline std::uint64_t Xfr_ShownBatchDone(std::uint64_t done, std::uint64_t total) {
    return total > 0 && total < done ? total : done;
}
