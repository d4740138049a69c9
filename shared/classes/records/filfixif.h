// Fil_Fixed_Len_Interface: the side of a record type that can live in a fixed-length record
// file (Fil_Fixed_Len_Container). A record type derives from it beside Gfc_Contained and says
// where its file lies (directory, base name, extension), how big a slot is, how the file grows
// and whether it is a ring; the interface also carries the record's own place in the file.
//
// A record type that writes the interface part inside its own text (Write/Read here) knows,
// once read back, the slot it lives in, so copies of it used as keys are found in that slot
// without a scan.
#pragma once

#include <afx.h>
#include <istream>
#include <ostream>

#include "classes/base/osc_hook.h"

class Fil_Fixed_Len_Interface {
public:
    Fil_Fixed_Len_Interface() = default;
    Fil_Fixed_Len_Interface(const Fil_Fixed_Len_Interface& other) = default;
    Fil_Fixed_Len_Interface& operator=(const Fil_Fixed_Len_Interface& other) = default;

    // "(" position ")" under the stream's record flag, and a line end under its line flag.
    // The reader leaves the position as it was when the stream fails.
    virtual std::istream& Read(std::istream& is);
    virtual std::ostream& Write(std::ostream& os) const;
    virtual ~Fil_Fixed_Len_Interface() = default;

    // Slots by which the file is lengthened when it must grow.
    virtual int GetGrowthRecords() const { return 1; }
    virtual CString GetExtension() const { return ".Dat"; }
    // The size of one slot in bytes: the slot's status, " ," and the longest text of the
    // record type must fit in it. A record whose text does not fit is refused.
    virtual int GetRecordLength() const = 0;
    // Records a ring holds, each new one overwriting the oldest; 0 = not a ring.
    virtual int GetRingCapacity() const { return 0; }
    // The directory of the file. When none was set, the program's directory is taken (see
    // SetDefaultDirectorySource) and kept.
    virtual const CString& GetDirectory();
    virtual CString GetBaseName() const = 0;

    void SetDirectory(const CString& directory) { m_directory = directory; }
    // The byte offset of the slot holding this record; -1 = not known.
    int GetPosition() const { return m_position; }
    void SetPosition(int position) { m_position = position; }

    // Where the directory of record types that name none comes from: the program's
    // configuration sets its program directory here at start-up. Without a source (null), it
    // is the folder of the running program. The text should end in "\". The setter returns
    // the source it replaces.
    using Directory_Source = CString (*)();
    static Directory_Source SetDefaultDirectorySource(Directory_Source source);
    static Osc_Hook<Directory_Source>& DefaultDirectorySourceHook();
    static CString GetDefaultDirectory();

private:
    CString m_directory;   // empty until set or first asked
    int m_position = -1;
};
