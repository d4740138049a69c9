/*
 * Cuts a path text into drive, directory, name and extension in one forward scan, and answers
 * questions about separators with the same character-wise walk. What counts as a lead byte follows
 * the C run-time's current multibyte code page, so the same bytes can split differently under
 * another one.
 */
#include "classes/files/fil_split.h"

#include <mbctype.h>

void Fil_SplitPath(const CString& path, CString& drive, CString& directory, CString& name,
                   CString& extension) {
    const char* text = path;
    const int length = path.GetLength();
    int start = 0;
    if (length >= 2 && text[1] == ':' && !_ismbblead(static_cast<unsigned char>(text[0]))) start = 2;

    // One pass over whole characters: the last separator and the last dot after it.
    int lastSeparator = -1;
    int lastDot = -1;
    for (int i = start; i < length;) {
        const char c = text[i];
        if (_ismbblead(static_cast<unsigned char>(c)) && i + 1 < length) {
            i += 2;
            continue;
        }
        if (Fil_IsSeparator(c)) {
            lastSeparator = i;
            // A dot seen before a separator belongs to a directory: "\a.b\c" gives the name "c"
            // and an empty extension.
            lastDot = -1;
        } else if (c == '.') {
            lastDot = i;
        }
        ++i;
    }

    const int nameStart = lastSeparator >= 0 ? lastSeparator + 1 : start;
    const int nameEnd = lastDot >= 0 ? lastDot : length;
    drive = path.Left(start);
    directory = path.Mid(start, nameStart - start);
    name = path.Mid(nameStart, nameEnd - nameStart);
    extension = path.Mid(nameEnd);
}

int Fil_CharSizeAt(const CString& path, int i) {
    return i + 1 < path.GetLength() && _ismbblead(static_cast<unsigned char>(path[i])) ? 2 : 1;
}

int Fil_LastSeparator(const CString& path) {
    int last = -1;
    for (int i = 0; i < path.GetLength(); i += Fil_CharSizeAt(path, i))
        if (Fil_IsSeparator(path[i])) last = i;
    return last;
}

bool Fil_EndsWithSeparator(const CString& path) {
    // For an empty path both sides of the comparison are -1, so the empty test has to come first.
    return !path.IsEmpty() && Fil_LastSeparator(path) == path.GetLength() - 1;
}
