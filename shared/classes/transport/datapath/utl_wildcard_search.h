// Utl_WildCard_Search: the pattern search extended by patterns with gaps and places. Each such
// pattern is a rule node (utl_wildcard_node.h): an anchor that the automaton finds, and rules
// tested, when the anchor has just been found, against a window of the most recent bytes and
// against the anchor's offset in the stream. A pattern the automaton finds that is no node's
// anchor is a plain pattern, found as it is.
//
// The window is as long as the longest node's span, so every rule can see all the bytes it may
// need; it is a ring written twice (at i and i + length), which keeps the last bytes in one
// piece for the rules to compare against without moving them.
//
// Stored form (binary whatever the stream's format flags; integers little-endian):
//   marker byte 1, marker byte 2, u32 window length H, u32 node count N,
//   N rule nodes, each: anchor (u32 length, bytes), result (u32 length, bytes), u32 rule
//     count R, R rules, each: bytes (u32 length, bytes), u32 minimum, u32 maximum, u32 kind;
//   then the automaton in the stored form of Utl_Pattern_Search.
// Every count is bounded by the limits below. The nodes are sorted by anchor after loading
// (keeping the stored order of equal anchors), since the look-up of a found anchor depends on
// it. A stored form that cannot be loaded fails the stream, leaves the search as it was and
// says why in GetLoadError.
#pragma once

#include <cstdint>
#include <memory>

#include "classes/base/gfcsrtar.h"
#include "classes/transport/datapath/utl_pattern_search.h"
#include "classes/transport/datapath/utl_wildcard_node.h"

class Utl_WildCard_Search : public Utl_Pattern_Search {
public:
    // Limits of a search, shared by Build and the loader: the longest window, the most rule
    // nodes and the most rules of one node.
    static constexpr std::uint32_t kLargestWindow = 1u << 20;
    static constexpr std::uint32_t kLargestNodeCount = 1u << 20;
    static constexpr std::uint32_t kLargestRuleCount = 1024;
    // Nodes loaded between two calls of the progress callback.
    static constexpr unsigned long kNodesPerProgressStep = 100;

    Utl_WildCard_Search();
    ~Utl_WildCard_Search() override;

    // Adds the node to the table (after any with an equal anchor) and its anchor to the
    // automaton. Plain patterns are added with AddPattern.
    void AddRuleNode(const Utl_WildCard_Search_Node& node);

    // Advances by one byte; true when a plain pattern or a rule node whose rules all hold has
    // been found at this byte. GetLastMatchResult then names it.
    bool Step(unsigned char c) override;
    // Steps the transform of each byte of a block in order, stopping after the first byte at
    // which something is found: true and the count of bytes stepped (the hit byte included),
    // or false when the whole block was stepped. The same as Step on ByteTransform of each
    // byte, without a call per byte.
    bool StepBlock(const unsigned char* data, int length, int& stepped);
    // Sorts the nodes by anchor (equal anchors keep their order), sizes the window to the
    // longest node span and builds the automaton. A span beyond kLargestWindow throws
    // Exc_Bad_Parameter; an empty search throws Exc_Invalid_State.
    void Build() override;
    // The automaton's reset and an empty window.
    bool Reset() override;
    // What StepBlock feeds the automaton for each byte; here the byte itself. A fixed function
    // of the byte: StepBlock asks it once for every byte value and keeps the answers.
    virtual unsigned char ByteTransform(unsigned char c) const { return c; }
    // Position rules hold when the place's 1-based stream offset lies from minimum + BaseOffset()
    // to maximum + BaseOffset(): here 1, so a minimum of 0 means the first byte.
    virtual int BaseOffset() const { return 1; }

    // The result buffer of the last match: a node's result, or a plain pattern itself.
    const Gfc_Buffer& GetLastMatchResult() const { return m_lastResult; }
    // The table index of the node of the last match, -1 for a plain pattern or none.
    int GetLastMatchNode() const { return m_lastNode; }

    int GetNodeCount() const { return m_nodes->GetCount(); }
    const Utl_WildCard_Search_Node& GetNode(int index) const { return m_nodes->GetAt(index); }
    std::uint32_t GetWindowLength() const { return m_window.length; }
    unsigned char GetMarker1() const { return m_marker1; }
    unsigned char GetMarker2() const { return m_marker2; }
    // Two bytes kept and stored with the search for the tool that writes it.
    void SetMarkers(unsigned char marker1, unsigned char marker2) {
        m_marker1 = marker1;
        m_marker2 = marker2;
    }

    friend std::ostream& operator<<(std::ostream& os, const Utl_WildCard_Search& search);
    friend std::istream& operator>>(std::istream& is, Utl_WildCard_Search& search);

private:
    // The window over a ring of 2 H bytes. A plain value, so that StepBlock's loop can keep it
    // in a local: the byte stores would otherwise make the compiler reload every member.
    struct Window {
        unsigned char* ring = nullptr;
        std::uint32_t length = 0;  // H
        std::uint32_t next = 0;    // where the next byte goes
        std::uint32_t fill = 0;    // bytes in the window, at most H

        void Push(unsigned char c) {
            if (length == 0) return;
            ring[next] = c;
            ring[next + length] = c;
            if (++next == length) next = 0;
            if (fill < length) ++fill;
        }
        // The bytes, oldest first, fill of them.
        const unsigned char* Bytes() const { return fill < length ? ring : ring + next; }
    };

    // A found anchor's node whose rules hold, or a plain pattern, at the current state.
    bool MatchAtCurrentState();
    bool RulesHold(const Utl_WildCard_Search_Node& node) const;
    // The first node whose anchor equals the pattern, or -1.
    int FirstNodeFor(const Gfc_Buffer& pattern) const;
    void SortNodes();
    // A new, empty window of H bytes.
    void AllocateWindow(std::uint32_t length);
    bool ReadStoredForm(std::istream& is, CString& error);
    void WriteStoredForm(std::ostream& os) const;

    unsigned char m_marker1 = 0xFF;
    unsigned char m_marker2 = 0xFF;
    std::unique_ptr<Gfc_SdynArray<Utl_WildCard_Search_Node>> m_nodes;
    Gfc_Buffer m_lastResult;
    int m_lastNode = -1;
    std::unique_ptr<unsigned char[]> m_ring;  // the window's storage
    Window m_window;
    unsigned char m_transform[256];           // ByteTransform of each byte, for StepBlock
    bool m_transformReady = false;
};
