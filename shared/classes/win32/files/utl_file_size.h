// Utl_File_Size: a byte count with its text for the transfer displays: "12,345" (grouped
// digits), "1.50MB" (readable, with units), "3KB" (kilobytes rounded up), "1 byte".
#pragma once

#include <afx.h>
#include <istream>
#include <ostream>

#include "classes/base/gfc_uint64.h"

class Utl_File_Size {
public:
    // How GetText renders the size.
    enum Format_Mode {
        modeReadable = 0,  // at most four significant characters and a unit: "0.97MB", "1 byte"
        modeGrouped = 1,   // every digit, grouped by three: "1,234,567"
        modeKilobytes = 2, // whole kilobytes, rounded up, grouped: "4,883KB"
    };
    // String resources of the units; each has a built-in English text used when the program
    // carries no such string. The byte units start with a blank, the others do not.
    enum Unit_String {
        idsByte = 40013,
        idsBytes = 40014,
        idsKilobytes = 40015,
        idsMegabytes = 40016,
        idsGigabytes = 40017,
        idsTerabytes = 40018,
        idsPetabytes = 40019,
        idsExabytes = 40020,
    };

    Utl_File_Size() = default;
    Utl_File_Size(const Gfc_uInt64& size) : m_size(size) {}
    Utl_File_Size(DWORD size) : m_size(static_cast<unsigned long long>(size)) {}
    // 0 bytes, rendered in the mode; with skipZero set a size of 0 renders as empty text.
    Utl_File_Size(int mode, bool skipZero) : m_mode(mode), m_skipZero(skipZero ? 1 : 0) {}
    Utl_File_Size(const Utl_File_Size& other) = default;
    Utl_File_Size& operator=(const Utl_File_Size& other) = default;
    virtual ~Utl_File_Size() = default;

    Utl_File_Size& operator=(DWORD size);
    // 0 for a folder, else the file's size from both size words.
    Utl_File_Size& operator=(const WIN32_FIND_DATAA& found);
    Utl_File_Size& operator+=(const Utl_File_Size& other);

    // "(" size ")" under the stream's framing, the size in its own 64-bit text form. The writer
    // flushes a stream that asks to be flushed after each output.
    virtual std::istream& Read(std::istream& is);
    virtual std::ostream& Write(std::ostream& os) const;
    // The two sizes compared unsigned: -1, 0 or 1.
    virtual int Compare(const Utl_File_Size& other) const;

    // The text of the size in the object's mode, made again on every call and kept in the
    // object; an unknown mode gives empty text.
    const CString& GetText();

    const Gfc_uInt64& GetSize() const { return m_size; }
    void SetSize(const Gfc_uInt64& size) { m_size = size; }
    int GetMode() const { return m_mode; }
    void SetMode(int mode) { m_mode = mode; }
    bool GetSkipZero() const { return m_skipZero != 0; }
    void SetSkipZero(bool skipZero) { m_skipZero = skipZero ? 1 : 0; }

private:
    void FormatReadable();
    void FormatKilobytes();
    // Loads the unit's string into m_unitText, or its built-in text.
    const CString& LoadUnit(UINT id, const char* builtIn);

    Gfc_uInt64 m_size;
    CString m_text;               // the result buffer of GetText
    int m_mode = modeReadable;
    unsigned char m_skipZero = 0;
    CString m_unitText;           // the unit of the last GetText
};

inline std::istream& operator>>(std::istream& is, Utl_File_Size& size) { return size.Read(is); }
inline std::ostream& operator<<(std::ostream& os, const Utl_File_Size& size) { return size.Write(os); }
