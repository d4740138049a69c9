/*
 * Gives CUserException its run-time class and throws it by pointer.
 */
#include "afx_user_exception.h"

IMPLEMENT_DYNAMIC(CUserException, CException)

void AFXAPI AfxThrowUserException() { throw new CUserException; }
