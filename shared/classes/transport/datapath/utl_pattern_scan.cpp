/*
 * Flattens the automaton's nodes into arrays that a scan can read with few look-ups. Make numbers
 * the states breadth first, settles how many get rows, turns each target into a position and swaps
 * the finished arrays in. Positions depend on entryOf and rowCount, so both must be final before
 * an entry or row is filled. A position from before a Make belongs to the old numbering and must
 * not be used with the new table.
 */
#include "classes/transport/datapath/utl_pattern_scan.h"

#include <algorithm>

namespace {

using Node = Utl_Pattern_Search_Node;

// States in breadth-first order from the root along the transitions; states that no
// transition reaches (a sound automaton has none) come last.
std::vector<std::uint32_t> BreadthFirst(const Gfc_DynArray<Node>& states, std::uint32_t lastState) {
    const std::size_t count = static_cast<std::size_t>(lastState) + 1;
    std::vector<bool> seen(count, false);
    std::vector<std::uint32_t> order;
    order.reserve(count);
    order.push_back(0);
    seen[0] = true;
    // The order doubles as the queue: head reads it while newly found states are appended.
    for (std::size_t head = 0; head < order.size(); ++head)
        states.GetAt(static_cast<int>(order[head])).ForEachTransition([&](unsigned char, std::uint32_t target) {
            if (seen[target]) return;
            seen[target] = true;
            order.push_back(target);
        });
    // Make inverts this order into entryOf, so each state has to appear in it exactly once.
    for (std::uint32_t state = 0; state <= lastState; ++state)
        if (!seen[state]) order.push_back(state);
    return order;
}

}  // namespace

Utl_Pattern_Scan_Table::Utl_Pattern_Scan_Table()
    : m_entries(1, Entry{0, 0, kRow, 0}),
      m_stateOf(1, 0),
      m_rows(256, kRoot),
      m_entryData(m_entries.data()),
      m_rowData(m_rows.data()),
      m_targetData(m_targets.data()) {}

void Utl_Pattern_Scan_Table::Make(const Gfc_DynArray<Node>& states, std::uint32_t lastState) {
    std::vector<std::uint32_t> stateOf = BreadthFirst(states, lastState);
    std::vector<std::uint32_t> entryOf(stateOf.size());
    for (std::uint32_t i = 0; i < stateOf.size(); ++i) entryOf[stateOf[i]] = i;

    // The root and its children come first in breadth-first order: they get the rows.
    const Node& root = states.GetAt(0);
    // With three children at entries 1 to 3 this gives 4 rows.
    std::uint32_t rowCount = 1;
    root.ForEachTransition([&](unsigned char, std::uint32_t child) {
        if (child != 0) rowCount = std::max(rowCount, entryOf[child] + 1);
    });
    const auto position = [&](std::uint32_t state) {
        const std::uint32_t entry = entryOf[state];
        // With 4 rows, entry 2 becomes 512 and entry 9 becomes 9 | kSparse. A row's start is a
        // multiple of 256, so adding a byte stays within the row.
        const std::uint32_t place = entry < rowCount ? entry * 256 : entry | kSparse;
        return states.GetAt(static_cast<int>(state)).HasOutputs() ? place | kHasOutputs : place;
    };

    std::vector<Entry> entries(stateOf.size(), Entry{0, 0, Node::kInputNone, 0});
    std::vector<std::uint32_t> targets;
    for (std::uint32_t i = 0; i < stateOf.size(); ++i) {
        const Node& node = states.GetAt(static_cast<int>(stateOf[i]));
        Entry& entry = entries[i];
        // An entry number rather than a position, because the walk in Next indexes the entries
        // with it.
        entry.failure = entryOf[node.GetFailure()];
        const std::uint16_t kind = node.GetInputKind();
        if (i < rowCount) {
            // A state with a row still needs its entry: a fall-back walk arrives by entry number
            // and goes on to the row through link.
            entry.kind = kRow;
            entry.link = i * 256;
        } else if (kind < 256) {
            entry.kind = kind;
            entry.link = position(node.GetSingleTarget());
        } else if (kind == Node::kInputTable) {
            entry.kind = kind;
            entry.link = static_cast<std::uint32_t>(targets.size());
            entry.length = static_cast<std::uint16_t>(node.GetTableLength());
            for (int c = 0; c < node.GetTableLength(); ++c) {
                const std::uint32_t next = node.GetTableEntry(c);
                // kNone is no state number, so it is copied as it is and Next can recognise it.
                targets.push_back(next == Node::kNone ? next : position(next));
            }
        }
    }

    // Where the root has no transition a byte leads back to the root itself. A child of the
    // root falls back to the root, so where it has no transition its row repeats the root's.
    std::vector<std::uint32_t> rows(static_cast<std::size_t>(rowCount) * 256);
    // Row 0 must be filled first, since the others copy from it. With "she" and "he", the row of
    // "s" leads on 'h' to "sh", and on 's' back to "s" as the root does.
    for (std::uint32_t row = 0; row < rowCount; ++row) {
        const Node& node = states.GetAt(static_cast<int>(stateOf[row]));
        for (int c = 0; c < 256; ++c) {
            const std::uint32_t next = node.NextFor(static_cast<unsigned char>(c));
            if (next != Node::kNone)
                rows[row * 256 + c] = position(next);
            else
                rows[row * 256 + c] = row == 0 ? position(0) : rows[c];
        }
    }

    m_entries.swap(entries);
    m_stateOf.swap(stateOf);
    m_rows.swap(rows);
    m_targets.swap(targets);
    // The swap exchanged the storage, so the pointers must be taken again; the old arrays are
    // freed on return.
    m_entryData = m_entries.data();
    m_rowData = m_rows.data();
    m_targetData = m_targets.data();
}
