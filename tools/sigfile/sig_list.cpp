/*
 * Turns the text of a signature list into a built virus scan and stores that scan compressed. Each
 * line is trimmed, split into name and pattern, and parsed into runs of bytes with gaps between
 * them. Once the whole list has been accepted, the entries go to the scan as plain patterns or as
 * rule nodes, with their bytes inverted, and the scan is built. Writing is a separate step that
 * expects a scan filled this way.
 */
#include "tools/sigfile/sig_list.h"

#include <cctype>
#include <cstdint>
#include <map>
#include <ostream>
#include <sstream>
#include <vector>

#include "classes/base/exc_base.h"
#include "classes/win32/transport/datapath/stm_compression_buffer.h"

namespace {

// Both ends are inclusive; a single number n is stored as n to n.
struct Range {
    std::uint32_t minimum = 0;
    std::uint32_t maximum = 0;
};

// A pattern taken apart: runs of bytes with the gaps between them, and its place.
struct Pattern {
    // A flag of its own is needed because @0 gives the range 0 to 0, the same as a place that was
    // not set.
    bool placed = false;
    Range place;
    std::vector<std::string> runs;
    std::vector<Range> gaps;  // gaps[i] lies before runs[i + 1]
};

// The scan receives its bytes as complements: 4D 5A becomes B2 A5. The cast keeps the low eight
// bits, since ~ works on an int.
Gfc_Buffer Inverted(const std::string& bytes) {
    Gfc_Buffer buffer;
    for (unsigned char c : bytes) buffer += static_cast<unsigned char>(~c);
    return buffer;
}

// Gives -1 for anything but a hexadecimal digit, including the '\0' that Peek returns at the end,
// so loops over digits stop there by themselves.
int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
}

class PatternParser {
public:
    explicit PatternParser(const std::string& text) : m_text(text) {}

    bool Parse(Pattern& pattern, std::string& error) {
        std::string run;
        bool gapPending = false;
        Range gap;
        SkipBlanks();
        // The place is recognised only here, before the loop; a later '@' reaches ReadHex and is
        // refused as an unexpected character.
        if (Peek() == '@') {
            ++m_at;
            if (!ReadRange(pattern.place, error)) return false;
            pattern.placed = true;
        }
        for (SkipBlanks(); m_at < m_text.size(); SkipBlanks()) {
            const char c = m_text[m_at];
            if (c == '?' || c == '{') {
                Range more;
                if (c == '?') {
                    if (Peek(1) != '?') return Fail("a lone '?' (any byte is \"??\")", error);
                    m_at += 2;
                    more.minimum = more.maximum = 1;
                } else {
                    ++m_at;
                    if (!ReadRange(more, error)) return false;
                    if (Peek() != '}') return Fail("a gap without its '}'", error);
                    ++m_at;
                }
                // Gaps are stored between runs, so one in front of the first bytes has nowhere to
                // go; a place expresses that distance instead.
                if (pattern.runs.empty() && run.empty()) return Fail("a gap before the first bytes", error);
                // For a second gap in a row run is already empty, so no empty run is stored.
                if (!run.empty()) pattern.runs.push_back(run), run.clear();
                gap.minimum = (gapPending ? gap.minimum : 0) + more.minimum;
                gap.maximum = (gapPending ? gap.maximum : 0) + more.maximum;
                gapPending = true;
                continue;
            }
            if (gapPending) {
                pattern.gaps.push_back(gap);
                gapPending = false;
            }
            // Text and hexadecimal bytes append to the same run, so "MZ" 90 is one run of three
            // bytes; blanks do not split it.
            if (c == '"') {
                if (!ReadText(run, error)) return false;
            } else if (!ReadHex(run, error)) {
                return false;
            }
        }
        if (gapPending) return Fail("a gap at the end (a pattern ends with bytes)", error);
        // The last run has no gap behind it to close it, so it is stored here.
        if (!run.empty()) pattern.runs.push_back(run);
        // Reached by an empty pattern, a place standing alone, or an empty text.
        if (pattern.runs.empty()) return Fail("no bytes", error);
        return true;
    }

private:
    // Past the end this yields '\0', which lets the callers look ahead without checking the length
    // first.
    char Peek(std::size_t ahead = 0) const { return m_at + ahead < m_text.size() ? m_text[m_at + ahead] : '\0'; }
    void SkipBlanks() {
        while (m_at < m_text.size() && std::isspace(static_cast<unsigned char>(m_text[m_at]))) ++m_at;
    }
    static bool Fail(const std::string& what, std::string& error) {
        error = what;
        return false;
    }

