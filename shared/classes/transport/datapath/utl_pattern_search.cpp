/*
 * Makes and runs the keyword automaton. AddPattern extends the trie in m_states, Build completes
 * it with failure links and inherited outputs and derives m_scan from it, and stepping then reads
 * m_scan alone. m_current is a position in m_scan, not a state number, so it has to go back to the
 * root whenever another automaton is swapped in.
 */
#include "classes/transport/datapath/utl_pattern_search.h"

#include <utility>

#include "classes/base/exc_logic.h"
#include "classes/base/gfclist.h"

// m_states is sized from m_growBy, which must therefore stay declared before it.
Utl_Pattern_Search::Utl_Pattern_Search(int growBy)
    : m_growBy(growBy < 1 ? 1 : growBy),
      m_states(std::make_unique<Gfc_DynArray<Utl_Pattern_Search_Node>>(m_growBy, m_growBy)) {
    m_states->SetSize(1);  // the root, so that a search without patterns scans and finds nothing
}

Utl_Pattern_Search::~Utl_Pattern_Search() = default;

const Utl_Pattern_Search_Node& Utl_Pattern_Search::GetState(StateNumber state) const {
    if (state > m_lastState) EXC_THROW(new Exc_Out_Of_Range(0, static_cast<long>(m_lastState), static_cast<long>(state)));
    return m_states->GetAt(static_cast<int>(state));
}

// Unlike GetState this checks nothing; it is for numbers taken from the automaton itself.
Utl_Pattern_Search_Node& Utl_Pattern_Search::StateAt(StateNumber state) {
    return m_states->GetAt(static_cast<int>(state));
}

void Utl_Pattern_Search::GrowTo(StateNumber state) {
    const int wanted = static_cast<int>(state) + 1;
    if (wanted <= m_states->GetCount()) return;
    const int capacity = m_states->GetCapacity();
    if (wanted > capacity) {
        // A full table of 256 grows to 512 for one more state, but straight to 1000 if that many
        // are wanted. The cap never falls below wanted, because AddPattern has refused larger
        // numbers.
        int larger = capacity * 2;
        if (larger < wanted) larger = wanted;
        if (larger > static_cast<int>(kLargestStateCount)) larger = static_cast<int>(kLargestStateCount);
        m_states->Reserve(larger);
    }
    m_states->SetSize(wanted);
}

void Utl_Pattern_Search::AddPattern(const Gfc_Buffer& pattern) {
    const int length = pattern.GetLength();
    if (length > kLargestPatternLength)
        EXC_THROW(new Exc_Bad_Parameter("Utl_Pattern_Search", "AddPattern", "pattern",
                                        "the pattern is longer than a search can load"));
    const unsigned char* bytes = pattern.GetData();
    StateNumber state = 0;
    int used = 0;
    // Follows the prefix the trie already has: after "he", adding "hers" reuses two states and
    // creates two.
    for (; used < length; ++used) {
        const StateNumber next = StateAt(state).NextFor(bytes[used]);
        if (next == Utl_Pattern_Search_Node::kNone) break;
        state = next;
    }
    const StateNumber added = static_cast<StateNumber>(length - used);
    // States count from 0, so the new last one must stay below the limit. The test comes before
    // any change to the trie, so a refusal leaves it intact.
    if (added >= kLargestStateCount - m_lastState)
        EXC_THROW(new Exc_Bad_Parameter("Utl_Pattern_Search", "AddPattern", "pattern",
                                        "the search would have more states than it can load"));
    GrowTo(m_lastState + added);
    for (; used < length; ++used) {
        ++m_lastState;
        StateAt(state).AddTransition(bytes[used], m_lastState);
        state = m_lastState;
    }
    StateAt(state).AddOutput(pattern);
    ++m_patternCount;
}

void Utl_Pattern_Search::Build() {
    Gfc_Fifo_Queue<StateNumber> queue;
    // The root's children are set apart, because the general step below would find the child
    // itself at the root and link it to itself.
    StateAt(0).ForEachTransition([&](unsigned char, StateNumber target) {
        StateAt(target).SetFailure(0);
        queue.AddTail(target);
    });
    if (queue.IsEmpty()) EXC_THROW(new Exc_Invalid_State("Pattern Search Node", "No input states defined"));

    // Breadth first, so that every state nearer the root has its link before it is used.
    while (!queue.IsEmpty()) {
        const StateNumber from = queue.RemoveHead();
        StateAt(from).ForEachTransition([&](unsigned char c, StateNumber target) {
            queue.AddTail(target);
            StateNumber fallBack = StateAt(from).GetFailure();
            // With "she" and "he", "sh" links to "h"; for "she" the walk then starts at "h", finds
            // 'e' there and links to "he". The test for the root ends the walk when no suffix
            // continues.
            while (StateAt(fallBack).NextFor(c) == Utl_Pattern_Search_Node::kNone && fallBack != 0)
                fallBack = StateAt(fallBack).GetFailure();
            StateNumber link = StateAt(fallBack).NextFor(c);
            if (link == Utl_Pattern_Search_Node::kNone) link = 0;
            StateAt(target).SetFailure(link);
            // The link is nearer the root and was finished earlier, so its own chain need not be
            // walked for outputs. Building again adds no duplicates, as MergeOutputs skips equal
            // patterns.
            if (StateAt(link).HasOutputs()) StateAt(target).MergeOutputs(StateAt(link));
        });
    }
    // Comes last, since the table copies the links and marks the states that have outputs.
    m_scan.Make(*m_states, m_lastState);
}

bool Utl_Pattern_Search::Reset() {
    m_current = Utl_Pattern_Scan_Table::kRoot;
    m_bytesStepped = 0;
    return true;
}

// States, counts and scan table belong together and must be swapped together. The progress
// callback, growth step and load error stay with their own search.
void Utl_Pattern_Search::SwapAutomaton(Utl_Pattern_Search& other) {
    std::swap(m_states, other.m_states);
    std::swap(m_lastState, other.m_lastState);
    std::swap(m_patternCount, other.m_patternCount);
    std::swap(m_scan, other.m_scan);
    m_current = other.m_current = Utl_Pattern_Scan_Table::kRoot;
    m_bytesStepped = other.m_bytesStepped = 0;
}

bool Utl_Pattern_Search::Cancelled(unsigned long done, unsigned long total) const {
    return m_progress && m_progress(done, total) != 0;
}
