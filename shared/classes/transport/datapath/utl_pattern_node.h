// Utl_Pattern_Search_Node: one state of the keyword automaton of Utl_Pattern_Search.
//
// Most states of a keyword automaton have one way on, so a state keeps a single transition
// inline (its input kind is that byte) and gets a table only when a second one is added. The
// table is indexed by byte and only as long as its highest byte + 1; the patterns that end in
// the state are kept only once one does. A node is copied by value: its table and outputs
// are copied with it.
#pragma once

#include <cstdint>
#include <memory>

#include "classes/base/gfcbuffr.h"
#include "classes/base/gfcdynar.h"

class Utl_Pattern_Search_Node {
public:
    // A transition target; Utl_Pattern_Search_Node::kNone where there is none.
    using NextState = std::uint32_t;

    static constexpr NextState kNone = 0xFFFFFFFFu;
    // Input kinds: 0..255 is the byte of the one transition.
    static constexpr std::uint16_t kInputTable = 257;  // transitions in the table
    static constexpr std::uint16_t kInputNone = 258;   // no transition yet
    // The longest table: one entry for each byte.
    static constexpr int kLargestTable = 256;

    Utl_Pattern_Search_Node() = default;
    Utl_Pattern_Search_Node(const Utl_Pattern_Search_Node& other);
    Utl_Pattern_Search_Node(Utl_Pattern_Search_Node&&) noexcept = default;
    Utl_Pattern_Search_Node& operator=(const Utl_Pattern_Search_Node& other);
    Utl_Pattern_Search_Node& operator=(Utl_Pattern_Search_Node&&) noexcept = default;

    // The target on the byte, kNone when there is none. Called for every byte scanned.
    NextState NextFor(unsigned char c) const {
        if (m_inputKind == c) return m_next;
        if (m_inputKind == kInputTable && c < m_table->GetCount()) return m_table->GetAt(c);
        return kNone;
    }
    bool HasTransition(unsigned char c) const { return NextFor(c) != kNone; }
    // A transition on the byte to the target, replacing any there was on that byte.
    void AddTransition(unsigned char c, NextState target);
    // Calls visit(byte, target) for every transition, in ascending byte order.
    template <class Visit>
    void ForEachTransition(Visit visit) const;

    bool HasOutputs() const { return m_outputs && m_outputs->GetCount() > 0; }
    int GetOutputCount() const { return m_outputs ? m_outputs->GetCount() : 0; }
    const Gfc_Buffer& GetOutput(int index) const { return m_outputs->GetAt(index); }
    // Adds the pattern unless an equal one (same length, same bytes) is there already.
    void AddOutput(const Gfc_Buffer& pattern);
    // Adds the pattern as it is, for a loader: stored outputs are kept as they were stored.
    void AppendOutput(const Gfc_Buffer& pattern);
    // Adds each output of the other node that this one lacks.
    void MergeOutputs(const Utl_Pattern_Search_Node& other);

    NextState GetFailure() const { return m_failure; }
    void SetFailure(NextState state) { m_failure = state; }

    // The stored fields, for the stored form: the input kind, the single target (kept as
    // stored whatever the kind) and the table.
    std::uint16_t GetInputKind() const { return m_inputKind; }
    NextState GetSingleTarget() const { return m_next; }
    int GetTableLength() const { return m_table ? m_table->GetCount() : 0; }
    NextState GetTableEntry(int index) const { return m_table->GetAt(index); }
    // Sets the stored fields as they were read; the caller has checked them. A table kind
    // gets an empty table of tableLength entries to fill with SetTableEntry.
    void SetStored(std::uint16_t inputKind, NextState singleTarget, int tableLength);
    void SetTableEntry(int index, NextState target) { (*m_table)[index] = target; }

private:
    std::uint16_t m_inputKind = kInputNone;
    NextState m_next = 0;
    NextState m_failure = 0;
    std::unique_ptr<Gfc_DynArray<NextState>> m_table;    // with kInputTable only
    std::unique_ptr<Gfc_DynArray<Gfc_Buffer>> m_outputs;  // made on the first output
};

template <class Visit>
void Utl_Pattern_Search_Node::ForEachTransition(Visit visit) const {
    if (m_inputKind < 256) {
        visit(static_cast<unsigned char>(m_inputKind), m_next);
    } else if (m_inputKind == kInputTable) {
        const int length = m_table->GetCount();
        for (int c = 0; c < length; ++c)
            if (m_table->GetAt(c) != kNone) visit(static_cast<unsigned char>(c), m_table->GetAt(c));
    }
}
