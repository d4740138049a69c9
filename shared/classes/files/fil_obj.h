// Fil_FileSystem_Object: one file-system path held as its four parts (volume, path, name,
// extension) and composed back into a full path on demand, with the rules that tell whether
// the parts are legal on their volume.
//
// The volume is a drive ("C:") or a UNC volume ("\\server\share"); the path keeps its leading
// and trailing separators ("\dir\sub\"); the extension keeps its dot (".txt").
//
// Every setter and every parse empties the cached full path, which GetFullPath builds again.
// The getters that return a reference hand out either a member or the object's one scratch
// string: a scratch reference stays valid only until the next such call on the same object.
// An object is used by one thread at a time.
#pragma once

#include <afx.h>
#include <istream>
#include <ostream>

// Longest full path the system's ANSI file calls take, terminating NUL included.
constexpr int Fil_MaxPathLength = 260;
static_assert(Fil_MaxPathLength == MAX_PATH, "the system's file calls (classes/base/osc_platform.h) take MAX_PATH");

class Fil_FileSystem_Object {
public:
    Fil_FileSystem_Object();
    // Parses the text unless it is empty; throws Exc_Bad_Data as Parse does.
    Fil_FileSystem_Object(const CString& text);
    // Copies the four parts; the state flags start at 0.
    Fil_FileSystem_Object(const Fil_FileSystem_Object& other);
    // Copies the four parts; the state flags stay as they were.
    Fil_FileSystem_Object& operator=(const Fil_FileSystem_Object& other);

    // Splits the text into the four parts. Throws Exc_Bad_Data ("Invalid UNC Volume") for a
    // text that begins with two separators but names no share, and ("UNC and regular volume
    // found") for a UNC volume followed by a drive; the object is then unchanged.
    void Parse(const CString& text);

    // volume + path + name + extension, cached.
    const CString& GetFullPath() const;
    // volume + path; unless keepTrailing, a result of 2 or more characters loses its last
    // character (the separator). Returned in the scratch string.
    const CString& GetDirectory(bool keepTrailing) const;
    // Sets volume and path from a directory text; name and extension stay.
    void SetDirectory(const CString& directory);
    void SetDirectory(const Fil_FileSystem_Object& other);
    // Sets name and extension from one text ("x.y.z": name "x.y", extension ".z"); a text
    // with a volume or a path throws Exc_Bad_Data ("Invalid Volume").
    void SetFileName(const CString& fileName);

    // "(" full path ")" under the stream's framing. Read parses what it read; a text that
    // is no name (a malformed UNC volume) fails the stream and leaves the object as it was.
    virtual std::istream& Read(std::istream& is);
    virtual std::ostream& Write(std::ostream& os) const;

    // The same object, or all four parts equal, case-sensitively.
    virtual bool operator==(const Fil_FileSystem_Object& other) const;

    virtual const CString& GetVolume() const;
    virtual void GetVolume(CString& out) const;
    // The validated volume setters: "C" becomes "C:"; a text with anything beyond a volume
    // throws Exc_Bad_Data ("Invalid Volume"). An empty text empties the volume.
    virtual void SetVolume(const Fil_FileSystem_Object& other);
    virtual void SetVolume(const CString& volume);

    // The path; unless keepTrailing, a path of 2 or more characters loses its last character.
    virtual const CString& GetPath(bool keepTrailing) const;
    virtual void GetPath(CString& out, bool keepTrailing) const;
    // Copies the other's path as it is.
    virtual void SetPath(const Fil_FileSystem_Object& other);
    // "a\b" becomes "a\b\"; a text with a volume, name or extension throws Exc_Bad_Data
    // ("Invalid Path").
    virtual void SetPath(const CString& path);

    virtual const CString& GetName() const;
    virtual void GetName(CString& out) const;
    virtual void SetName(const Fil_FileSystem_Object& other);
    // A name may hold dots ("a.b"); a text with a volume or a path throws Exc_Bad_Data
    // ("Invalid Name").
    virtual void SetName(const CString& name);

    // Unless withDot, the leading "." is removed.
    virtual const CString& GetExtension(bool withDot) const;
    virtual void GetExtension(CString& out, bool withDot) const;
    virtual void SetExtension(const Fil_FileSystem_Object& other);
    // "txt" and ".txt" both give ".txt"; "tar.gz" gives ".gz". A text that holds a separator
    // after its last dot throws Exc_Bad_Data ("Invalid Volume").
    virtual void SetExtension(const CString& extension);

    // volume + path + name + extension, nothing put between them.
    virtual void BuildFullPath(CString& out) const;
    virtual void GetDirectory(CString& out, bool keepTrailing) const;
    // name + extension.
    virtual const CString& GetFileName() const;
    virtual void GetFileName(CString& out) const;

    // Two flags for derived classes; nothing here sets them.
    virtual BYTE GetSecondStateFlag() const;
    virtual BYTE GetStateFlag() const;

    // True when the name (without its extension) is a reserved device name such as NUL,
    // COM1 or CLOCK$, whatever its case: "con.txt" names the console too.
    virtual bool IsDeviceName() const;
    // True when a part holds a character its volume does not allow. Without a volume the
    // answer is false. Throws Exc_Bad_System_Call when the volume cannot be queried.
    virtual bool HasIllegalCharacters() const;
    // Deletes the characters its volume does not allow from each part; unless
    // removeWildcards, "*" and "?" are kept. Without a volume it throws Exc_Exception and
    // changes nothing.
    virtual void RemoveIllegalCharacters(bool removeWildcards);
    // True when every component of the path and the file name fits the volume's maximum
    // component length and the full path fits the system's path limit. Without a volume the
    // answer is true.
    virtual bool IsLengthLegal() const;

    virtual ~Fil_FileSystem_Object();

protected:
    void InvalidateFullPath() { m_fullPath.Empty(); }
    // The scratch string behind the reference-returning getters.
    CString& Scratch() const { return m_scratch; }

private:
    CString m_volume;
    CString m_path;
    CString m_name;
    CString m_extension;
    BYTE m_stateFlag;
    BYTE m_secondStateFlag;
    mutable CString m_fullPath;
    mutable CString m_scratch;
};
