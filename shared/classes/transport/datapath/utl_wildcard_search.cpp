/*
 * Finds anchors with the base automaton, then tests their rules against a window of the latest
 * bytes. Nodes are gathered by AddRuleNode; Build sorts them, sizes the window and resets the
 * scan, and that order is what lets FirstNodeFor find an anchor by halving. Step and StepBlock
 * push each byte and call MatchAtCurrentState where the automaton has something to report. The
 * window and the count of stepped bytes must end at the same byte, because RulesHold combines
 * them.
 */
#include "classes/transport/datapath/utl_wildcard_search.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "classes/base/exc_logic.h"

// An anchor of 3 bytes with one rule of 2 bytes and maximum 5 spans 10. The sum is 64-bit because
// a maximum may be close to the largest int.
long long Utl_WildCard_Search_Node::GetSpan() const {
    long long span = anchor.GetLength();
    const int count = rules.GetCount();
    for (int i = 0; i < count; ++i) span += static_cast<long long>(rules.GetAt(i).bytes.GetLength()) + rules.GetAt(i).maximum;
    return span;
}

Utl_WildCard_Search::Utl_WildCard_Search() : m_nodes(std::make_unique<Gfc_SdynArray<Utl_WildCard_Search_Node>>(0, 16)) {}

Utl_WildCard_Search::~Utl_WildCard_Search() = default;

void Utl_WildCard_Search::AddRuleNode(const Utl_WildCard_Search_Node& node) {
    if (static_cast<std::uint32_t>(m_nodes->GetCount()) >= kLargestNodeCount ||
        static_cast<std::uint32_t>(node.rules.GetCount()) > kLargestRuleCount)
        EXC_THROW(new Exc_Bad_Parameter("Utl_WildCard_Search", "AddRuleNode", "node",
                                        "more nodes or rules than a search can load"));
    AddPattern(node.anchor);
    const int count = m_nodes->GetCount();
    if (count == m_nodes->GetCapacity()) m_nodes->Reserve(2 * count);
    (*m_nodes)[count] = node;
}

bool Utl_WildCard_Search::Step(unsigned char c) {
    m_window.Push(c);
    return Advance(c) && MatchAtCurrentState();
}

bool Utl_WildCard_Search::StepBlock(const unsigned char* data, int length, int& stepped) {
    // Filled on first use: a virtual call from the constructor would not reach a derived
    // ByteTransform.
    if (!m_transformReady) {
        for (int c = 0; c < 256; ++c) m_transform[c] = ByteTransform(static_cast<unsigned char>(c));
        m_transformReady = true;
    }
    // A negative length would wrap to a huge count when it is added to the bytes stepped.
    if (length < 0) length = 0;
    // The state lives in locals while the loop runs and goes back before rules are tested.
    const Utl_Pattern_Scan_Table& scan = GetScanTable();
    std::uint32_t state = GetScanPosition();
    const std::uint64_t steppedBefore = GetBytesStepped();
    Window window = m_window;
    for (int i = 0; i < length; ++i) {
        const unsigned char c = m_transform[data[i]];
        window.Push(c);
        const std::uint32_t next = scan.Next(state, c);
        state = next & Utl_Pattern_Scan_Table::kPositionMask;
        if ((next & Utl_Pattern_Scan_Table::kHasOutputs) == 0) continue;
        // RulesHold derives stream offsets from this count, so it must include the current byte:
        // 100 bytes before the block and i = 4 give 105.
        SetPosition(state, steppedBefore + static_cast<std::uint64_t>(i) + 1);
        m_window = window;
        if (MatchAtCurrentState()) {
            stepped = i + 1;
            return true;
        }
    }
    SetPosition(state, steppedBefore + static_cast<std::uint64_t>(length));
    m_window = window;
    stepped = length;
    return false;
}

// Takes the state's outputs in order and reports the first that counts; others ending at the same
// byte go unreported. A pattern that is some node's anchor is found only through its nodes, and
// when the rules of none of them hold, the next output is tried. Without a match the last result
// stays as it was.
bool Utl_WildCard_Search::MatchAtCurrentState() {
    const StateNumber state = GetCurrentState();
    const int outputs = GetOutputCount(state);
    const int nodes = m_nodes->GetCount();
    for (int k = 0; k < outputs; ++k) {
        const Gfc_Buffer& pattern = GetOutput(state, k);
        int index = FirstNodeFor(pattern);
        if (index < 0) {
            m_lastResult = pattern;
            m_lastNode = -1;
            return true;
        }
        for (; index < nodes && m_nodes->GetAt(index).anchor.Compare(pattern) == 0; ++index) {
            const Utl_WildCard_Search_Node& node = m_nodes->GetAt(index);
            if (RulesHold(node)) {
                m_lastResult = node.result;
                m_lastNode = index;
                return true;
            }
        }
    }
    return false;
}

