// The set-up questions of a new user whom no installer has asked: at a start in the tray while
// no user information with a unique name is stored, one sheet asks who the user is (name and
// unique name, the "My Name and Address" page), how to wait for calls (the answering page, with
// the address server under its "Advanced..."), and where received files go (the receiving page
// of the properties for new entries). OK stores the answers where the import of the installer's
// answers stores them: the user information record, the "Answer Settings" record (with the
// user's unique name) and the new-entry template (its receive folder, and the connection type
// that follows from how calls are waited for). Cancel stores nothing: the questions come again
// at the next start.
#pragma once

#include <afxwin.h>

// True while the user has no user information with a unique name.
bool Kv_SetupQuestionsDue();

// Asks until a unique name is given or the user cancels; true when the answers were stored.
bool Kv_AskSetupQuestions(CWnd* parent);
