#include "classes/win32/base/oscmbx.h"

#include "classes/base/exc_runtime.h"

Osc_Mail_Box::Osc_Mail_Box(DWORD maxMessageSize) : m_maxMessageSize(maxMessageSize) {}

// A destructor may not throw: the owner closes the handle unchecked, and one that does not
// close is the system's to clean up when the process ends.
Osc_Mail_Box::~Osc_Mail_Box() = default;

void Osc_Mail_Box::Close() {
    if (!IsOpen()) return;
    if (!::CloseHandle(m_handle.Get())) EXC_THROW(new Exc_Communication_Error(static_cast<long>(::GetLastError())));
    m_handle.Release();
}
