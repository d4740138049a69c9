// The stored form of Utl_WildCard_Search, laid out in its header.
#include "classes/transport/datapath/utl_search_stored_io.h"
#include "classes/transport/datapath/utl_wildcard_search.h"

namespace {

CString NodeName(std::uint32_t index) {
    CString text;
    text.Format("rule node %lu", static_cast<unsigned long>(index));
    return text;
}

// Minimum and maximum may be any 32-bit value and the kind is not checked here: RulesHold computes
// in 64 bits and fails a rule of unknown kind. A stored 4294967295 becomes -1, the inverse of the
// cast in WriteNode.
bool ReadRule(Utl_Search_Reader& in, Utl_WildCard_Search_Rule& rule) {
    std::uint32_t minimum = 0, maximum = 0, kind = 0;
    if (!in.Bytes(rule.bytes, Utl_Pattern_Search::kLargestPatternLength, "rule bytes") ||
        !in.U32(minimum, "rule minimum") || !in.U32(maximum, "rule maximum") || !in.U32(kind, "rule kind"))
        return false;
    rule.minimum = static_cast<int>(minimum);
    rule.maximum = static_cast<int>(maximum);
    rule.kind = static_cast<int>(kind);
    return true;
}

bool ReadNode(Utl_Search_Reader& in, Utl_WildCard_Search_Node& node) {
    std::uint32_t rules = 0;
    if (!in.Bytes(node.anchor, Utl_Pattern_Search::kLargestPatternLength, "anchor") ||
        !in.Bytes(node.result, Utl_Pattern_Search::kLargestPatternLength, "result") ||
        !in.Count(rules, Utl_WildCard_Search::kLargestRuleCount, "rule count"))
        return false;
    // The count is bounded: the rules can be made room for before they arrive.
    node.rules.SetSize(static_cast<int>(rules));
    for (std::uint32_t i = 0; i < rules; ++i)
        if (!ReadRule(in, node.rules[static_cast<int>(i)])) return false;
    return true;
}

// The order of fields must stay that of ReadNode and ReadRule.
void WriteNode(std::ostream& os, const Utl_WildCard_Search_Node& node) {
    Utl_Search_WriteBytes(os, node.anchor);
    Utl_Search_WriteBytes(os, node.result);
    const int rules = node.rules.GetCount();
    Utl_Search_WriteU32(os, static_cast<std::uint32_t>(rules));
    for (int i = 0; i < rules; ++i) {
        const Utl_WildCard_Search_Rule& rule = node.rules.GetAt(i);
        Utl_Search_WriteBytes(os, rule.bytes);
        Utl_Search_WriteU32(os, static_cast<std::uint32_t>(rule.minimum));
        Utl_Search_WriteU32(os, static_cast<std::uint32_t>(rule.maximum));
        Utl_Search_WriteU32(os, static_cast<std::uint32_t>(rule.kind));
    }
}

}  // namespace

// Meant for a freshly made search: nodes are written from index 0, and a false return can leave
// them half loaded. The markers wait in a local until everything else has been read.
bool Utl_WildCard_Search::ReadStoredForm(std::istream& is, CString& error) {
    Utl_Search_Reader in(is, error);
    if (!is) return in.Refuse("the stream had failed before the search was read");
    char markers[2];
    if (!is.read(markers, 2)) return in.Refuse("the data end inside the marker bytes");
    std::uint32_t window = 0, count = 0;
    // The window length is used as stored, not worked out again from the spans; RulesHold keeps
    // its comparisons within the filled bytes whatever the length.
    if (!in.Count(window, kLargestWindow, "window length") || !in.Count(count, kLargestNodeCount, "rule node count"))
        return false;
    for (std::uint32_t index = 0; index < count; ++index) {
        in.At(NodeName(index));
        // The table grows as nodes arrive: a damaged count costs no more than the data behind it.
        if (m_nodes->GetCount() == m_nodes->GetCapacity()) m_nodes->Reserve(2 * m_nodes->GetCount());
        if (!ReadNode(in, (*m_nodes)[static_cast<int>(index)])) return false;
        // With 250 nodes the calls are (0, 250), (100, 250) and (200, 250), then (250, 0) after
        // the loop.
        if (index % kNodesPerProgressStep == 0 && Cancelled(index, count)) return in.Cancel();
    }
    in.At("");
    if (Cancelled(count, 0)) return in.Cancel();
    // Makes its own reader on the same stream and error text, so its failures are placed by state,
    // not by rule node.
    if (!ReadStored(is, error)) return false;
    m_marker1 = static_cast<unsigned char>(markers[0]);
    m_marker2 = static_cast<unsigned char>(markers[1]);
    AllocateWindow(window);
    SortNodes();
    return true;
}

void Utl_WildCard_Search::WriteStoredForm(std::ostream& os) const {
    os.put(static_cast<char>(m_marker1));
    os.put(static_cast<char>(m_marker2));
    // Only the window's length is stored, not its bytes, so a loaded search starts with an empty
    // window.
    Utl_Search_WriteU32(os, m_window.length);
    const int count = m_nodes->GetCount();
    Utl_Search_WriteU32(os, static_cast<std::uint32_t>(count));
    for (int i = 0; i < count; ++i) WriteNode(os, m_nodes->GetAt(i));
    WriteStored(os);
}

std::ostream& operator<<(std::ostream& os, const Utl_WildCard_Search& search) {
    search.WriteStoredForm(os);
    return os;
}

std::istream& operator>>(std::istream& is, Utl_WildCard_Search& search) {
    Utl_WildCard_Search loaded;
    loaded.SetProgress(search.GetProgress());
    CString error;
    if (loaded.ReadStoredForm(is, error)) {
        search.SwapAutomaton(loaded);
        std::swap(search.m_nodes, loaded.m_nodes);
        search.m_marker1 = loaded.m_marker1;
        search.m_marker2 = loaded.m_marker2;
        // The ring and the window must both be swapped: the window points into the ring's block,
        // which keeps its address when the unique_ptr changes hands. Swapping only one would leave
        // search pointing at memory freed with loaded. m_transform stays, as it holds the answers
        // of search's own ByteTransform.
        std::swap(search.m_ring, loaded.m_ring);
        std::swap(search.m_window, loaded.m_window);
        search.m_lastResult.Empty();
        // The old index referred to the table just swapped out.
        search.m_lastNode = -1;
    }
    // Runs either way, so a good load replaces the text of an earlier failure with an empty one.
    search.SetLoadError(error);
    return is;
}
