/*
 * Opens an existing mailslot by name and sends each block of bytes with a single WriteFile; Open
 * must succeed before Write.
 */
#include "classes/win32/base/oscmbxcl.h"

#include "classes/base/exc_runtime.h"

Osc_Mail_Box_Client::Osc_Mail_Box_Client() : Osc_Mail_Box(0) {}

void Osc_Mail_Box_Client::Open(const CString& name) {
    if (IsOpen()) return;
    // Stored before the attempt, so after a failed Open the new name remains while IsOpen is
    // false.
    m_name = name;
    ::SetLastError(0);
    HANDLE handle = ::CreateFileA(name, GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                  OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    // CreateFileA signals failure with INVALID_HANDLE_VALUE, not null.
    if (handle == INVALID_HANDLE_VALUE)
        EXC_THROW(new Exc_Communication_Error(static_cast<long>(::GetLastError())));
    m_handle.Reset(handle);
}

DWORD Osc_Mail_Box_Client::Write(const void* data, DWORD size) {
    if (!data) EXC_THROW(new Exc_Null_Ptr);
    if (!IsOpen()) EXC_THROW(new Exc_Communication_Error(ERROR_INVALID_HANDLE));
    DWORD written = 0;
    if (!::WriteFile(m_handle.Get(), data, size, &written, nullptr))
        EXC_THROW(new Exc_Communication_Error(static_cast<long>(::GetLastError())));
    return written;
}
