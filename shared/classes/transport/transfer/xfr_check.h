// The check that a resume compares: CRC-16/MCRF4XX (reflected polynomial 0x8408, initial value
// 0xFFFF, no final inversion) over the first bytes of a file. Both PCs must compute the same
// value, so the algorithm is part of the wire form: "123456789" checks as 0x6F91.
#pragma once

#include <afx.h>

#include <cstddef>

constexpr WORD Xfr_CheckStart = 0xFFFF;

// The check after the bytes, from the check before them (Xfr_CheckStart for none).
WORD Xfr_CheckUpdate(WORD check, const void* data, std::size_t length);
