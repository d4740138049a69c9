/*
 * Builds a message for the user from a string resource and keeps it in m_user, unless the
 * constructor was given the whole text. Its record part goes before the base class's part, and
 * reading takes the two in the same order.
 */
#include "classes/base/exc_application.h"

#include <afxwin.h>

#include "classes/base/stm_flags.h"
#include "classes/base/stm_ios_list.h"

EXC_IMPLEMENT_NAMED(Exc_Application, Exc_Exception, "Application Error")

namespace {
const int kLabelWidth = 10;
}

Exc_Application::Exc_Application(const CString& userString) : m_user(userString) {}

Exc_Application::Exc_Application(UINT errorId, const CString& first, const CString& second)
    : m_errorId(errorId), m_first(first), m_second(second) {}

BOOL Exc_Application::GetErrorMessage(LPTSTR lpszError, UINT nMaxError, PUINT) {
    // A filled m_user is final, so later calls reuse it. An empty first text selects the plain
    // resource, even when a second text is set.
    if (m_user.IsEmpty()) {
        if (m_first.IsEmpty())
            m_user.LoadString(m_errorId);
        else if (m_second.IsEmpty())
            AfxFormatString1(m_user, m_errorId, m_first);
        else
            AfxFormatString2(m_user, m_errorId, m_first, m_second);
    }
    if (lpszError && nMaxError) lstrcpynA(lpszError, m_user, static_cast<int>(nMaxError));
    return TRUE;
}

// With the delimiter flag the four fields are written; otherwise (as in the exception log) the
// message itself stands in their place, on a line of its own.
std::ostream& Exc_Application::WriteTo(std::ostream& os) const {
    if (Stm_Ios_List::GetFlags(os) & Stm_Flag_Delimiters) {
        WriteOwnPart(os, *this, kLabelWidth, false);
    } else {
        char message[1000];
        // The cast is needed because GetErrorMessage is not const; the copy is cut to 999
        // characters and a terminator.
        const_cast<Exc_Application*>(this)->GetErrorMessage(message, sizeof message);
        os << message << Stm_OutLineEnd;
    }
    return Exc_Exception::WriteTo(os);
}

std::istream& Exc_Application::ReadFrom(std::istream& is) {
    ReadOwnPart(is, *this, kLabelWidth, false);
    return Exc_Exception::ReadFrom(is);
}
