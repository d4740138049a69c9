// DTKCustomToolBarInfoEx: what a customisable toolbar keeps beside its dock layout record:
// its title and its buttons, each as a command id (0 for a separator) and the bytes the
// button itself keeps.
//
// Profile form, in the bar's section: "Title" (a string, written only when not empty) and
// "Buttons" (a byte array): the records one after the other, each the id as 4 bytes
// little-endian, the data length as 1 byte, then the data bytes.
// Archive form: the title (a CString), the record count (32 bits), then per record the id
// (32 bits), the length (8 bits) and the data bytes.
//
// A state read back that breaks the form (a record running past the end, more records than
// a bar holds, a title longer than a bar's) is refused whole: the record is marked refused,
// holds no buttons, and the bar it is applied to keeps its buttons and title. A state without
// a "Buttons" value is not refused, but its bar keeps its buttons too (m_bLeavesButtons set).
#pragma once

#include <vector>

#include "dtk_dock_state.h"

class DTKCustomToolBarInfoEx : public DTKControlBarInfoEx {
public:
    struct Record {
        UINT nID = 0;
        std::vector<BYTE> data;  // at most 255 bytes
    };

    // Bounds of a state read back.
    static constexpr size_t kMaxButtons = 1024;
    static constexpr int kMaxTitle = 255;
    static constexpr size_t kMaxButtonsBytes = kMaxButtons * (5 + 255);

    CString m_strTitle;
    std::vector<Record> m_records;
    BOOL m_bLeavesButtons = FALSE;

    // The "Buttons" bytes, and back: FALSE (records emptied) when the bytes break the form.
    std::vector<BYTE> ButtonsBytes() const;
    static BOOL ParseButtons(const BYTE* pData, size_t cbData, std::vector<Record>& records);

    void Serialize(CArchive& ar, DTKDockState* pDockState) override;
    BOOL LoadState(LPCTSTR lpszSection, DTKDockState* pDockState) override;
    BOOL SaveState(LPCTSTR lpszSection) override;
};
