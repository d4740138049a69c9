/*
 * Defines the runtime exceptions and turns error numbers into text while the exception is being
 * built. The MAPI class looks its code up in a table here; the system call and file classes ask
 * Osc_GetSystemErrorText. The text is stored beside the number, so a later report shows what was
 * found at construction.
 */
#include "classes/base/exc_runtime.h"

#include "classes/base/osc_platform.h"

EXC_IMPLEMENT_NAMED(Exc_Runtime_Error, Exc_Exception, "Runtime Error")
EXC_IMPLEMENT_NAMED(Exc_Null_Ptr, Exc_Runtime_Error, "Attempt to access or use a null pointer")
EXC_IMPLEMENT_NAMED(Exc_Object_Not_Found, Exc_Runtime_Error, "Attempt to access a particular object failed")
EXC_IMPLEMENT_NAMED(Exc_Empty_Container, Exc_Runtime_Error, "Container has no elements")
EXC_IMPLEMENT_NAMED(Exc_Filter_Error, Exc_Runtime_Error, "Data filter error encountered")
EXC_IMPLEMENT_NAMED(ExcThreadShutdown, Exc_Exception, "The thread was asked to stop")

EXC_IMPLEMENT_NAMED(Exc_Virus_Found, Exc_Filter_Error, "A Virus has been detected")
EXC_IMPLEMENT_FIELD_IO(Exc_Virus_Found, Exc_Filter_Error, 6, false)

EXC_IMPLEMENT_NAMED(Exc_Unzip_Error, Exc_Filter_Error, "Decompression failed")
EXC_IMPLEMENT_FIELD_IO(Exc_Unzip_Error, Exc_Filter_Error, 12, false)

EXC_IMPLEMENT_NAMED(Exc_Bad_Mapi_Call, Exc_Runtime_Error, "MAPI system call failed")
EXC_IMPLEMENT_FIELD_IO(Exc_Bad_Mapi_Call, Exc_Runtime_Error, 18, false)

Exc_Bad_Mapi_Call::Exc_Bad_Mapi_Call(long mapiError)
    : m_primary(mapiError), m_message(GetMapiErrorText(mapiError)) {}

CString Exc_Bad_Mapi_Call::GetMapiErrorText(long mapiError) {
    switch (mapiError) {
        case 3: return "No default logon, and user failed logon.";
        case 5: return "There was insufficient memory to proceed.";
        case 8: return "Too many sessions open simultaneously.";
        case 9: return "There were too many file attachments.";
        case 10: return "There were too many recipients.";
        case 11: return "The specified attachment was not found.";
        case 12: return "The specified attachment could not be opened.";
        case 14: return "A recipient did not appear in the address list.";
        case 15: return "Invalid type of a recipient";
        case 18: return "The text in the message was too large.";
        case 21: return "Ambigous recipient specified";
        case 25: return "recipients were invalid or did not resolve.";
        // Takes each code without a case above, including the 0 that the constructor has as its
        // default argument.
        default: return "One or more unspecified errors occurred.";
    }
}

EXC_IMPLEMENT_NAMED(Exc_Bad_Data, Exc_Runtime_Error, "Invalid data encountered while processing.")
EXC_IMPLEMENT_FIELD_IO(Exc_Bad_Data, Exc_Runtime_Error, 18, false)

EXC_IMPLEMENT_NAMED(Exc_Bad_System_Call, Exc_Runtime_Error, "Operating system call failed")
EXC_IMPLEMENT_FIELD_IO(Exc_Bad_System_Call, Exc_Runtime_Error, 18, false)

Exc_Bad_System_Call::Exc_Bad_System_Call(long primaryError, long secondaryError)
    : m_primary(primaryError),
      m_secondary(secondaryError),
      m_message(Osc_GetSystemErrorText(static_cast<DWORD>(primaryError))) {}

// Adds no fields: its constructor passes the error on as the primary one with 0 as the secondary,
// and the message is made by Exc_Bad_System_Call.
EXC_IMPLEMENT_NAMED(Exc_Communication_Error, Exc_Bad_System_Call, "A communications error occured")

EXC_IMPLEMENT_NAMED(Exc_Bad_Cast, Exc_Runtime_Error, "Invalid casting operation attempted")
EXC_IMPLEMENT_FIELD_IO(Exc_Bad_Cast, Exc_Runtime_Error, 10, false)

EXC_IMPLEMENT_NAMED(Exc_File_Error, Exc_Runtime_Error, "A file error has occurred")
EXC_IMPLEMENT_FIELD_IO(Exc_File_Error, Exc_Runtime_Error, 16, false)

Exc_File_Error::Exc_File_Error(long errorCode, const CString& fileName, long osError)
    : m_code(errorCode), m_file(fileName), m_osError(osError) {
    Describe();
}

// Takes over e, which the caller must not use or delete afterwards. A null e is allowed: the code
// stays 0, the system error -1, and file name and description stay empty.
Exc_File_Error::Exc_File_Error(CFileException* e) {
    if (e) {
        m_code = e->m_cause;
        m_file = e->m_strFileName;
        m_osError = e->m_lOsError;
        // Last, since Delete may free the object the three values are copied from.
        e->Delete();
    }
    Describe();
}

// Copies the description instead of asking the system again. The members are listed by hand here
// and in operator=, so a new field must be added to both.
Exc_File_Error::Exc_File_Error(const Exc_File_Error& other)
    : Exc_Runtime_Error(other),
      m_code(other.m_code),
      m_file(other.m_file),
      m_osError(other.m_osError),
      m_description(other.m_description) {}

Exc_File_Error& Exc_File_Error::operator=(const Exc_File_Error& other) {
    Exc_Runtime_Error::operator=(other);
    m_code = other.m_code;
    m_file = other.m_file;
    m_osError = other.m_osError;
    m_description = other.m_description;
    return *this;
}

void Exc_File_Error::Describe() {
    // With -1 the description is left as it is, which is empty in a new object. Other values are
    // looked up, 0 included.
    if (m_osError != -1) m_description = Osc_GetSystemErrorText(static_cast<DWORD>(m_osError));
}