    bool ReadNumber(std::uint32_t& value, std::string& error) {
        if (!std::isdigit(static_cast<unsigned char>(Peek()))) return Fail("a number is missing", error);
        std::uint64_t number = 0;
        while (std::isdigit(static_cast<unsigned char>(Peek()))) {
            number = number * 10 + static_cast<std::uint64_t>(m_text[m_at++] - '0');
            // Checking after each digit keeps the 64-bit number from wrapping on a long row of
            // digits. The limit is the largest int, because NodeOf passes these values on as int.
            if (number > 0x7FFFFFFF) return Fail("a number above 2147483647", error);
        }
        value = static_cast<std::uint32_t>(number);
        return true;
    }
    // No blanks are skipped inside a range: in {2 - 4} the range ends after 2, and Parse then
    // misses the '}'.
    bool ReadRange(Range& range, std::string& error) {
        if (!ReadNumber(range.minimum, error)) return false;
        range.maximum = range.minimum;
        if (Peek() == '-') {
            ++m_at;
            if (!ReadNumber(range.maximum, error)) return false;
        }
        if (range.maximum < range.minimum) return Fail("a range whose end lies before its start", error);
        return true;
    }
    bool ReadText(std::string& run, std::string& error) {
        ++m_at;  // the opening quote
        while (m_at < m_text.size() && m_text[m_at] != '"') {
            char c = m_text[m_at++];
            if (c == '\\') {
                // A backslash as the last character makes Peek return '\0', which ends in the
                // unknown-escape error.
                const char escaped = Peek();
                if (escaped == '\\' || escaped == '"') {
                    c = escaped;
                    ++m_at;
                } else if (escaped == 'x' && HexDigit(Peek(1)) >= 0 && HexDigit(Peek(2)) >= 0) {
                    // For \x41 this gives 4 * 16 + 1 = 65, the letter A. The backslash is already
                    // consumed, so 3 more characters are passed: the x and the two digits.
                    c = static_cast<char>(HexDigit(Peek(1)) * 16 + HexDigit(Peek(2)));
                    m_at += 3;
                } else {
                    return Fail("an unknown escape in a text (use \\\\, \\\" or \\xNN)", error);
                }
            }
            run += c;
        }
        if (m_at >= m_text.size()) return Fail("a text without its closing quote", error);
        ++m_at;
        return true;
    }
    // Takes one unbroken group of digit pairs: 4D5A90 adds three bytes, while 4D5 fails at the
    // lone 5, as does 4 D with its blank.
    bool ReadHex(std::string& run, std::string& error) {
        while (HexDigit(Peek()) >= 0) {
            if (HexDigit(Peek(1)) < 0) return Fail("an odd number of hexadecimal digits", error);
            run += static_cast<char>(HexDigit(Peek()) * 16 + HexDigit(Peek(1)));
            m_at += 2;
        }
        const char c = Peek();
        if (c != '\0' && !std::isspace(static_cast<unsigned char>(c)) && c != '"' && c != '?' && c != '{')
            return Fail(std::string("an unexpected character '") + c + "'", error);
        return true;
    }

    // Only a reference is kept, so the text must outlive the parser.
    const std::string& m_text;
    std::size_t m_at = 0;
};

// A carriage return at the end of a line counts as space and is dropped too.
std::string Trimmed(const std::string& text) {
    std::size_t first = 0, last = text.size();
    while (first < last && std::isspace(static_cast<unsigned char>(text[first]))) ++first;
    while (last > first && std::isspace(static_cast<unsigned char>(text[last - 1]))) --last;
    return text.substr(first, last - first);
}

// A rule node anchored on the last run: the runs before it, nearest first, each within its gap
// before the place reached so far, then the place of the first run.
Utl_WildCard_Search_Node NodeOf(const Pattern& pattern, const Gfc_Buffer& result) {
    // Needs at least one run, which a successful Parse guarantees.
    Utl_WildCard_Search_Node node(Inverted(pattern.runs.back()), result);
    // For the runs A, B, C this adds B with gaps[1], then A with gaps[0]. A single run adds no
    // rule.
    for (std::size_t i = pattern.runs.size() - 1; i > 0; --i)
        node.AddRule(Utl_WildCard_Search_Rule(Inverted(pattern.runs[i - 1]), static_cast<int>(pattern.gaps[i - 1].minimum),
                                              static_cast<int>(pattern.gaps[i - 1].maximum),
                                              Utl_WildCard_Search_Rule::kPrecedingBytes));
    // The place rule carries no bytes, only the range. It must come last, when the rules before it
    // have led back to the first run.
    if (pattern.placed)
        node.AddRule(Utl_WildCard_Search_Rule(Gfc_Buffer(), static_cast<int>(pattern.place.minimum),
                                              static_cast<int>(pattern.place.maximum), Utl_WildCard_Search_Rule::kPosition));
    return node;
}

}  // namespace

