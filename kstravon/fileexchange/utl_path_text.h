// Utl_Path_Text: a path as the transfer-progress window shows it. Validate makes it a full
// path and splits it into drive, folder, name and extension; Shorten fits it into a number of
// characters by putting "\...\" in place of the middle folders, keeping the first component
// and as many of the last ones as fit.
#pragma once

#include <afx.h>

#include <string>
#include <vector>

class CWnd;

class Utl_Path_Text {
public:
    // Longest full path Validate accepts, in characters (with its terminating zero).
    static constexpr DWORD kMaxFullPath = 260;
    // Validate's code for a full path longer than kMaxFullPath.
    static constexpr DWORD kPathTooLong = 111;

    Utl_Path_Text() = default;
    explicit Utl_Path_Text(const CString& text, bool isFolder = false) : m_text(text), m_isFolder(isFolder) {}
    virtual ~Utl_Path_Text() = default;

    // Removes every double quote, makes the text a full path and splits it. A folder's path
    // becomes its folder part (with a trailing "\"), name "*" and extension ".*". 0, or the
    // system's error code (kPathTooLong for a full path that does not fit).
    virtual DWORD Validate();

    const CString& GetText() const { return m_text; }
    void SetText(const CString& text) { m_text = text; }
    const CString& GetDrive() const { return m_drive; }
    const CString& GetDirectory() const { return m_directory; }
    const CString& GetName() const { return m_name; }
    const CString& GetExtension() const { return m_extension; }

    // The validated full path when validate is set and validation succeeds, else the text
    // as it is.
    void GetPath(CString& out, bool validate);
    // The components, separated by "\" or "/"; a leading "\\" (or one leading separator)
    // stays with the first.
    static std::vector<CString> Split(const CString& path);
    // The path fitted into maxChars characters (see the header comment). When the last
    // component alone is longer: that component if keepLast is set, else out is left as it
    // was. An empty text, or a failed validation when asked for, gives an empty result.
    void Shorten(CString& out, int maxChars, bool keepLast, bool validate);
    // How many characters of the window's font fit into its client width (0 without one).
    static int CharsThatFit(CWnd* window);

private:
    CString m_text;
    bool m_isFolder = false;
    CString m_drive, m_directory, m_name, m_extension;
};
