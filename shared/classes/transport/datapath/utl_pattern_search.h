// Utl_Pattern_Search: finds any number of byte patterns in a byte stream in one pass, one byte
// at a time. A keyword automaton: goto transitions over a trie of the patterns, a failure link
// per state to the longest proper suffix that is also a trie state, and per state the patterns
// that end there (its own and those of its failure chain, merged by Build). States are
// numbered 0 (the root), 1, 2 ... in creation order.
//
// It is made once, by adding the patterns and calling Build or by loading a ready-made one,
// and then scans any number of streams: Reset before each. Scanning runs on a table made
// from the states by Build and by a load (utl_pattern_scan.h), so patterns added after Build
// are found only after the next Build. It allocates nothing; each byte costs one transition
// plus the failure links walked, which together never exceed the bytes scanned.
//
// Stored form (binary whatever the stream's format flags; integers little-endian):
//   u32 last state L, u32 pattern count,
//   L + 1 states in state order, each:
//     u32 failure link, u16 input kind (0..255 one transition, 257 a table, 258 none),
//     kind 257: u32 table length T (at most 256), T u32 targets (0xFFFFFFFF: none);
//     otherwise: u32 the single target,
//     u32 output count K, K patterns (u32 length, the bytes).
// The reader trusts nothing it reads: every count is bounded by the limits below, every
// state number by L, every failure link must lead toward the root (so a scan always ends its
// fall-back walk) and every state must be reachable. A stored form that breaks one of these
// fails the stream, leaves the search as it was and says why in GetLoadError.
#pragma once

#include <afx.h>
#include <cstdint>
#include <functional>
#include <istream>
#include <memory>
#include <ostream>

#include "classes/base/gfcbuffr.h"
#include "classes/base/gfcdynar.h"
#include "classes/transport/datapath/utl_pattern_node.h"
#include "classes/transport/datapath/utl_pattern_scan.h"

class Utl_Pattern_Search {
public:
    // Told how far a load has come, (done, total); a non-zero answer cancels the load.
    using Progress = std::function<int(unsigned long done, unsigned long total)>;
    using StateNumber = std::uint32_t;

    // The most states a search may have, and the longest pattern: a stored form beyond them
    // is damaged, and adding beyond them is refused, so whatever is made can be loaded.
    static constexpr StateNumber kLargestStateCount = 1u << 22;
    static constexpr int kLargestPatternLength = 1 << 16;
    // States loaded between two calls of the progress callback.
    static constexpr unsigned long kStatesPerProgressStep = 5000;

    // growBy: how many states the table grows by at least (it doubles as it fills).
    explicit Utl_Pattern_Search(int growBy = 256);
    virtual ~Utl_Pattern_Search();
    Utl_Pattern_Search(const Utl_Pattern_Search&) = delete;
    Utl_Pattern_Search& operator=(const Utl_Pattern_Search&) = delete;

    // Adds the pattern to the trie; adding an equal one again adds no output but is counted.
    // A pattern longer than kLargestPatternLength, or one that would take the states past
    // kLargestStateCount, throws Exc_Bad_Parameter and adds nothing.
    void AddPattern(const Gfc_Buffer& pattern);

    // Computes every failure link and merges the outputs along them; after the last
    // AddPattern, before scanning. A search without a single transition throws
    // Exc_Invalid_State.
    virtual void Build();
    // Advances by one byte; true when some pattern ends at this byte (the current state's
    // outputs name them).
    virtual bool Step(unsigned char c) { return Advance(c); }
    // Back to the root with no bytes stepped.
    virtual bool Reset();

    StateNumber GetCurrentState() const { return m_scan.StateOf(m_current); }
    std::uint64_t GetBytesStepped() const { return m_bytesStepped; }
    StateNumber GetLastState() const { return m_lastState; }
    std::uint32_t GetPatternCount() const { return m_patternCount; }
    // A state of the table; a state past the last throws Exc_Out_Of_Range.
    const Utl_Pattern_Search_Node& GetState(StateNumber state) const;
    int GetOutputCount(StateNumber state) const { return GetState(state).GetOutputCount(); }
    const Gfc_Buffer& GetOutput(StateNumber state, int index) const { return GetState(state).GetOutput(index); }

    void SetProgress(const Progress& progress) { m_progress = progress; }
    const Progress& GetProgress() const { return m_progress; }
    // Why the last load failed; empty after a load that succeeded.
    const CString& GetLoadError() const { return m_loadError; }

    // The stored form. A failed or cancelled read leaves the search as it was; a cancel sets
    // badbit, damaged data failbit.
    friend std::ostream& operator<<(std::ostream& os, const Utl_Pattern_Search& search);
    friend std::istream& operator>>(std::istream& is, Utl_Pattern_Search& search);

protected:
    // The automaton's step, without the virtual call.
    bool Advance(unsigned char c) {
        const std::uint32_t next = m_scan.Next(m_current, c);
        m_current = next & Utl_Pattern_Scan_Table::kPositionMask;
        ++m_bytesStepped;
        return (next & Utl_Pattern_Scan_Table::kHasOutputs) != 0;
    }
    // For a subclass that steps many bytes in a loop of its own (keeping the state in locals)
    // and then puts it back. The state here is the scan table's position.
    const Utl_Pattern_Scan_Table& GetScanTable() const { return m_scan; }
    std::uint32_t GetScanPosition() const { return m_current; }
    void SetPosition(std::uint32_t position, std::uint64_t bytesStepped) {
        m_current = position;
        m_bytesStepped = bytesStepped;
    }

    // Reads the automaton's stored form into this search, which the caller has made fresh
    // (the one its data then moves into). False, with error set and the stream failed, when
    // the data are damaged or the load was cancelled.
    bool ReadStored(std::istream& is, CString& error);
    void WriteStored(std::ostream& os) const;
    // Takes over the other search's automaton (states, counts) and resets; the other is
    // left with what this one had.
    void SwapAutomaton(Utl_Pattern_Search& other);
    // Calls the progress callback, if any; true when it asks to cancel.
    bool Cancelled(unsigned long done, unsigned long total) const;
    void SetLoadError(const CString& error) { m_loadError = error; }

private:
    Utl_Pattern_Search_Node& StateAt(StateNumber state);
    // Makes room for states up to the given number, doubling the table as it fills.
    void GrowTo(StateNumber state);

    Progress m_progress;
    std::uint64_t m_bytesStepped = 0;
    std::uint32_t m_current = Utl_Pattern_Scan_Table::kRoot;  // the scan table's position
    StateNumber m_lastState = 0;
    std::uint32_t m_patternCount = 0;
    int m_growBy;
    std::unique_ptr<Gfc_DynArray<Utl_Pattern_Search_Node>> m_states;  // never empty
    Utl_Pattern_Scan_Table m_scan;  // made from m_states by Build and by a load
    CString m_loadError;
};
