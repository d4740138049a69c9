// Utl_Pattern_Scan_Table: the form of a built keyword automaton that scanning runs on. The
// states (Utl_Pattern_Search_Node) keep what is stored and inspected; this table is made from
// them once, after Build or a load, and is what every scanned byte reads.
//
// Scanning is a chain of dependent look-ups, one per byte, so what counts is how many there
// are and how near in memory they lie:
//   - the root and the states one byte from it, where a scan spends most of its time, get
//     complete rows of 256 next positions with the fall-backs already taken: one look-up a
//     byte and no fall-back walk (at most 257 rows, 257 KB);
//   - every other state keeps its one transition inline, or an offset into one array of all
//     its tables, beside its failure link: 12 bytes a state, numbered breadth first from the
//     root so that the shallow ones lie together;
//   - a position says which of the two it is: a row's start in the rows, or kSparse and the
//     state's entry; each carries kHasOutputs when its state has outputs, so a step need not
//     look at the state it arrives in.
// The scan loop reads these few arrays and allocates nothing.
#pragma once

#include <cstdint>
#include <vector>

#include "classes/base/gfcdynar.h"
#include "classes/transport/datapath/utl_pattern_node.h"

class Utl_Pattern_Scan_Table {
public:
    // Set in a position whose state has outputs.
    static constexpr std::uint32_t kHasOutputs = 0x80000000u;
    // Set in a position that is an entry number, clear in one that is a row's start.
    static constexpr std::uint32_t kSparse = 0x40000000u;
    static constexpr std::uint32_t kPositionMask = ~kHasOutputs;
    // The root's position.
    static constexpr std::uint32_t kRoot = 0;

    // A table for the root alone, without outputs: every byte leads back to it.
    Utl_Pattern_Scan_Table();
    // Moved, never copied: the look-up pointers follow the arrays they point into.
    Utl_Pattern_Scan_Table(const Utl_Pattern_Scan_Table&) = delete;
    Utl_Pattern_Scan_Table& operator=(const Utl_Pattern_Scan_Table&) = delete;
    Utl_Pattern_Scan_Table(Utl_Pattern_Scan_Table&&) noexcept = default;
    Utl_Pattern_Scan_Table& operator=(Utl_Pattern_Scan_Table&&) noexcept = default;

    // Remakes the table from states 0..lastState, whose failure links are all set and lead
    // toward the root (as Build leaves them and a load checks).
    void Make(const Gfc_DynArray<Utl_Pattern_Search_Node>& states, std::uint32_t lastState);

    // The position after byte c from the given one (without kHasOutputs), with kHasOutputs
    // when its state has outputs.
    std::uint32_t Next(std::uint32_t position, unsigned char c) const {
        if ((position & kSparse) == 0) return m_rowData[position + c];
        std::uint32_t entryNumber = position & ~kSparse;
        for (;;) {
            const Entry& entry = m_entryData[entryNumber];
            if (entry.kind == kRow) return m_rowData[entry.link + c];
            if (entry.kind == c) return entry.link;
            if (entry.kind == Utl_Pattern_Search_Node::kInputTable && c < entry.length) {
                const std::uint32_t next = m_targetData[entry.link + c];
                if (next != Utl_Pattern_Search_Node::kNone) return next;
            }
            entryNumber = entry.failure;  // the root has a row, so the walk ends there at the latest
        }
    }

    // The state number of a position (without kHasOutputs).
    std::uint32_t StateOf(std::uint32_t position) const {
        return m_stateOf[(position & kSparse) != 0 ? position & ~kSparse : position / 256];
    }

private:
    // The input kind of an entry whose state has a row.
    static constexpr std::uint16_t kRow = 256;

    struct Entry {
        std::uint32_t link;     // one transition: its position; a table: its start in
                                // m_targets; a row: its start in m_rows
        std::uint32_t failure;  // the entry number to fall back to
        std::uint16_t kind;     // the byte of the one transition, kRow, kInputTable or kInputNone
        std::uint16_t length;   // of a table
    };

    // Entries are numbered breadth first; the first of them (the root and its children) are
    // the rows, in the same order.
    std::vector<Entry> m_entries;
    std::vector<std::uint32_t> m_stateOf;  // the state number of each entry
    std::vector<std::uint32_t> m_rows;     // 256 positions per row
    std::vector<std::uint32_t> m_targets;  // positions of the tables, one table after another
    // The arrays' storage, for a look-up that costs no call even in an unoptimised build.
    const Entry* m_entryData;
    const std::uint32_t* m_rowData;
    const std::uint32_t* m_targetData;
};
