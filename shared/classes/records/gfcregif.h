// Gfc_Registry_Interface: the side of a record type that can be kept in the registry. It tells
// the registry store where the record type's table lies (root key and table key) and how its
// values are named: by the record itself (GetKeyName) or by the table's record counter.
// A record type derives from it beside Gfc_Contained and overrides Read and Write with its
// own record text form.
#pragma once

#include <afx.h>
#include <istream>
#include <ostream>

// String resource that may replace the program's base key under the root key.
constexpr UINT Gfc_Registry_Base_Key_Id = 15254;
// The base key used when the program's string table does not give one.
constexpr const char Gfc_Registry_Default_Base_Key[] = "Software\\Morvenhal\\Kestravon";

class Gfc_Registry_Interface {
public:
    Gfc_Registry_Interface() = default;
    Gfc_Registry_Interface(const Gfc_Registry_Interface& other) = default;
    Gfc_Registry_Interface& operator=(const Gfc_Registry_Interface& other) = default;

    // "(" value-name hint ")" and a line end, under the stream's flags.
    virtual std::istream& Read(std::istream& is);
    virtual std::ostream& Write(std::ostream& os) const;
    virtual ~Gfc_Registry_Interface() = default;

    // HKEY_CURRENT_USER.
    virtual HKEY GetRootKey();
    // The full path of the table's key below the root: base key + table name. A record type
    // builds it once (BuildTableKey) and keeps it for the life of the process.
    virtual const CString& GetTableKey() = 0;
    // False: the store names the value by its incremented record counter. A record type that
    // names its own values fills the name and returns true.
    virtual bool GetKeyName(CString& name);
    // REG_BINARY.
    virtual DWORD GetValueType();
    // The program's key below the root; loaded on first use.
    virtual CString& GetBaseKey();

    // The generated value name under which the store last inserted this record; empty for
    // record types that name their own values.
    const CString& GetValueNameHint() const { return m_valueNameHint; }
    void SetValueNameHint(const CString& name) { m_valueNameHint = name; }

protected:
    // GetBaseKey() followed by the table name, which begins with a backslash.
    CString BuildTableKey(const char* tableName);

private:
    CString m_baseKey;        // empty until first asked for
    CString m_valueNameHint;
};
