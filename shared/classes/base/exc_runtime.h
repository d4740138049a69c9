// Failures of the running environment: null pointers, missing objects, empty containers,
// bad data, failed system, file and mail calls, failed casts, filters.
#pragma once

#include "classes/base/exc_declare.h"

EXC_DECLARE_SIMPLE(Exc_Runtime_Error, Exc_Exception)
EXC_DECLARE_SIMPLE(Exc_Null_Ptr, Exc_Runtime_Error)
EXC_DECLARE_SIMPLE(Exc_Object_Not_Found, Exc_Runtime_Error)
EXC_DECLARE_SIMPLE(Exc_Empty_Container, Exc_Runtime_Error)
EXC_DECLARE_SIMPLE(Exc_Filter_Error, Exc_Runtime_Error)

// Thrown inside a worker thread that was asked to stop, to leave its job from wherever it is;
// the thread ends quietly (nothing is shown or logged). Stream buffers pass it on instead of
// turning it into an end of data.
EXC_DECLARE_SIMPLE(ExcThreadShutdown, Exc_Exception)

class Exc_Virus_Found : public Exc_Filter_Error {
    EXC_DECLARE_WITH_FIELDS(Exc_Virus_Found)
    Exc_Virus_Found() = default;
    explicit Exc_Virus_Found(const CString& virusName) : m_virus(virusName) {}
    const CString& GetVirusName() const { return m_virus; }
    template <class S, class F> static void Fields(S& s, F f) { f("Virus", s.m_virus); }

private:
    CString m_virus;
};

// Compressed data that no compressor writes; the error is the LZW engine's result code.
class Exc_Unzip_Error : public Exc_Filter_Error {
    EXC_DECLARE_WITH_FIELDS(Exc_Unzip_Error)
    explicit Exc_Unzip_Error(long error = 0) : m_error(error) {}
    long GetError() const { return m_error; }
    template <class S, class F> static void Fields(S& s, F f) { f("Unzip Error", s.m_error); }

private:
    long m_error;
};

class Exc_Bad_Mapi_Call : public Exc_Runtime_Error {
    EXC_DECLARE_WITH_FIELDS(Exc_Bad_Mapi_Call)
    explicit Exc_Bad_Mapi_Call(long mapiError = 0);
    long GetPrimaryError() const { return m_primary; }
    const CString& GetMessage() const { return m_message; }
    static CString GetMapiErrorText(long mapiError);
    template <class S, class F> static void Fields(S& s, F f) {
        f("Primary Error", s.m_primary);
        f("Error Message", s.m_message);
    }

private:
    long m_primary;
    CString m_message;
};

class Exc_Bad_Data : public Exc_Runtime_Error {
    EXC_DECLARE_WITH_FIELDS(Exc_Bad_Data)
    Exc_Bad_Data() = default;
    Exc_Bad_Data(const CString& object, const CString& description)
        : m_object(object), m_description(description) {}
    const CString& GetObjectName() const { return m_object; }
    // What is wrong with the data (the record's "Description" field).
    const CString& GetProblem() const { return m_description; }
    template <class S, class F> static void Fields(S& s, F f) {
        f("Object", s.m_object);
        f("Description", s.m_description);
    }

private:
    CString m_object;
    CString m_description;
};

class Exc_Bad_System_Call : public Exc_Runtime_Error {
    EXC_DECLARE_WITH_FIELDS(Exc_Bad_System_Call)
    Exc_Bad_System_Call() = default;
    // The message is the system's text for the primary error.
    Exc_Bad_System_Call(long primaryError, long secondaryError);
    long GetPrimaryError() const { return m_primary; }
    long GetSecondaryError() const { return m_secondary; }
    const CString& GetMessage() const { return m_message; }
    template <class S, class F> static void Fields(S& s, F f) {
        f("Primary Error", s.m_primary);
        f("Secondary Error", s.m_secondary);
        f("Error Message", s.m_message);
    }

private:
    long m_primary = 0;
    long m_secondary = 0;
    CString m_message;
};

class Exc_Communication_Error : public Exc_Bad_System_Call {
    EXC_DECLARE_NAMED(Exc_Communication_Error)
    Exc_Communication_Error() = default;
    explicit Exc_Communication_Error(long error) : Exc_Bad_System_Call(error, 0) {}
};

class Exc_Bad_Cast : public Exc_Runtime_Error {
    EXC_DECLARE_WITH_FIELDS(Exc_Bad_Cast)
    Exc_Bad_Cast() = default;
    // For example ("dynamic_cast", "Thd_Base *", "CWinThread *").
    Exc_Bad_Cast(const CString& castType, const CString& castFrom, const CString& castTo)
        : m_type(castType), m_from(castFrom), m_to(castTo) {}
    template <class S, class F> static void Fields(S& s, F f) {
        f("Cast Type", s.m_type);
        f("Cast From", s.m_from);
        f("Cast To", s.m_to);
    }

private:
    CString m_type;
    CString m_from;
    CString m_to;
};

class Exc_File_Error : public Exc_Runtime_Error {
    EXC_DECLARE_WITH_FIELDS(Exc_File_Error)
    Exc_File_Error() = default;
    // errorCode is a CFileException cause; osError a Win32 error, -1 when there is none.
    Exc_File_Error(long errorCode, const CString& fileName, long osError);
    // Takes the details of a framework file failure and deletes it.
    explicit Exc_File_Error(CFileException* e);
    Exc_File_Error(const Exc_File_Error& other);
    Exc_File_Error& operator=(const Exc_File_Error& other);
    long GetErrorCode() const { return m_code; }
    const CString& GetFileName() const { return m_file; }
    long GetOsError() const { return m_osError; }
    const CString& GetErrorDescription() const { return m_description; }
    template <class S, class F> static void Fields(S& s, F f) {
        f("Error Code", s.m_code);
        f("File", s.m_file);
        f("Op. System Error", s.m_osError);
        f("Description", s.m_description);
    }

private:
    void Describe();
    long m_code = 0;
    CString m_file;
    long m_osError = -1;
    CString m_description;
};
