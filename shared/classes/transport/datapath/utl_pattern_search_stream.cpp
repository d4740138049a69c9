// The stored form of Utl_Pattern_Search (laid out in its header) and the checks that make a
// loaded automaton safe to scan with.
#include <vector>

#include "classes/transport/datapath/utl_pattern_search.h"
#include "classes/transport/datapath/utl_search_stored_io.h"

namespace {

using Node = Utl_Pattern_Search_Node;
using StateNumber = Utl_Pattern_Search::StateNumber;

CString StateName(StateNumber state) {
    CString text;
    text.Format("state %lu", static_cast<unsigned long>(state));
    return text;
}

// A scan falls back along failure links until a state has a way on or the root is reached.
// That ends only when every link leads nearer the root, and a state that no path from the
// root reaches can be entered only through a damaged link. Both are checked by the distance
// of each state from the root along its transitions.
bool CheckShape(const Node* states, StateNumber lastState, Utl_Search_Reader& in) {
    const StateNumber unreached = Node::kNone;
    std::vector<StateNumber> depth(static_cast<std::size_t>(lastState) + 1, unreached);
    std::vector<StateNumber> queue;
    queue.reserve(depth.size());
    depth[0] = 0;
    queue.push_back(0);
    for (std::size_t head = 0; head < queue.size(); ++head) {
        const StateNumber from = queue[head];
        states[from].ForEachTransition([&](unsigned char, StateNumber target) {
            if (depth[target] != unreached) return;
            depth[target] = depth[from] + 1;
            queue.push_back(target);
        });
    }
    // Clears the place left by the last state read, since the reasons below name their own state.
    in.At("");
    for (StateNumber state = 1; state <= lastState; ++state) {
        if (depth[state] == unreached) return in.Refuse(StateName(state) + " cannot be reached from the root");
        const StateNumber link = states[state].GetFailure();
        if (depth[link] >= depth[state]) {
            CString text;
            text.Format("the failure link of state %lu leads to state %lu, which is no nearer the root",
                        static_cast<unsigned long>(state), static_cast<unsigned long>(link));
            return in.Refuse(text);
        }
    }
    return true;
}

}  // namespace

// Fills this object piece by piece and can return false with part of it changed, so operator>>
// calls it on a scratch search. Failure links, single-byte targets and table entries are checked
// against lastState before they are stored.
bool Utl_Pattern_Search::ReadStored(std::istream& is, CString& error) {
    Utl_Search_Reader in(is, error);
    if (!is) return in.Refuse("the stream had failed before the search was read");
    std::uint32_t lastState = 0;
    std::uint32_t patternCount = 0;
    // The stream gives the number of the last state, not a count: a value of 2 is followed by
    // three states, 0 to 2.
    if (!in.Count(lastState, kLargestStateCount - 1, "last state") || !in.U32(patternCount, "pattern count"))
        return false;
    // Rounded down to match what the loop reports: if a step were 1000 states, a last state of
    // 2500 would give 2, and the loop would report 0, 1 and 2.
    const unsigned long steps = lastState / kStatesPerProgressStep;

    // The table grows as states arrive: a damaged count costs no more than the data behind it.
    for (StateNumber state = 0; state <= lastState; ++state) {
        in.At(StateName(state));
        std::uint32_t failure = 0;
        std::uint16_t inputKind = 0;
        if (!in.Count(failure, lastState, "failure link") || !in.U16(inputKind, "input kind")) return false;
        // 0 to 255 name the single byte that leads on; 256 and anything above 258 are refused.
        if (inputKind > 255 && inputKind != Node::kInputTable && inputKind != Node::kInputNone) {
            CString text;
            text.Format("input kind %u is neither a byte, 257 nor 258", inputKind);
            return in.Refuse(text);
        }
        std::uint32_t single = 0;
        std::uint32_t tableLength = 0;
        // The next state is present for kInputNone as well and has to be read, or every later
        // value would be taken from the wrong place.
        if (inputKind == Node::kInputTable) {
            if (!in.Count(tableLength, Node::kLargestTable, "table length")) return false;
        } else if (!in.U32(single, "next state")) {
            return false;
        } else if (inputKind < 256 && single > lastState) {
            return in.Refuse("its next state lies past the last state");
        }
        GrowTo(state);
        Node& node = StateAt(state);
        node.SetStored(inputKind, single, static_cast<int>(tableLength));
        node.SetFailure(failure);
        for (std::uint32_t c = 0; c < tableLength; ++c) {
            std::uint32_t target = 0;
            if (!in.U32(target, "transition table")) return false;
            // kNone is let through as an entry without a target.
            if (target != Node::kNone && target > lastState)
                return in.Refuse("a transition of its table leads past the last state");
            node.SetTableEntry(static_cast<int>(c), target);
        }
        std::uint32_t outputs = 0;
        // A state cannot report more patterns than the whole search holds.
        if (!in.Count(outputs, patternCount, "output count")) return false;
        for (std::uint32_t k = 0; k < outputs; ++k) {
            Gfc_Buffer pattern;
            if (!in.Bytes(pattern, kLargestPatternLength, "output")) return false;
            node.AppendOutput(pattern);
        }
        if (state % kStatesPerProgressStep == 0 && Cancelled(state / kStatesPerProgressStep, steps)) return in.Cancel();
    }
    m_lastState = lastState;
    m_patternCount = patternCount;
    // Must pass before the scan table is made from these states. They are handed over as a plain
    // array, so m_states has to keep them in one piece.
    if (!CheckShape(&m_states->GetAt(0), lastState, in)) return false;
    if (Cancelled(steps, 0)) return in.Cancel();
    // The scan table is not part of the stored form; it is derived anew from the loaded states.
    m_scan.Make(*m_states, m_lastState);
    return true;
}

// Mirrors ReadStored field by field, so a change of order or width here needs the same change
// there.
void Utl_Pattern_Search::WriteStored(std::ostream& os) const {
    Utl_Search_WriteU32(os, m_lastState);
    Utl_Search_WriteU32(os, m_patternCount);
    for (StateNumber state = 0; state <= m_lastState; ++state) {
        const Node& node = GetState(state);
        Utl_Search_WriteU32(os, node.GetFailure());
        Utl_Search_WriteU16(os, node.GetInputKind());
        if (node.GetInputKind() == Node::kInputTable) {
            const int length = node.GetTableLength();
            Utl_Search_WriteU32(os, static_cast<std::uint32_t>(length));
            for (int c = 0; c < length; ++c) Utl_Search_WriteU32(os, node.GetTableEntry(c));
        } else {
            Utl_Search_WriteU32(os, node.GetSingleTarget());
        }
        const int outputs = node.GetOutputCount();
        Utl_Search_WriteU32(os, static_cast<std::uint32_t>(outputs));
        for (int k = 0; k < outputs; ++k) Utl_Search_WriteBytes(os, node.GetOutput(k));
    }
}

std::ostream& operator<<(std::ostream& os, const Utl_Pattern_Search& search) {
    search.WriteStored(os);
    return os;
}

// Loads into a scratch search and swaps only on success, so a failed or cancelled load leaves the
// automaton of search alone. The reader sets error only when it refuses or cancels, so a good load
// clears the previous load error.
std::istream& operator>>(std::istream& is, Utl_Pattern_Search& search) {
    Utl_Pattern_Search loaded(search.m_growBy);
    loaded.SetProgress(search.m_progress);
    CString error;
    if (loaded.ReadStored(is, error)) search.SwapAutomaton(loaded);
    search.m_loadError = error;
    return is;
}