// Works in two passes: all lines are parsed into entries first, then the entries go to the scan. A
// bad line therefore stops the reading with the scan untouched, whereas an exception in the second
// pass can leave it partly filled.
bool Sig_ReadList(std::istream& list, Ftr_Virus_Scan& scan, std::string& error) {
    struct Entry {
        CString name;
        Pattern pattern;
        Gfc_Buffer result;
    };
    std::vector<Entry> entries;
    std::map<std::string, int> lineOfResult;
    std::string line;
    for (int number = 1; std::getline(list, line); ++number) {
        std::ostringstream where;
        where << "line " << number << ": ";
        const std::string text = Trimmed(line);
        // Skipped lines still advance number, so errors name the line as an editor counts it.
        if (text.empty() || text[0] == '#') continue;
        // The blanks are part of the separator: in a=b = 4D the name is a=b. A further " = "
        // belongs to the pattern.
        const std::size_t equals = text.find(" = ");
        if (equals == std::string::npos) {
            error = where.str() + "no \" = \" between the name and the pattern";
            return false;
        }
        Entry entry;
        const std::string name = Trimmed(text.substr(0, equals));
        if (name.empty() || name.size() > Ftr_Virus_Signature::kLongestName) {
            error = where.str() + "a name must have 1 to 1024 characters";
            return false;
        }
        entry.name = CString(name.c_str());
        const std::string source = Trimmed(text.substr(equals + 3));
        std::string problem;
        if (!PatternParser(source).Parse(entry.pattern, problem)) {
            error = where.str() + problem;
            return false;
        }
        // A plain run is found as its own inverted bytes; a rule node reports its source text,
        // which no two different patterns share.
        const bool plain = entry.pattern.runs.size() == 1 && !entry.pattern.placed;
        // Two spellings of one plain run meet here: "MZ" and 4D 5A both give B2 A5, so the second
        // is refused as a duplicate.
        entry.result = plain ? Inverted(entry.pattern.runs[0]) : Gfc_Buffer(source.c_str());
        // The length is passed explicitly because the result may hold zero bytes: an FF in the
        // pattern is inverted to 00.
        const std::string key(reinterpret_cast<const char*>(entry.result.GetData()),
                              static_cast<std::size_t>(entry.result.GetLength()));
        const auto known = lineOfResult.find(key);
        if (known != lineOfResult.end()) {
            std::ostringstream same;
            same << "the same pattern as line " << known->second;
            error = where.str() + same.str();
            return false;
        }
        lineOfResult[key] = number;
        entries.push_back(entry);
    }
    if (entries.empty()) {
        error = "the list holds no signature";
        return false;
    }
    // Collects the last runs of all rule patterns before anything is added, since a plain run may
    // stand earlier in the list than the pattern anchored on it. Only the keys matter.
    std::map<std::string, bool> anchors;
    for (const Entry& entry : entries)
        if (entry.pattern.runs.size() > 1 || entry.pattern.placed) anchors[entry.pattern.runs.back()] = true;
    try {
        // A plain run that is also another pattern's anchor would be looked up among the
        // nodes of that anchor only: it becomes a node without rules, after the others, so
        // that the more particular pattern is the one reported.
        std::vector<const Entry*> ruleless;
        for (const Entry& entry : entries) {
            // The signature ties the name to the result, and the same result goes into the node or
            // pattern added below, which links a find to its name.
            scan.AddSignature(Ftr_Virus_Signature(entry.result, entry.name));
            const bool plain = entry.pattern.runs.size() == 1 && !entry.pattern.placed;
            // With 50 45 {2} 4D 5A in the list, a plain 4D 5A equals that pattern's anchor and is
            // put off; a plain 50 45 goes straight to the automaton.
            if (!plain)
                scan.AddRuleNode(NodeOf(entry.pattern, entry.result));
            else if (anchors.count(entry.pattern.runs[0]))
                ruleless.push_back(&entry);
            else
                scan.AddPattern(entry.result);
        }
        // The pointers stay valid because entries no longer grows. NodeOf finds one run and no
        // place here, so these nodes get no rules.
        for (const Entry* entry : ruleless) scan.AddRuleNode(NodeOf(entry->pattern, entry->result));
        scan.Build();
    } catch (Exc_Exception* e) {
        // The text is copied into error before Delete releases the exception, which was thrown as
        // a pointer.
        error = static_cast<LPCTSTR>(e->GetReportText(0));
        e->Delete();
        return false;
    }
    return true;
}

// The stored form passes from the stream through the buffer, which compresses it on its way to the
// file.
bool Sig_WriteSignatureFile(const Ftr_Virus_Scan& scan, const char* path, std::string& error) {
    Stm_Compression_Buffer buffer(Stm_Compression_Buffer::eCompressOnWrite);
    if (buffer.Open(path) != 0) {
        error = std::string("cannot write ") + path;
        return false;
    }
    std::ostream os(&buffer);
    scan.Write(os);
    // Flushing first pushes out what is still held back, so that a failure there shows in good().
    // The buffer is closed after a failed write as well.
    os.flush();
    const bool written = os.good();
    buffer.Close();
    if (!written) error = std::string("writing ") + path + " failed";
    return written;
}
