// The rule nodes of Utl_WildCard_Search: a pattern with gaps or a place in the stream is an
// anchor (exact bytes the automaton finds) with rules that the bytes before the anchor, or
// its place in the stream, must satisfy.
#pragma once

#include "classes/base/gfcbuffr.h"
#include "classes/base/gfcdynar.h"

class Utl_WildCard_Search_Rule {
public:
    enum Kind {
        // The place reached so far lies at a stream offset from minimum to maximum, counted
        // from the search's base offset.
        kPosition = 1,
        // The rule's bytes occur before the place reached so far, ending from minimum to
        // maximum bytes before it; the place then moves to where they start.
        kPrecedingBytes = 2,
    };

    Utl_WildCard_Search_Rule() = default;
    Utl_WildCard_Search_Rule(const Gfc_Buffer& bytes, int minimum, int maximum, int kind = kPrecedingBytes)
        : bytes(bytes), minimum(minimum), maximum(maximum), kind(kind) {}

    Gfc_Buffer bytes;
    int minimum = 0;
    int maximum = 0;
    int kind = kPrecedingBytes;  // any other value never holds
};

class Utl_WildCard_Search_Node {
public:
    Utl_WildCard_Search_Node() = default;
    // result: what a match reports it found.
    Utl_WildCard_Search_Node(const Gfc_Buffer& anchor, const Gfc_Buffer& result) : anchor(anchor), result(result) {}

    Utl_WildCard_Search_Node& AddRule(const Utl_WildCard_Search_Rule& rule) {
        rules[rules.GetCount()] = rule;
        return *this;
    }

    // How many bytes a match can reach back from the end of its anchor: the anchor's length
    // plus each rule's byte length and maximum. It sizes the search's window.
    long long GetSpan() const;

    // Nodes are ordered by anchor alone, as Gfc_Buffer orders bytes.
    bool operator==(const Utl_WildCard_Search_Node& other) const { return anchor.Compare(other.anchor) == 0; }
    bool operator<(const Utl_WildCard_Search_Node& other) const { return anchor.Compare(other.anchor) < 0; }
    bool operator>(const Utl_WildCard_Search_Node& other) const { return anchor.Compare(other.anchor) > 0; }

    Gfc_Buffer anchor;
    Gfc_Buffer result;
    Gfc_DynArray<Utl_WildCard_Search_Rule> rules{0, 2};
};