// Needs sorted nodes and halves down to the first one not below the pattern. With anchors ab, cd,
// cd, ef and the pattern cd, high falls from 4 to 2 to 1, low rises to 1, and 1 is returned.
int Utl_WildCard_Search::FirstNodeFor(const Gfc_Buffer& pattern) const {
    int low = 0;
    int high = m_nodes->GetCount();
    while (low < high) {
        const int mid = low + (high - low) / 2;
        if (m_nodes->GetAt(mid).anchor.Compare(pattern) < 0)
            low = mid + 1;
        else
            high = mid;
    }
    return low < m_nodes->GetCount() && m_nodes->GetAt(low).anchor.Compare(pattern) == 0 ? low : -1;
}

// Positions are window indexes in 64 bits: minimum and maximum may be any int read from a
// file, and no sum of them may wrap into the window.
bool Utl_WildCard_Search::RulesHold(const Utl_WildCard_Search_Node& node) const {
    const unsigned char* window = m_window.Bytes();
    const long long filled = m_window.fill;
    const long long stepped = static_cast<long long>(GetBytesStepped());
    long long place = std::max(filled - node.anchor.GetLength(), 0LL);
    const int count = node.rules.GetCount();
    for (int i = 0; i < count; ++i) {
        const Utl_WildCard_Search_Rule& rule = node.rules.GetAt(i);
        if (rule.kind == Utl_WildCard_Search_Rule::kPosition) {
            // The place's 1-based stream offset: 10 bytes stepped, 6 of them in the window and a
            // 2-byte anchor put the place at index 4, which is the 9th byte.
            const long long offset = stepped - filled + place + 1;
            const long long base = BaseOffset();
            if (offset < rule.minimum + base || offset > rule.maximum + base) return false;
        } else if (rule.kind == Utl_WildCard_Search_Rule::kPrecedingBytes) {
            const long long length = rule.bytes.GetLength();
            // Candidate starts run from nearest down to farthest: place 10, minimum 1, maximum 4
            // and 3 bytes give 6 down to 3.
            const long long nearest = place - rule.minimum - length;
            const long long farthest = std::max(place - rule.maximum - length, 0LL);
            // A negative minimum can put the nearest start where the bytes would run past the
            // filled window, and memcmp must not read there.
            if (nearest > filled - length) return false;
            long long start = nearest;
            // No bytes to find: the nearest candidate holds.
            if (length > 0)
                while (start >= farthest && std::memcmp(window + start, rule.bytes.GetData(), static_cast<std::size_t>(length)) != 0)
                    --start;
            // Also catches a place with too few bytes before it, and a maximum below the minimum.
            if (start < farthest) return false;
            place = start;
        } else {
            return false;
        }
    }
    return true;
}

void Utl_WildCard_Search::SortNodes() {
    const int count = m_nodes->GetCount();
    bool sorted = true;
    for (int i = 1; i < count && sorted; ++i) sorted = !(m_nodes->GetAt(i) < m_nodes->GetAt(i - 1));
    if (sorted) return;
    // Which of several nodes with one anchor is reported first is their table order, so the
    // sort keeps it (the array's own sort would not).
    std::vector<Utl_WildCard_Search_Node> nodes;
    nodes.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) nodes.push_back(std::move(m_nodes->GetAt(i)));
    std::stable_sort(nodes.begin(), nodes.end());
    for (int i = 0; i < count; ++i) m_nodes->GetAt(i) = std::move(nodes[static_cast<std::size_t>(i)]);
}

void Utl_WildCard_Search::Build() {
    SortNodes();
    // Starting at 0 keeps a negative span out of the cast below. With plain patterns only, the
    // window gets length 0 and Push does nothing.
    long long longest = 0;
    const int count = m_nodes->GetCount();
    for (int i = 0; i < count; ++i) longest = std::max(longest, m_nodes->GetAt(i).GetSpan());
    if (longest > static_cast<long long>(kLargestWindow))
        EXC_THROW(new Exc_Bad_Parameter("Utl_WildCard_Search", "Build", "node",
                                        "a rule node reaches back further than the longest window"));
    Utl_Pattern_Search::Build();
    AllocateWindow(static_cast<std::uint32_t>(longest));
    m_lastResult.Empty();
    m_lastNode = -1;  // the sort may have moved it
    Reset();
}

bool Utl_WildCard_Search::Reset() {
    Utl_Pattern_Search::Reset();
    m_window.next = m_window.fill = 0;
    return true;
}

void Utl_WildCard_Search::AllocateWindow(std::uint32_t length) {
    // m_window holds a raw pointer into m_ring, so the two are replaced together.
    m_ring = length > 0 ? std::make_unique<unsigned char[]>(2 * static_cast<std::size_t>(length)) : nullptr;
    m_window = Window{m_ring.get(), length, 0, 0};
}
