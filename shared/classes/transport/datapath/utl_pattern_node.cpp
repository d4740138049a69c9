/*
 * Holds one automaton state and grows its storage on demand. m_inputKind says which field holds
 * the transitions: AddTransition takes it from none to a single byte to a table and never back,
 * while SetStored sets it outright. Outputs go through AddOutput, which drops equal ones, or
 * AppendOutput, which does not look.
 */
#include "classes/transport/datapath/utl_pattern_node.h"

namespace {

// A table of length entries, each without a target.
std::unique_ptr<Gfc_DynArray<Utl_Pattern_Search_Node::NextState>> EmptyTable(int length) {
    auto table = std::make_unique<Gfc_DynArray<Utl_Pattern_Search_Node::NextState>>(length, 16);
    table->SetSize(length);
    for (int c = 0; c < length; ++c) (*table)[c] = Utl_Pattern_Search_Node::kNone;
    return table;
}

template <class T>
std::unique_ptr<T> CopyOf(const std::unique_ptr<T>& source) {
    return source ? std::make_unique<T>(*source) : nullptr;
}

}  // namespace

Utl_Pattern_Search_Node::Utl_Pattern_Search_Node(const Utl_Pattern_Search_Node& other)
    : m_inputKind(other.m_inputKind),
      m_next(other.m_next),
      m_failure(other.m_failure),
      m_table(CopyOf(other.m_table)),
      m_outputs(CopyOf(other.m_outputs)) {}

Utl_Pattern_Search_Node& Utl_Pattern_Search_Node::operator=(const Utl_Pattern_Search_Node& other) {
    if (this != &other) {
        // The copy is complete before this node changes, so an allocation that throws leaves it as
        // it was.
        Utl_Pattern_Search_Node copy(other);
        *this = std::move(copy);
    }
    return *this;
}

void Utl_Pattern_Search_Node::AddTransition(unsigned char c, NextState target) {
    if (m_inputKind == kInputNone || m_inputKind == c) {
        m_inputKind = c;
        m_next = target;
        return;
    }
    if (m_inputKind != kInputTable) {
        // The second way on: the inline transition moves into a table.
        const unsigned char first = static_cast<unsigned char>(m_inputKind);
        // Sized for the higher of the two bytes, so c already fits: 97 and 122, in either order,
        // give 123 entries.
        m_table = EmptyTable((first > c ? first : c) + 1);
        (*m_table)[first] = m_next;
        m_inputKind = kInputTable;
    }
    const int length = m_table->GetCount();
    if (c >= length) {
        m_table->SetSize(c + 1);
        // NextFor returns whatever an entry holds, so the new ones must be kNone before the table
        // is used.
        for (int i = length; i <= c; ++i) (*m_table)[i] = kNone;
    }
    (*m_table)[c] = target;
}

void Utl_Pattern_Search_Node::AddOutput(const Gfc_Buffer& pattern) {
    const int count = GetOutputCount();
    for (int i = 0; i < count; ++i)
        if (m_outputs->GetAt(i).Compare(pattern) == 0) return;
    AppendOutput(pattern);
}

void Utl_Pattern_Search_Node::AppendOutput(const Gfc_Buffer& pattern) {
    if (!m_outputs) m_outputs = std::make_unique<Gfc_DynArray<Gfc_Buffer>>(0, 2);
    const int count = m_outputs->GetCount();
    if (count == m_outputs->GetCapacity()) m_outputs->Reserve(2 * count);
    (*m_outputs)[count] = pattern;
}

// Build passes the node at the failure link, which is how the state for "she" also comes to report
// "he".
void Utl_Pattern_Search_Node::MergeOutputs(const Utl_Pattern_Search_Node& other) {
    const int count = other.GetOutputCount();
    for (int i = 0; i < count; ++i) AddOutput(other.GetOutput(i));
}

// The failure link and the outputs are not touched here.
void Utl_Pattern_Search_Node::SetStored(std::uint16_t inputKind, NextState singleTarget, int tableLength) {
    m_inputKind = inputKind;
    m_next = singleTarget;
    m_table = inputKind == kInputTable ? EmptyTable(tableLength) : nullptr;
}
