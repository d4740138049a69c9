// Volumes: which characters are legal in the volume, path and name parts of a file-system
// name on a given volume, and how long one name component may be.
//
// The kind of a volume follows the file-system name its root reports: exactly "NTFS" gives
// the NTFS rules, anything else (FAT, FAT32, CDFS, a network file system) the FAT rules.
// Fil_Volume_Info is what callers hold; it owns one object of the right kind.
#pragma once

#include <afx.h>
#include <istream>
#include <ostream>

#include "classes/base/gfc_uint64.h"

class Fil_Volume_Base {
public:
    // Stores the root and fills the other members from what the system reports for it;
    // throws Exc_Bad_System_Call when the root cannot be queried.
    explicit Fil_Volume_Base(const CString& root);

    // "(" root " ," label " ," file-system name " ," serial " ," maximum length " ," flags ")"
    // under the stream's framing.
    virtual std::istream& Read(std::istream& is);
    virtual std::ostream& Write(std::ostream& os) const;
    virtual ~Fil_Volume_Base();
    // The characters that may not appear in each part (assigned to out).
    virtual void GetIllegalVolumeCharacters(CString& out) const = 0;
    virtual void GetIllegalPathCharacters(CString& out) const = 0;
    virtual void GetIllegalNameCharacters(CString& out) const = 0;
    // The longest file-name component the volume accepts.
    virtual int GetMaxComponentLength() const;
    // Both kinds take names longer than 8.3; nothing in the program asks yet.
    virtual bool SupportsLongNames() const = 0;
    // Free and total bytes of the volume; 0 when the system cannot tell.
    virtual Gfc_uInt64 GetFreeBytes() const;
    virtual Gfc_uInt64 GetTotalBytes() const;

    const CString& GetRoot() const { return m_root; }
    const CString& GetVolumeLabel() const { return m_label; }
    const CString& GetFileSystemName() const { return m_fileSystemName; }
    int GetSerialNumber() const { return m_serialNumber; }
    int GetFileSystemFlags() const { return m_fileSystemFlags; }

private:
    CString m_root;
    CString m_label;
    CString m_fileSystemName;
    int m_serialNumber;
    int m_maxComponentLength;
    int m_fileSystemFlags;
};

class Fil_Volume_FAT : public Fil_Volume_Base {
public:
    explicit Fil_Volume_FAT(const CString& root) : Fil_Volume_Base(root) {}
    void GetIllegalVolumeCharacters(CString& out) const override;
    void GetIllegalPathCharacters(CString& out) const override;
    void GetIllegalNameCharacters(CString& out) const override;
    bool SupportsLongNames() const override { return true; }
};

class Fil_Volume_NTFS : public Fil_Volume_Base {
public:
    explicit Fil_Volume_NTFS(const CString& root) : Fil_Volume_Base(root) {}
    void GetIllegalVolumeCharacters(CString& out) const override;
    void GetIllegalPathCharacters(CString& out) const override;
    void GetIllegalNameCharacters(CString& out) const override;
    bool SupportsLongNames() const override { return true; }
};

class Fil_Volume_Info {
public:
    // root: a drive ("C:"), a root ("C:\") or a UNC volume; stored with a trailing "\".
    // Throws Exc_Bad_System_Call when the root cannot be queried. An empty root makes an
    // object without a kind, whose character sets and length throw Exc_Exception.
    explicit Fil_Volume_Info(const CString& root);
    Fil_Volume_Info(const Fil_Volume_Info&) = delete;
    Fil_Volume_Info& operator=(const Fil_Volume_Info&) = delete;

    // "(" root ")"; Read queries the volume again when the root it read is not empty.
    virtual std::istream& Read(std::istream& is);
    virtual std::ostream& Write(std::ostream& os) const;
    virtual ~Fil_Volume_Info();
    virtual void GetIllegalVolumeCharacters(CString& out) const;
    virtual void GetIllegalPathCharacters(CString& out) const;
    virtual void GetIllegalNameCharacters(CString& out) const;

    int GetMaxComponentLength() const;
    // Forgets the kind, asks the system about the root again and makes the kind it reports.
    void Refresh();

    const CString& GetRoot() const { return m_root; }
    const CString& GetVolumeLabel() const { return m_label; }
    const CString& GetFileSystemName() const { return m_fileSystemName; }
    // The kind object, or null without a root.
    const Fil_Volume_Base* GetKind() const { return m_kind; }

private:
    const Fil_Volume_Base& Kind() const;

    CString m_root;
    Fil_Volume_Base* m_kind;
    CString m_label;
    CString m_fileSystemName;
};
