/*
 * Keeps a reply in two buffers, the fixed image and the variable bytes, and addresses both by one
 * offset from the structure's start. Parts are appended first and their field positions recorded.
 * Deliver comes last, because it stamps the three leading size DWORDs and may zero the recorded
 * fields.
 */
#include "tapi_var_reply.h"

#include "tapi_layer.h"

namespace kvtapi {

Var_Reply::Var_Reply(DWORD fixedSize, DWORD imageSize)
    : m_fixedSize(fixedSize), m_fixed(std::max(fixedSize, imageSize), 0) {}

DWORD Var_Reply::Append(const void* data, DWORD size) {
    const DWORD offset = Reserve(size);
    if (size) std::memcpy(At(offset), data, size);
    return offset;
}

// A 5-byte part in an empty variable area gets offset m_fixedSize and grows the area to 8, so the
// next part starts at m_fixedSize + 8.
DWORD Var_Reply::Reserve(DWORD size) {
    const DWORD offset = NeededSize();
    // Every variable part starts on a DWORD boundary (callers read DWORDs and handles there).
    m_variable.resize((m_variable.size() + size + 3) & ~static_cast<size_t>(3), 0);
    return offset;
}

BYTE* Var_Reply::At(DWORD offset) {
    // Offsets from m_fixedSize up land in m_variable even when the image is longer, so size and
    // offset fields must lie below m_fixedSize.
    return offset < m_fixedSize ? m_fixed.data() + offset : m_variable.data() + (offset - m_fixedSize);
}

void Var_Reply::SetDword(DWORD offset, DWORD value) { std::memcpy(At(offset), &value, sizeof value); }

void Var_Reply::AddPart(DWORD sizeField, DWORD offsetField, const void* data, DWORD size) {
    const DWORD offset = Append(data, size);
    SetDword(sizeField, size);
    SetDword(offsetField, offset);
    m_parts.emplace_back(sizeField, offsetField);
}

void Var_Reply::AddText(DWORD sizeField, DWORD offsetField, const std::string& text) {
    AddPart(sizeField, offsetField, text.c_str(), static_cast<DWORD>(text.size() + 1));
}

bool Var_Reply::FitsIn(const void* caller) const {
    DWORD total = 0;
    std::memcpy(&total, caller, sizeof total);
    return total >= NeededSize();
}

LONG Var_Reply::Deliver(void* caller) {
    BYTE* out = static_cast<BYTE*>(caller);
    DWORD total = 0;
    std::memcpy(&total, out, sizeof total);
    if (total < m_fixedSize) return LINEERR_STRUCTURETOOSMALL;
    const DWORD needed = NeededSize();
    const bool all = total >= needed;
    if (!all)
        for (const auto& part : m_parts) {
            SetDword(part.first, 0);
            SetDword(part.second, 0);
        }
    SetDword(0, total);
    SetDword(4, needed);
    // With a fixed part of 40, 12 variable bytes and a total of 48, needed is 52 and used is 40.
    SetDword(8, all ? needed : m_fixedSize);
    std::memcpy(out, m_fixed.data(), m_fixedSize);
    if (all && !m_variable.empty()) std::memcpy(out + m_fixedSize, m_variable.data(), m_variable.size());
    return 0;
}

}  // namespace kvtapi
