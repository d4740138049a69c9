/*
 * Turns a path typed or stored as text into its parts and into a form short enough to display.
 * Validate fills the four part fields, and GetPath and Shorten rebuild the path from them when
 * asked to validate; otherwise they work on the text as it stands. Shorten cuts the path with
 * Split and rejoins what fits, and CharsThatFit can supply its limit from a window.
 */
#include "fileexchange/utl_path_text.h"

#include <afxwin.h>

#include <cstdlib>

// Quotes are stripped from m_text even when the call then fails, but the resolved full path goes
// only into the parts, never back into m_text. A failure leaves the parts of an earlier call in
// place, so they count only after a 0.
DWORD Utl_Path_Text::Validate() {
    CString unquoted;
    for (int i = 0; i < m_text.GetLength(); ++i)
        if (m_text[i] != '"') unquoted += m_text[i];
    m_text = unquoted;
    char full[kMaxFullPath] = {};
    char* filePart = nullptr;
    const DWORD length = ::GetFullPathNameA(m_text, kMaxFullPath, full, &filePart);
    if (length == 0) {
        // The ANSI call refuses a result beyond the buffer outright on some systems: the
        // same "does not fit" as a longer result.
        const DWORD error = ::GetLastError();
        return error == ERROR_FILENAME_EXCED_RANGE ? kPathTooLong : error;
    }
    // On success the length excludes the terminating zero; when the buffer is too small it is the
    // size needed, zero included. So 259 characters pass, while 260 report 261 and are refused.
    if (length >= kMaxFullPath) return kPathTooLong;
    char drive[_MAX_DRIVE] = {}, directory[_MAX_DIR] = {}, name[_MAX_FNAME] = {}, extension[_MAX_EXT] = {};
    _splitpath(full, drive, directory, name, extension);
    m_drive = drive;
    m_directory = directory;
    m_name = name;
    m_extension = extension;
    if (m_isFolder) {
        // For a folder, _splitpath takes the last component as a file name: "C:\Data\In.box" gives
        // "\Data\", "In" and ".box". Joined again they make "\Data\In.box", to which the backslash
        // is added. A root "\" or a path already ending in a backslash stays as it is.
        const CString folder = m_directory + m_name + m_extension;
        m_directory = folder;
        if (folder != "\\" && (folder.IsEmpty() || folder[folder.GetLength() - 1] != '\\')) m_directory += "\\";
        m_name = "*";
        m_extension = ".*";
    }
    return 0;
}

// A folder comes back with "*.*" at its end. After a failed validation the text is returned
// without its quotes, since Validate has already removed them.
void Utl_Path_Text::GetPath(CString& out, bool validate) {
    if (validate && Validate() == 0) {
        out = m_drive + m_directory + m_name + m_extension;
        return;
    }
    out = m_text;
}

// "\\srv\share\a" gives "\\srv", "share" and "a". Doubled separators further in give an empty
// component, but a single one at the end adds none: "C:\a\" gives "C:" and "a".
std::vector<CString> Utl_Path_Text::Split(const CString& path) {
    std::vector<CString> parts;
    auto separator = [](char c) { return c == '\\' || c == '/'; };
    int at = 0;
    CString lead;
    if (path.GetLength() >= 2 && separator(path[0]) && separator(path[1])) {
        lead = path.Left(2);
        at = 2;
    } else if (path.GetLength() >= 1 && separator(path[0])) {
        lead = path.Left(1);
        at = 1;
    }
    CString current = lead;
    bool any = !lead.IsEmpty();
    for (; at < path.GetLength(); ++at) {
        if (separator(path[at])) {
            parts.push_back(current);
            current.Empty();
            any = false;
        } else {
            current += path[at];
            any = true;
        }
    }
    if (any || !current.IsEmpty()) parts.push_back(current);
    return parts;
}

void Utl_Path_Text::Shorten(CString& out, int maxChars, bool keepLast, bool validate) {
    CString path;
    if (m_text.IsEmpty() || (validate && Validate() != 0)) {
        out.Empty();
        return;
    }
    GetPath(path, false);
    // Built from the parts directly, because GetPath with validate set would run Validate a second
    // time.
    if (validate) path = m_drive + m_directory + m_name + m_extension;
    if (path.GetLength() <= maxChars) {
        out = path;
        return;
    }
    const std::vector<CString> parts = Split(path);
    if (parts.empty()) {
        out.Empty();
        return;
    }
    const CString& last = parts.back();
    if (last.GetLength() > maxChars) {
        if (keepLast) out = last;
        return;
    }
    const CString& first = parts.front();
    static const char kGap[] = "\\...\\";
    // The gap counts 5 characters, its terminating zero left out. With fewer than three components
    // there is no middle to drop, so the last one stands alone.
    if (parts.size() < 3 || maxChars < first.GetLength() + static_cast<int>(sizeof kGap - 1) + last.GetLength()) {
        out = last;
        return;
    }
    CString tail = last;
    CString fitting = first + kGap + tail;
    // "C:\one\two\three\f.txt" has 22 characters. With maxChars 20, adding "three" gives 18 and is
    // kept; adding "two" gives 22 and stops the loop, leaving "C:\...\three\f.txt".
    for (size_t i = parts.size() - 2; i >= 1; --i) {
        tail = parts[i] + "\\" + tail;
        const CString candidate = first + kGap + tail;
        if (candidate.GetLength() > maxChars) break;
        fitting = candidate;
    }
    out = fitting;
}

int Utl_Path_Text::CharsThatFit(CWnd* window) {
    if (!window || !::IsWindow(window->GetSafeHwnd())) return 0;
    CRect client;
    window->GetClientRect(&client);
    CClientDC dc(window);
    // A fresh device context holds the system font, so the window's own font is selected for
    // measuring and taken out again before the context goes.
    CFont* font = window->GetFont();
    CFont* old = font ? dc.SelectObject(font) : nullptr;
    TEXTMETRICA metrics = {};
    const BOOL measured = dc.GetTextMetrics(&metrics);
    if (old) dc.SelectObject(old);
    if (!measured || metrics.tmAveCharWidth <= 0) return 0;
    // An estimate from the average width: 300 pixels at 6 each give 50, though a text of wide
    // letters may still overrun.
    return client.Width() / metrics.tmAveCharWidth;
}
