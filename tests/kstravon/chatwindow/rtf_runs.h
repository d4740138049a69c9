// What a chat pane holds, read back from its RTF: the text in runs of one colour. Line breaks
// (\par, \line) read as "\n", escaped bytes (\'hh) as the byte; the tables (fonts, styles,
// information) and destinations (\*) are left out.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

namespace kv_test {

struct Rtf_Run {
    COLORREF colour;
    std::string text;
    bool operator==(const Rtf_Run& other) const { return colour == other.colour && text == other.text; }
};

std::vector<Rtf_Run> RtfRuns(const std::string& rtf);
// The runs' text, one after the other.
std::string RtfText(const std::vector<Rtf_Run>& runs);

}  // namespace kv_test
