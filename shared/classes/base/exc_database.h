// Failures of the record stores, each with one of the 13 database error codes.
#pragma once

#include "classes/base/exc_runtime.h"

// The database error codes and their texts ("Error" field).
enum Exc_Database_Code {
    Exc_Db_No_Entry = 0,
    Exc_Db_Invalid_Record = 1,
    Exc_Db_Bad_Counter = 2,
    Exc_Db_Insert_Failed = 3,
    Exc_Db_Past_End = 4,
    Exc_Db_Past_Beginning = 5,
    Exc_Db_Empty = 6,
    Exc_Db_Remove_Failed = 7,
    Exc_Db_Update_Failed = 8,
    Exc_Db_Open_Failed = 9,
    Exc_Db_Unsupported_Schema = 10,
    Exc_Db_Bad_Header = 11,
    Exc_Db_Modified = 12,
};

class Exc_Database : public Exc_Runtime_Error {
    EXC_DECLARE_WITH_FIELDS(Exc_Database)
    Exc_Database() = default;
    Exc_Database(long code, const CString& error, const CString& nativeError)
        : m_code(code), m_error(error), m_native(nativeError) {}
    // The text of a database error code; "Unknown Error" outside 0 to 12.
    static CString GetErrorText(long code);

    long GetErrorCode() const { return m_code; }
    const CString& GetError() const { return m_error; }
    const CString& GetNativeError() const { return m_native; }
    template <class S, class F> static void Fields(S& s, F f) {
        f("Error Code", s.m_code);
        f("Error", s.m_error);
        f("Native Error", s.m_native);
    }

private:
    long m_code = 0;
    CString m_error;
    CString m_native;
};

class Stm_Registry;

class Exc_Registry_Database : public Exc_Database {
    EXC_DECLARE_WITH_FIELDS(Exc_Registry_Database)
    // A failure of the registry store on the value valueName of root\subKey; systemError is
    // the Win32 error of the failed registry call.
    Exc_Registry_Database(long code, HKEY root, const CString& subKey, const CString& valueName,
                          long systemError);
    // A failure of the registry store on the value the stream has selected: the root of the
    // stream's key, its sub-key path, its value name and its error code. Defined with the
    // registry stream (classes/win32/records/stmreg.cpp).
    Exc_Registry_Database(long code, Stm_Registry& stream);
    // "HKEY_CURRENT_USER", ... for the four roots the system uses, else "*** UNKNOWN *** ".
    static CString GetRootName(HKEY root);
    template <class S, class F> static void Fields(S& s, F f) {
        f("Key", s.m_key);
        f("Sub Key", s.m_subKey);
        f("Key Name", s.m_keyName);
    }

private:
    CString m_key;
    CString m_subKey;
    CString m_keyName;
};

class Exc_File_Database : public Exc_Database {
    EXC_DECLARE_WITH_FIELDS(Exc_File_Database)
    // A failure of the fixed-length record store on the named file; the native text is made
    // from the calling thread's last Win32 error.
    Exc_File_Database(long code, const CString& fileName);
    const CString& GetFileName() const { return m_file; }
    template <class S, class F> static void Fields(S& s, F f) { f("File Name", s.m_file); }

private:
    CString m_file;
};
