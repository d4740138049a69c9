/*
 * Reads RTF in one pass and collects its visible characters into runs of one colour. A stack of
 * groups holds the state that braces save and restore, and the colour table is gathered on the
 * way, so it has to come before the text that refers to it. Controls that neither add text nor
 * change the colour or the skipping are passed over.
 */
#include "rtf_runs.h"

#include <cctype>
#include <cstdlib>

namespace kv_test {

namespace {

// What a brace scopes: "{" copies the current state and "}" goes back to the outer one. Since skip
// is copied too, groups nested inside a skipped table stay out of the text as well.
struct Group {
    bool skip = false;
    bool colourTable = false;
    int colour = 0;
};

}  // namespace

std::vector<Rtf_Run> RtfRuns(const std::string& rtf) {
    std::vector<COLORREF> colours;
    COLORREF building = 0;
    // Tells an empty table entry from black: "\red0\green0\blue0;" also builds the value 0 but has
    // to be listed.
    bool buildingAny = false;
    // The bottom group is never popped, so groups.back() is valid even before the first brace or
    // after one "}" too many.
    std::vector<Group> groups(1);
    std::vector<Rtf_Run> runs;
    auto emit = [&](char c) {
        const Group& g = groups.back();
        if (g.skip || g.colourTable) return;
        // Colour 0 is the automatic colour (the window text); others index the table from 1.
        COLORREF colour = g.colour > 0 && g.colour <= static_cast<int>(colours.size()) ? colours[g.colour - 1]
                                                                                         : ::GetSysColor(COLOR_WINDOWTEXT);
        // A new run starts only when the colour differs from the last run's, so neighbouring
        // groups of the same colour join into one.
        if (runs.empty() || runs.back().colour != colour) runs.push_back({colour, ""});
        runs.back().text += c;
    };
    size_t i = 0;
    bool firstInGroup = false;
    while (i < rtf.size()) {
        const char c = rtf[i];
        if (c == '{') {
            groups.push_back(groups.back());
            groups.back().colourTable = false;
            firstInGroup = true;
            ++i;
            continue;
        }
        if (c == '}') {
            if (groups.size() > 1) groups.pop_back();
            ++i;
            continue;
        }
        // Line breaks in the RTF source are only layout; those of the text come as \par or \line.
        if (c == '\r' || c == '\n') {
            ++i;
            continue;
        }
        if (c != '\\') {
            if (groups.back().colourTable && c == ';') {
                // The first entry, empty, is the automatic colour and not in the list.
                if (buildingAny) colours.push_back(building);
                // For "{\colortbl ;\red0\green0\blue255;}" the first ";" lists nothing and the
                // second lists blue, so \cf1 finds it at colours[0].
                building = 0;
                buildingAny = false;
            } else {
                emit(c);
            }
            firstInGroup = false;
            ++i;
            continue;
        }
        // A control: a symbol, an escaped byte or a word with an optional number.
        ++i;
        if (i >= rtf.size()) break;
        const char s = rtf[i];
        if (s == '\'') {
            // For \'e9 the two digits after the quote are read as hexadecimal; the step of 3
            // passes the quote and both digits.
            emit(static_cast<char>(std::strtol(rtf.substr(i + 1, 2).c_str(), nullptr, 16)));
            i += 3;
            continue;
        }
        if (!std::isalpha(static_cast<unsigned char>(s))) {
            // \* leaves firstInGroup as it is, so the word after it still counts as the first of
            // its group.
            if (s == '*') groups.back().skip = true;
            else if (s == '\\' || s == '{' || s == '}') emit(s);
            ++i;
            continue;
        }
        size_t end = i;
        while (end < rtf.size() && std::isalpha(static_cast<unsigned char>(rtf[end]))) ++end;
        const std::string word = rtf.substr(i, end - i);
        size_t numberEnd = end;
        if (numberEnd < rtf.size() && (rtf[numberEnd] == '-' || std::isdigit(static_cast<unsigned char>(rtf[numberEnd]))))
            ++numberEnd;
        while (numberEnd < rtf.size() && std::isdigit(static_cast<unsigned char>(rtf[numberEnd]))) ++numberEnd;
        // -1 stands for a word without a number: "\cf2 " gives the word "cf" and 2, "\par" gives
        // -1.
        const int number = numberEnd > end ? std::atoi(rtf.substr(end, numberEnd - end).c_str()) : -1;
        i = numberEnd;
        // One space after a control word ends the word and is not text; a second space would be.
        if (i < rtf.size() && rtf[i] == ' ') ++i;
        Group& g = groups.back();
        // These words open a table only at the start of a group; later in a group they change
        // nothing.
        if (firstInGroup && (word == "fonttbl" || word == "stylesheet" || word == "info" || word == "generator"))
            g.skip = true;
        else if (firstInGroup && word == "colortbl") g.colourTable = true;
        else if (word == "red") { building |= RGB(number, 0, 0); buildingAny = true; }
        else if (word == "green") { building |= RGB(0, number, 0); buildingAny = true; }
        else if (word == "blue") { building |= RGB(0, 0, number); buildingAny = true; }
        else if (word == "cf") g.colour = number < 0 ? 0 : number;
        else if (word == "plain") g.colour = 0;
        else if (word == "par" || word == "line") emit('\n');
        else if (word == "tab") emit('\t');
        firstInGroup = false;
    }
    return runs;
}

std::string RtfText(const std::vector<Rtf_Run>& runs) {
    std::string text;
    for (const Rtf_Run& run : runs) text += run.text;
    return text;
}

}  // namespace kv_test
