// The program's own splitting of a command line into items, and the build code.
#include <cctype>
#include <cstring>
#include <vector>

#include "classes/base/exc_logic.h"
#include "classes/win32/gui/base/app_base.h"

namespace {

// A refused line is no failure of the program's start, but the user's command does not run:
// it leaves a record in the exception log.
void LogRefusedCommandLine(const char* description) {
    Exc_Bad_Parameter* e = new Exc_Bad_Parameter("App_Base", "ParseCommandLine", "line", description);
    e->SetThrowPlace(__FILE__, __LINE__, Exc_CurrentThreadName());
    Exc_EndException(e, __FILE__, __LINE__);
}

}  // namespace

bool App_Base::ParseCommandLine(CCommandLineInfo& info, const char* line) {
    if (!line) line = "";
    const size_t length = std::strlen(line);
    if (length > static_cast<size_t>(kLongestCommandLine)) {
        LogRefusedCommandLine("The command line is longer than 511 characters and was ignored.");
        return false;
    }
    char buffer[kLongestCommandLine + 1];
    std::memcpy(buffer, line, length + 1);

    char* p = buffer;
    while (std::isspace(static_cast<unsigned char>(*p))) ++p;
    if (!*p) return true;

    std::vector<char*> items;
    while (p) {
        if (items.size() == static_cast<size_t>(kMostCommandLineItems)) {
            LogRefusedCommandLine("The command line has more than 256 items and was ignored.");
            return false;
        }
        char* end;
        if (*p == '"') {
            items.push_back(++p);
            end = std::strchr(p, '"');
            if (end) {
                *end = '\0';
                // The blank after the closing quote separates, as the one that ends a bare item.
                if (end[1] == ' ') ++end;
            }
        } else {
            items.push_back(p);
            end = std::strchr(p, ' ');
            if (end) *end = '\0';
        }
        p = end ? std::strpbrk(end + 1, "\"/- ") : nullptr;
    }

    for (size_t i = 0; i < items.size(); ++i) {
        const char* item = items[i];
        const BOOL isSwitch = *item == '-' || *item == '/';
        if (isSwitch) ++item;
        info.ParseParam(item, isSwitch, i + 1 == items.size());
    }
    return true;
}

void App_Base::GetBuildCode(CString& out) { GetBuildCode(out, __DATE__); }

void App_Base::GetBuildCode(CString& out, const char* buildDate) {
    static const char* const kMonths[12] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                            "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    // "Mmm dd yyyy"; a shorter text counts as zeros where it ends.
    char date[12] = "000 00 0000";
    const size_t length = std::strlen(buildDate);
    std::memcpy(date, buildDate, length < 11 ? length : 11);

    int month = 12;
    for (int i = 0; i < 12; ++i) {
        if (std::strncmp(date, kMonths[i], 3) == 0) {
            month = i + 1;
            break;
        }
    }
    const char dayTens = date[4] == ' ' ? '0' : date[4];
    out.Format("%c%c%c%c%c%c", date[10], date[9], date[5], dayTens, '0' + month % 10, '0' + month / 10);
}
